// What one run over many objects keeps between them: the folders whose removals wait to be put on the disk, and the
// folder kept open from the last file named by its path. Every call that belongs to a run is given it; a call given
// none works on its own, as if it were a run of one.
#pragma once

#include "platform/FolderWalk.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The removals of shredded files are put on the disk once per folder instead of once per file: a folder is synced
// before it is itself removed, when it has waited longest among many, and at the latest when SyncAll is called or
// the run ends. A crash between a file's removal and its folder's sync can bring the file's name back, but never its
// old contents: its last pass was on the disk before it was cut and removed, so the file holds that pass, at its old
// length or cut to nothing.
//
// A file named by its path whose folder was recorded when it was listed is reached through the handle of the folder
// opened for the file before it, when that was the same folder by its path and by its recorded identity: the rows of
// one folder follow each other, and opening and checking the folder again for each row costs more than shredding a
// small file. The handle kept is the very folder that was listed, and each file in it is still checked to be the one
// listed; a folder swapped under the path meanwhile is not followed.
class RunState
{
public:
    RunState() = default;
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // Puts every folder waiting for it on the disk.
    void SyncAll();

    // An entry of `folder` was removed: the removal reaches the disk with the folder's sync.
    void DeferSync(const platform::FolderHandle& folder);
    // Before the folder `identity` itself goes: the removals in it reach the disk first.
    void SyncFolder(const platform::FileIdentity& identity);

    // The folder kept for the folder path `path` listed as `identity`; null when the one kept is another.
    const platform::FolderHandle* KeptFolder(const std::string& path, const platform::FileIdentity& identity) const;
    // Keeps `folder`, opened for `path` and found to be the one listed as `identity`, for the next file.
    void KeepFolder(const std::string& path, const platform::FileIdentity& identity, platform::FolderHandle folder);

private:
    struct Waiting
    {
        platform::FileIdentity identity;
        int fd;
    };
    struct Kept
    {
        std::string path;
        platform::FileIdentity identity;
        platform::FolderHandle folder;
    };

    // Enough for a tree of any sensible depth; beyond it the longest waiting is synced early.
    static constexpr size_t kMostWaiting = 64;

    static void SyncAndClose(int fd);

    std::vector<Waiting> mWaiting; // each folder by a handle of its own, the longest waiting first
    std::optional<Kept> mKept;
};

} // namespace engine
