// One call's work as one transaction of the hive, retried while other programs hold it.
#pragma once

#include "Connection.h"
#include "Statement.h"
#include "platform/Registry.h"
#include "platform/Win32.h"

#include <chrono>
#include <mutex>
#include <new>
#include <thread>

#include <sqlite3.h>

namespace platform::registry {

// How long a call goes on trying while other programs hold the hive.
inline constexpr auto kGiveUpAfter = std::chrono::seconds(30);

// Runs one call's work in one transaction, retrying while other programs hold the hive. The body answers the
// call's Win32 code; the transaction is committed only when that is ERROR_SUCCESS. Within a batch a read runs in
// the batch's read transaction.
template <typename Body>
long InTransaction(bool write, Body&& body)
{
    const std::lock_guard<std::recursive_mutex> lock(gConnectionLock);
    Connection& connection = TheConnection();
    if (write && !connection.Writable())
        return ERROR_ACCESS_DENIED;
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    for (;;) {
        try {
            if (write)
                connection.EndReads();
            sqlite3* db = nullptr;
            const long opened = connection.Get(write, db);
            if (opened != ERROR_SUCCESS)
                return opened;
            if (!write && connection.InBatch()) {
                if (!connection.ReadsOpen()) {
                    Exec(db, "BEGIN");
                    connection.ReadsBegun();
                }
                return body(db);
            }
            Exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
            long result = ERROR_SUCCESS;
            try {
                result = body(db);
                Exec(db, result == ERROR_SUCCESS ? "COMMIT" : "ROLLBACK");
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            if (write && result == ERROR_SUCCESS) {
                // The change goes into the hive file at once and the log is emptied, so that a replaced value (an
                // old password check value) is left neither in the log nor, with secure_delete, in the file. This
                // never waits: while another program uses the hive, a later write finishes it.
                sqlite3_busy_timeout(db, 0);
                sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
                sqlite3_busy_timeout(db, kBusyTimeoutMs);
            }
            return result;
        } catch (const SqlFailure& failure) {
            connection.Drop();
            if (!IsBusy(failure.code) || std::chrono::steady_clock::now() > giveUp)
                return Win32CodeOf(failure);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } catch (const std::bad_alloc&) {
            connection.Drop();
            return ERROR_NOT_ENOUGH_MEMORY;
        }
    }
}

} // namespace platform::registry
