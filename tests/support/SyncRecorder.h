// Records what is put on the disk, and when: every sync of a folder, every sync of a filesystem and every flush of
// a file, in the order they happen, with what the folder held at that moment. A test asks afterwards whether a
// change reached the disk before something else happened.
#pragma once

#include "platform/FolderWalk.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct SyncEvent
{
    enum Kind
    {
        Folder,     // fsync of a folder
        Filesystem, // syncfs of the filesystem that holds the object
        File        // the flush of a file's data
    } kind = Folder;
    platform::FileIdentity object;  // the folder, or the object syncfs was given, or the file
    bool linked = true;             // the object still had a name: a folder synced after its removal has none
    std::vector<std::string> names; // a folder's entries at that moment, sorted ("." and ".." left out)
};

// Installs itself in the seams for its life, and puts back what was there.
class SyncRecorder
{
public:
    SyncRecorder();
    ~SyncRecorder();
    SyncRecorder(const SyncRecorder&) = delete;
    SyncRecorder& operator=(const SyncRecorder&) = delete;

    const std::vector<SyncEvent>& Events() const;
    // Called with each event as it happens, before the sync itself: a test looks at the files at that moment.
    void OnEvent(std::function<void(const SyncEvent&)> watch);
    // The events of one object, in order.
    std::vector<SyncEvent> Of(const platform::FileIdentity& object) const;
    // The position of the first event that `match` accepts, from `from` on; -1 when none does.
    int First(const std::function<bool(const SyncEvent&)>& match, int from = 0) const;
    // True when the folder was synced (by itself, or with its filesystem through its handle), while it still had
    // its name, holding exactly `names`.
    bool SyncedHolding(const platform::FileIdentity& folder, std::vector<std::string> names) const;

private:
    platform::SyncFunction mFolder = nullptr;
    platform::SyncFunction mFilesystem = nullptr;
    platform::FlushFunction mFlush = nullptr;
};

// The identity of what the path names, never following a link.
platform::FileIdentity IdentityAt(const std::string& path);

} // namespace testsupport
