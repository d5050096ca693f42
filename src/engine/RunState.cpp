#include "RunState.h"

#include "EntryNames.h"

#include <cstdint>

#include <dirent.h>
#include <sys/resource.h>

namespace engine {

namespace {

size_t CountDescriptorsFree()
{
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX / 2;
    DIR* open = ::opendir("/proc/self/fd");
    if (open == nullptr)
        return 0;
    size_t count = 0;
    while (const dirent* entry = ::readdir(open)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(open);
    count = count > 0 ? count - 1 : 0; // the listing's own
    const auto soft = static_cast<size_t>(limit.rlim_cur);
    return soft > count ? soft - count : 0;
}

DescriptorCountFunction gDescriptorsFree = CountDescriptorsFree;

} // namespace

bool RaiseDescriptorLimit()
{
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur == limit.rlim_max)
        return true;
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

size_t DescriptorsFree()
{
    return gDescriptorsFree();
}

DescriptorCountFunction SetDescriptorsFreeForTesting(DescriptorCountFunction function)
{
    const DescriptorCountFunction previous = gDescriptorsFree;
    gDescriptorsFree = function != nullptr ? function : CountDescriptorsFree;
    return previous;
}

RunState::~RunState()
{
    SyncAll();
}

void RunState::CoverAndSync(Waiting& waiting)
{
    CoverFreedNames(waiting.folder, waiting.coverLengths);
    waiting.folder.Sync();
}

RunState::Waiting* RunState::Find(const platform::FolderHandle& folder)
{
    const platform::FileIdentity identity = folder.Identity();
    // Newest first: the removals of one folder follow each other.
    for (auto waiting = mWaiting.rbegin(); waiting != mWaiting.rend(); ++waiting) {
        if (waiting->identity == identity)
            return &*waiting;
    }
    // A handle of its own would take a descriptor the toolkit may need: the folder is synced now instead.
    platform::FolderHandle own = DescriptorsFree() > kDescriptorReserve ? folder.Duplicate() : platform::FolderHandle();
    if (!own.valid()) {
        folder.Sync();
        return nullptr;
    }
    if (mWaiting.size() >= kMostWaiting) {
        CoverAndSync(mWaiting.front());
        mWaiting.erase(mWaiting.begin());
    }
    mWaiting.push_back(Waiting{identity, std::move(own), {}});
    return &mWaiting.back();
}

void RunState::DeferSync(const platform::FolderHandle& folder)
{
    (void)Find(folder);
}

void RunState::DeferSyncAndCover(const platform::FolderHandle& folder, size_t length)
{
    Waiting* waiting = Find(folder);
    if (waiting != nullptr && folder.KeepsRemovedNames())
        waiting->coverLengths.push_back(length);
}

void RunState::FilesystemSynced(dev_t device, const platform::FileIdentity& going)
{
    std::erase_if(mWaiting, [&](const Waiting& waiting) {
        return waiting.identity.device == device && (waiting.coverLengths.empty() || waiting.identity == going);
    });
}

void RunState::SyncAll()
{
    for (Waiting& waiting : mWaiting) {
        CoverFreedNames(waiting.folder, waiting.coverLengths);
        waiting.coverLengths.clear();
    }
    // One sync of each filesystem: a journal commit of a folder alone may leave the removed names in its block on
    // the disk.
    while (!mWaiting.empty()) {
        mWaiting.front().folder.SyncFilesystem();
        FilesystemSynced(mWaiting.front().identity.device, {});
    }
}

} // namespace engine
