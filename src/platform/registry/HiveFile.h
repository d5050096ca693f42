// The hive's file: where it is, whether it may be written, opening it (making its folder and the file itself when
// missing), and setting a damaged file aside for a new hive.
#pragma once

#include <string>

#include <sqlite3.h>
#include <sys/stat.h>

namespace platform::registry {

// How long one SQLite call waits for another program's lock.
inline constexpr int kBusyTimeoutMs = 5000;

// A connection to the hive. Between calls it holds no transaction, so other programs read and write the hive as
// they please.
class Hive
{
public:
    Hive() = default;
    ~Hive() { Close(); }
    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;

    // Opens the hive for reading or for writing. Writing makes the folder (0700) and the file (0600) when
    // missing; reading a hive that does not exist yet answers ERROR_FILE_NOT_FOUND. A file that is not a
    // database is set aside and a new hive started in its place.
    long Open(bool write);
    sqlite3* db() const { return mDb; }
    const std::string& path() const { return mPath; }
    // Whether the connection may write (the hive could be written when it was opened).
    bool canWrite() const { return mCanWrite; }
    // Whether the file at the hive's path is still the one this connection opened.
    bool StillThere() const
    {
        struct stat st = {};
        return ::stat(mPath.c_str(), &st) == 0 && st.st_dev == mDevice && st.st_ino == mInode;
    }

private:
    long OpenOnce(bool write, bool& broken);
    void Close()
    {
        sqlite3_close_v2(mDb);
        mDb = nullptr;
    }
    bool SetAside();

    std::string mPath;
    sqlite3* mDb = nullptr;
    dev_t mDevice = 0;
    ino_t mInode = 0;
    bool mCanWrite = false;
};

// Whether this program may write the hive: its file and its folder, or, while the folder does not exist yet,
// the nearest folder above it that does.
bool HiveWritable();

} // namespace platform::registry
