// The process's one connection to the hive, and the lock every call takes around it.
#pragma once

#include "HiveFile.h"
#include "platform/Registry.h"
#include "platform/Win32.h"

#include <memory>
#include <mutex>
#include <optional>

#include <sqlite3.h>
#include <unistd.h>

namespace platform::registry {

// The process's one connection, opened at its first use and kept until the process ends. It is opened anew when
// the hive's path names another file than the one it opened (another hive given, the file set aside or replaced),
// when a write needs it and it was opened without write access, and in a child of fork(), which never uses its
// parent's connection.
class Connection
{
public:
    ~Connection() { Drop(); }

    // The connection for a call, opened or checked as needed; its Win32 error when the hive cannot be opened.
    long Get(bool write, sqlite3*& db)
    {
        if (mHive != nullptr && mPid != ::getpid()) {
            // The parent's connection: closed without a word to the hive, whose locks are the parent's.
            mInTransaction = false;
            mHive.reset();
        }
        if (mHive != nullptr && !(mBatch > 0 && mCheckedInBatch)) {
            if (mHive->path() != RegistryHivePath() || !mHive->StillThere() || (write && !mHive->canWrite()))
                Drop();
            mCheckedInBatch = mBatch > 0;
        }
        if (mHive == nullptr) {
            auto hive = std::make_unique<Hive>();
            const long opened = hive->Open(write);
            if (opened != ERROR_SUCCESS)
                return opened;
            mHive = std::move(hive);
            mPid = ::getpid();
            mCheckedInBatch = mBatch > 0;
        }
        db = mHive->db();
        return ERROR_SUCCESS;
    }

    // Forgets the connection after a failure that may have left it unusable.
    void Drop()
    {
        if (mHive != nullptr && mInTransaction)
            sqlite3_exec(mHive->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        mInTransaction = false;
        mHive.reset();
    }

    // While a batch lasts, reads share one read transaction, begun at the first of them.
    void BeginBatch()
    {
        if (mBatch++ == 0) {
            mCheckedInBatch = false;
            mWritable.reset();
        }
    }
    void EndBatch()
    {
        if (--mBatch == 0) {
            EndReads();
            mWritable.reset();
        }
    }
    bool InBatch() const { return mBatch > 0; }
    bool ReadsOpen() const { return mInTransaction; }
    void ReadsBegun() { mInTransaction = true; }
    // Ends the batch's read transaction, before a write or at the batch's end.
    void EndReads()
    {
        if (mInTransaction && mHive != nullptr && mPid == ::getpid())
            sqlite3_exec(mHive->db(), "COMMIT", nullptr, nullptr, nullptr);
        mInTransaction = false;
    }

    // Whether the hive may be written; asked once a batch.
    bool Writable()
    {
        if (mBatch == 0)
            return HiveWritable();
        if (!mWritable)
            mWritable = HiveWritable();
        return *mWritable;
    }

private:
    std::unique_ptr<Hive> mHive;
    pid_t mPid = 0;
    int mBatch = 0;
    bool mCheckedInBatch = false;
    bool mInTransaction = false;
    std::optional<bool> mWritable;
};

// Held around every use of the connection.
extern std::recursive_mutex gConnectionLock;

Connection& TheConnection();
// Whether the hive may be written now (once a batch).
bool HiveWritableNow();

} // namespace platform::registry
