/*
 * Replaces the program's sync functions with ones that note each call and then perform the real
 * one. An event is built from the descriptor, stored and shown to the watcher before the sync
 * runs. Events and watcher are globals, because the hooks receive only a descriptor; so one
 * recorder at a time can be in use, and a new one starts with an empty list.
 */
#include "SyncRecorder.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::vector<SyncEvent> gEvents;
std::function<void(const SyncEvent&)> gWatch;

std::vector<std::string> NamesOf(int fd)
{
    std::vector<std::string> names;
    // Opening "." anew gives a separate read position, so listing does not move the caller's
    // descriptor, and closedir closes this one instead of the caller's.
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return names;
    DIR* dir = ::fdopendir(own);
    // fdopendir takes over the descriptor only when it succeeds.
    if (dir == nullptr) {
        ::close(own);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void Record(SyncEvent::Kind kind, int fd)
{
    struct stat st = {};
    // Nothing is recorded for a bad descriptor; the real sync still runs and reports the error
    // itself.
    if (::fstat(fd, &st) != 0)
        return;
    SyncEvent event;
    event.kind = kind;
    event.object = platform::FileIdentity{st.st_dev, st.st_ino};
    event.linked = st.st_nlink > 0;
    if (S_ISDIR(st.st_mode))
        event.names = NamesOf(fd);
    gEvents.push_back(std::move(event));
    // The watcher's reference points into gEvents and holds only until another event is appended.
    if (gWatch)
        gWatch(gEvents.back());
}

int RecordedFolderSync(int fd)
{
    Record(SyncEvent::Folder, fd);
    return ::fsync(fd);
}

int RecordedFilesystemSync(int fd)
{
    Record(SyncEvent::Filesystem, fd);
    return ::syncfs(fd);
}

int RecordedFlush(int fd)
{
    Record(SyncEvent::File, fd);
    return ::fdatasync(fd);
}

} // namespace

SyncRecorder::SyncRecorder()
{
    gEvents.clear();
    gWatch = nullptr;
    // Each setter returns the function it replaced, which the destructor installs again.
    mFolder = platform::SetFolderSyncForTesting(&RecordedFolderSync);
    mFilesystem = platform::SetFilesystemSyncForTesting(&RecordedFilesystemSync);
    mFlush = platform::SetFlushForTesting(&RecordedFlush);
}

SyncRecorder::~SyncRecorder()
{
    gWatch = nullptr;
    platform::SetFolderSyncForTesting(mFolder);
    platform::SetFilesystemSyncForTesting(mFilesystem);
    platform::SetFlushForTesting(mFlush);
}

void SyncRecorder::OnEvent(std::function<void(const SyncEvent&)> watch)
{
    gWatch = std::move(watch);
}

const std::vector<SyncEvent>& SyncRecorder::Events() const
{
    return gEvents;
}

std::vector<SyncEvent> SyncRecorder::Of(const platform::FileIdentity& object) const
{
    std::vector<SyncEvent> events;
    std::copy_if(gEvents.begin(), gEvents.end(), std::back_inserter(events),
                 [&](const SyncEvent& event) { return event.object == object; });
    return events;
}

int SyncRecorder::First(const std::function<bool(const SyncEvent&)>& match, int from) const
{
    // Pass the last result plus one as `from` to find the next match; a negative `from` counts as
    // 0.
    for (int i = std::max(from, 0); i < static_cast<int>(gEvents.size()); ++i) {
        if (match(gEvents[static_cast<size_t>(i)]))
            return i;
    }
    return -1;
}

bool SyncRecorder::SyncedHolding(const platform::FileIdentity& folder, std::vector<std::string> names) const
{
    // Recorded names are sorted, so sorting here lets callers list them in any order.
    std::sort(names.begin(), names.end());
    return First([&](const SyncEvent& event) {
               return event.kind != SyncEvent::File && event.object == folder && event.linked && event.names == names;
           }) >= 0;
}

platform::FileIdentity IdentityAt(const std::string& path)
{
    struct stat st = {};
    // A path that cannot be examined gives a default identity, not an error.
    if (::lstat(path.c_str(), &st) != 0)
        return {};
    return platform::FileIdentity{st.st_dev, st.st_ino};
}

} // namespace testsupport
