/*
 * Puts the shared connection's operations behind one lock, which is recursive so that a thread
 * already holding it can call in again.
 */
#include "Connection.h"

#include "platform/Registry.h"

namespace platform {

namespace registry {

std::recursive_mutex gConnectionLock;

Connection& TheConnection()
{
    static Connection connection;
    return connection;
}

bool HiveWritableNow()
{
    const std::lock_guard<std::recursive_mutex> lock(gConnectionLock);
    return TheConnection().Writable();
}

} // namespace registry

using namespace registry;

// Rolls back a read transaction still open; the next Get opens the hive anew, even within a batch.
void CloseRegistryHive()
{
    const std::lock_guard<std::recursive_mutex> lock(gConnectionLock);
    TheConnection().Drop();
}

RegistryBatch::RegistryBatch()
{
    const std::lock_guard<std::recursive_mutex> lock(gConnectionLock);
    TheConnection().BeginBatch();
}

RegistryBatch::~RegistryBatch()
{
    const std::lock_guard<std::recursive_mutex> lock(gConnectionLock);
    TheConnection().EndBatch();
}

} // namespace platform
