#include "RunState.h"

#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

namespace engine {

RunState::~RunState()
{
    SyncAll();
}

void RunState::SyncAndClose(int fd)
{
    (void)platform::SyncFolder(fd);
    ::close(fd);
}

void RunState::DeferSync(const platform::FolderHandle& folder)
{
    const platform::FileIdentity identity = platform::IdentityOf(folder.Stat());
    for (const Waiting& waiting : mWaiting) {
        if (waiting.identity == identity)
            return;
    }
    const int fd = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        folder.Sync();
        return;
    }
    if (mWaiting.size() >= kMostWaiting) {
        SyncAndClose(mWaiting.front().fd);
        mWaiting.erase(mWaiting.begin());
    }
    mWaiting.push_back(Waiting{identity, fd});
}

void RunState::SyncFolder(const platform::FileIdentity& identity)
{
    for (size_t i = 0; i < mWaiting.size(); ++i) {
        if (mWaiting[i].identity == identity) {
            SyncAndClose(mWaiting[i].fd);
            mWaiting.erase(mWaiting.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void RunState::SyncAll()
{
    for (const Waiting& waiting : mWaiting)
        SyncAndClose(waiting.fd);
    mWaiting.clear();
}

const platform::FolderHandle* RunState::KeptFolder(const std::string& path,
                                                   const platform::FileIdentity& identity) const
{
    if (mKept.has_value() && mKept->path == path && mKept->identity == identity)
        return &mKept->folder;
    return nullptr;
}

void RunState::KeepFolder(const std::string& path, const platform::FileIdentity& identity,
                          platform::FolderHandle folder)
{
    mKept.emplace(Kept{path, identity, std::move(folder)});
}

} // namespace engine
