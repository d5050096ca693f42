#include "EntryNames.h"

#include "RandomSource.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace engine {

namespace {

// A new random name that is taken is tried again this often before the renaming stops.
constexpr int kRenameAttempts = 16;

// At most this many entries cover a folder's freed space: more than a folder block of the shortest names holds.
constexpr size_t kMostCovering = 1024;

std::function<void(const platform::FolderHandle&, const std::string&)>& CoveringHook()
{
    static std::function<void(const platform::FolderHandle&, const std::string&)> hook;
    return hook;
}

std::function<void(const platform::FolderHandle&, const std::string&, const std::string&, EntryMoment)>& MomentHook()
{
    static std::function<void(const platform::FolderHandle&, const std::string&, const std::string&, EntryMoment)> hook;
    return hook;
}

// An empty file made to cover freed names, and what it is.
struct Covering
{
    std::string name;
    platform::FileIdentity identity;
};

// Removes a covering file, only while its name still names the file made: what another program put in its place
// stays.
void RemoveCovering(const platform::FolderHandle& folder, const Covering& made)
{
    if (made.identity.Known() && platform::IdentityOf(folder.Stat(made.name)) == made.identity)
        folder.Delete(made.name, false);
}

} // namespace

std::string RandomName(size_t length)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string bytes(length, '\0');
    RandomSource::Shared().Fill(bytes.data(), bytes.size());
    for (char& c : bytes)
        c = kAlphabet[static_cast<unsigned char>(c) % (sizeof kAlphabet - 1)];
    return bytes;
}

bool RenameToRandom(const platform::FolderHandle& folder, std::string& current, size_t length, bool sync)
{
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        const std::string next = RandomName(length);
        if (folder.RenameNoReplace(current, next, sync)) {
            current = next;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false; // every name tried is taken (a folder of many short names)
}

size_t ObscuredLength(size_t length, int16_t count, int16_t round)
{
    if (count <= 1 || length == 0)
        return length;
    return length - (static_cast<size_t>(round) * (length - 1)) / static_cast<size_t>(count - 1);
}

bool CoverFreedNames(const platform::FolderHandle& folder, const std::vector<size_t>& lengths)
{
    if (lengths.empty())
        return false;
    return CoverFreedNames(folder, lengths, folder.RemovedNamesKept());
}

bool CoverFreedNames(const platform::FolderHandle& folder, const std::vector<size_t>& lengths,
                     platform::FolderHandle::RemovedNames kept)
{
    using RemovedNames = platform::FolderHandle::RemovedNames;
    if (lengths.empty() || kept == RemovedNames::Wiped)
        return false;
    struct stat before = {};
    if (::fstat(folder.fd(), &before) != 0)
        return false;
    // Where the filesystem puts a new entry in the largest free space that takes it, entries of the old names'
    // lengths fill the larger spaces first and then the freed slots themselves, until none fits without a new
    // block. Where it takes the first free slots, the same lengths in the same order take the slots the names left.
    const size_t most = kept == RemovedNames::InFirstFreeSlots ? lengths.size() : kMostCovering;
    std::vector<Covering> covering;
    int taken = 0;
    while (covering.size() < most) {
        Covering made{RandomName(lengths[covering.size() % lengths.size()]), {}};
        if (!folder.CreateNew(made.name, &made.identity)) {
            if (errno == EEXIST && ++taken < kRenameAttempts)
                continue;
            break;
        }
        struct stat now = {};
        if (::fstat(folder.fd(), &now) != 0 || now.st_size != before.st_size || now.st_blocks != before.st_blocks) {
            // This one needed room the folder did not have: taken out again, the folder goes back to its size.
            RemoveCovering(folder, made);
            break;
        }
        if (CoveringHook())
            CoveringHook()(folder, made.name);
        covering.push_back(std::move(made));
    }
    // Removed again at once: a removal marks the space free and leaves the covering names in it.
    for (const Covering& made : covering)
        RemoveCovering(folder, made);
    return !covering.empty();
}

void SetCoveringHook(std::function<void(const platform::FolderHandle& folder, const std::string& name)> hook)
{
    CoveringHook() = std::move(hook);
}

void SetEntryMomentHook(std::function<void(const platform::FolderHandle& folder, const std::string& added,
                                           const std::string& now, EntryMoment moment)>
                            hook)
{
    MomentHook() = std::move(hook);
}

ShreddedEntries::ShreddedEntries(const platform::FolderHandle& folder, int16_t renameCount, bool coverNow)
    : mFolder(folder), mRenameCount(renameCount), mCoverNow(coverNow)
{}

void ShreddedEntries::Add(const std::string& name, const platform::FileInfo& seen, bool subfolder)
{
    mEntries.push_back(Entry{name, name, platform::IdentityOf(seen), seen.links, !name.empty(), subfolder});
    if (MomentHook())
        MomentHook()(mFolder, name, name, EntryMoment::Waiting);
}

void ShreddedEntries::Drop(const std::string& name)
{
    for (Entry& entry : mEntries) {
        if (!entry.dropped && entry.name == name) {
            entry.dropped = true;
            entry.renaming = false;
            return;
        }
    }
}

bool ShreddedEntries::HoldsSubfolders() const
{
    return std::any_of(mEntries.begin(), mEntries.end(), [](const Entry& entry) { return entry.subfolder; });
}

std::vector<size_t> ShreddedEntries::OriginalLengths() const
{
    std::vector<size_t> lengths;
    lengths.reserve(mEntries.size());
    for (const Entry& entry : mEntries) {
        if (!entry.dropped)
            lengths.push_back(entry.added.size());
    }
    return lengths;
}

bool ShreddedEntries::Same(const Entry& entry, const platform::FileInfo& now)
{
    // A file with another name by now would live on under it: removing this name would not make it gone.
    return entry.identity.Known() && platform::IdentityOf(now) == entry.identity &&
           (entry.subfolder ? now.kind == platform::FileKind::Directory : now.links <= entry.links);
}

bool ShreddedEntries::StillThere(Entry& entry) const
{
    if (entry.replaced)
        return false;
    const bool same = Same(entry, mFolder.Stat(entry.name));
    if (!same) {
        entry.replaced = true;
        entry.renaming = false;
    }
    return same;
}

EntryFate ShreddedEntries::Remove(Entry& entry, const Removal& remove)
{
    if (entry.replaced)
        return EntryFate::Replaced;
    // Held while its name goes: a program that puts another file under the name between the look and the removal
    // takes that file's name away, not this one's, and the object held then keeps its names.
    const platform::FileHandle held = mFolder.Hold(entry.name);
    if (!held.valid()) {
        // Nothing to hold it by (no descriptor left, for one): only its name is looked at.
        if (!StillThere(entry))
            return EntryFate::Replaced;
        return remove(mFolder, entry.name, entry.added, entry.subfolder) != 0 ? EntryFate::Removed : EntryFate::Left;
    }
    const platform::FileInfo before = platform::FolderHandle::HeldStat(held);
    if (!Same(entry, before)) {
        entry.replaced = true;
        return EntryFate::Replaced;
    }
    if (remove(mFolder, entry.name, entry.added, entry.subfolder) == 0)
        return EntryFate::Left;
    const platform::FileInfo after = platform::FolderHandle::HeldStat(held);
    // An object that can no longer be asked (a network or FUSE filesystem forgets it with its name) went with it.
    if (after.kind == platform::FileKind::Missing || after.links < before.links)
        return EntryFate::Removed;
    entry.replaced = true;
    return EntryFate::Replaced;
}

void ShreddedEntries::Moment(EntryMoment moment) const
{
    if (!MomentHook())
        return;
    for (const Entry& entry : mEntries) {
        if (!entry.dropped && !entry.replaced)
            MomentHook()(mFolder, entry.added, entry.name, moment);
    }
}

std::vector<EntryFate> ShreddedEntries::RemoveAll(const Removal& remove)
{
    for (int16_t round = 0; round < mRenameCount; ++round) {
        if (round > 0)
            Moment(EntryMoment::BetweenRounds);
        bool renamed = false;
        for (Entry& entry : mEntries) {
            if (entry.renaming && StillThere(entry))
                entry.renaming =
                    RenameToRandom(mFolder, entry.name, ObscuredLength(entry.added.size(), mRenameCount, round));
            renamed = renamed || entry.renaming;
        }
        if (round == 0 && mCoverNow)
            CoverFreedNames(mFolder, OriginalLengths());
        if (renamed)
            mFolder.Sync();
    }
    Moment(EntryMoment::BeforeRemoval);
    std::vector<EntryFate> fates;
    fates.reserve(mEntries.size());
    for (Entry& entry : mEntries) {
        if (entry.dropped)
            fates.push_back(EntryFate::Left);
        else
            fates.push_back(Remove(entry, remove));
    }
    if (mRenameCount <= 0 && mCoverNow && CoverFreedNames(mFolder, OriginalLengths()))
        mFolder.Sync();
    return fates;
}

} // namespace engine
