// What the free-space tests look at: a filesystem's free bytes, the registry marker, and the work folder's files.
#pragma once

#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "engine/FreeSpace.h"
#include "engine/Template.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

namespace freespacetest {

// The free bytes the run may use, as the drive table reckons them (root may use the reserved blocks).
inline uint64_t FreeBytes(const std::string& root)
{
    struct statvfs st = {};
    if (::statvfs(root.c_str(), &st) != 0)
        return 0;
    return (::geteuid() == 0 ? st.f_bfree : st.f_bavail) * st.f_frsize;
}

inline std::string Marker()
{
    app::RegValue value;
    if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, engine::kFreeSpaceMarker, value))
        return "(missing)";
    return app::RegValueText(value);
}

struct TempFile
{
    int64_t size = 0;
    int fill = -1; // the one byte value the file is made of; -1 when it holds more than one, or nothing
};

// The files of a work folder now, with their sizes and, when asked, what they are made of.
inline std::map<std::string, TempFile> WorkFolderListing(const std::string& folder, bool readContents = true)
{
    std::map<std::string, TempFile> files;
    platform::FolderListing listing(folder);
    std::string name;
    while (listing.Next(name)) {
        if (name == "." || name == "..")
            continue;
        TempFile file;
        file.size = platform::LStatA(folder + "/" + name).length;
        if (readContents) {
            const std::string contents = testsupport::ReadFile(folder + "/" + name);
            if (!contents.empty() && contents.find_first_not_of(contents[0]) == std::string::npos)
                file.fill = static_cast<unsigned char>(contents[0]);
        }
        files[name] = file;
    }
    return files;
}

// Drive D on a filesystem mounted for one test, every location of the program pointed into a temporary folder.
class DriveTest : public ::testing::Test
{
protected:
    // False where the filesystem cannot be mounted (the test then skips with mFs->reason()).
    bool Mount(testsupport::MountedFs fs)
    {
        mFs.emplace(std::move(fs));
        if (!mFs->ok())
            return false;
        mEnv.emplace("D=" + mFs->path());
        app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kProductKey);
        platform::MessageBoxClearHistory();
        return true;
    }

    std::optional<testsupport::MountedFs> mFs;
    std::optional<testsupport::IsolatedEnvironment> mEnv;
    const std::string mBasic = engine::BuiltInTemplates()[0].record;
};

// A file of `marker` over and over, `size` bytes, put on the disk and removed: its contents stay in the blocks it
// leaves free.
inline void WriteAndRemove(const std::string& path, const std::string& marker, size_t size)
{
    testsupport::WriteMarkedFile(path, marker, size);
    ASSERT_EQ(::unlink(path.c_str()), 0);
}

} // namespace freespacetest

#define MOUNT_DRIVE_OR_SKIP(fs)                                                                                        \
    if (!Mount(fs))                                                                                                    \
    GTEST_SKIP() << mFs->reason()
