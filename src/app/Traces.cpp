#include "Traces.h"

#include "common/ErrorReport.h"
#include "engine/ShredFile.h"
#include "platform/FolderWalk.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Translate.h"
#include "platform/Win32.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <glib.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// The folders of the thumbnail cache, one a size; failure entries lie in a folder of their own for each program
// that failed to make one, under fail/.
const char* const kThumbnailSizes[] = {"normal", "large", "x-large", "xx-large"};
const char* const kThumbnailFailures = "fail";
const char* const kRecentlyUsed = "recently-used.xbel";
const char* const kRecentDocuments = "RecentDocuments";
const char* const kDesktopSuffix = ".desktop";
// No list or entry of a sane size comes near this; a bigger one is not read.
constexpr off_t kMostListBytes = off_t{64} << 20;

// GLib's allocations, freed when they go out of scope.
struct GText
{
    gchar* text = nullptr;
    ~GText() { g_free(text); }
};
struct GTexts
{
    gchar** texts = nullptr;
    ~GTexts() { g_strfreev(texts); }
};
struct GBookmarks
{
    GBookmarkFile* file = g_bookmark_file_new();
    ~GBookmarks() { g_bookmark_file_free(file); }
};
struct GFailure
{
    GError* error = nullptr;
    ~GFailure() { g_clear_error(&error); }
    std::string text() const { return error != nullptr ? error->message : ""; }
};

bool Unescaped(unsigned char c, const char* alsoKept)
{
    return g_ascii_isalnum(c) || std::strchr("!$&'()*+,-.:=@_~/", c) != nullptr ||
           (alsoKept != nullptr && std::strchr(alsoKept, c) != nullptr);
}

std::string UriOf(const std::string& path, const char* alsoKept)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != 0 && Unescaped(byte, alsoKept)) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri;
}

// The text with its %XX escapes decoded; the text as it is when an escape is malformed.
std::string Unescape(const std::string& text)
{
    const GText decoded{g_uri_unescape_string(text.c_str(), nullptr)};
    return decoded.text != nullptr ? decoded.text : text;
}

// Reads the open regular file `fd` whole, from its start, and tells which file it is (`read`). False, with errno kept
// in `err`, when it is no regular file, is too big, or cannot be read.
bool ReadOpen(int fd, std::string& contents, int& err, platform::FileIdentity* read = nullptr)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMostListBytes) {
        err = EINVAL;
        return false;
    }
    if (read != nullptr)
        *read = {st.st_dev, st.st_ino};
    contents.clear();
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(contents.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            err = errno;
            return false;
        }
        if (got == 0)
            return true;
        contents.append(buffer, static_cast<size_t>(got));
        if (static_cast<off_t>(contents.size()) > kMostListBytes) {
            err = EFBIG;
            return false;
        }
    }
}

// Opens `name` of the open folder `folder` (or a path, with AT_FDCWD) for reading, never through a link, and reads
// it as ReadOpen does.
bool ReadEntry(int folder, const std::string& name, std::string& contents, int& err,
               platform::FileIdentity* read = nullptr)
{
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        err = errno;
        return false;
    }
    const platform::FileHandle file(fd);
    return ReadOpen(fd, contents, err, read);
}

bool WriteAll(int fd, const char* data, size_t length, off_t offset)
{
    while (length > 0) {
        const ssize_t wrote = ::pwrite(fd, data, length, offset);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        data += wrote;
        length -= static_cast<size_t>(wrote);
        offset += wrote;
    }
    return true;
}

// Puts `contents` in place of the file's `oldLength` bytes: written from byte 0 over the old ones, the rest of the
// old bytes covered with zeros and on the disk before the file is cut to its new length, so that no block the file
// gives up still holds them. False, with errno set, when a write or a sync fails.
bool WriteInPlace(int fd, const std::string& contents, size_t oldLength)
{
    if (!WriteAll(fd, contents.data(), contents.size(), 0))
        return false;
    if (contents.size() < oldLength) {
        const std::string zeros(oldLength - contents.size(), '\0');
        if (!WriteAll(fd, zeros.data(), zeros.size(), static_cast<off_t>(contents.size())) || ::fdatasync(fd) != 0 ||
            ::ftruncate(fd, static_cast<off_t>(contents.size())) != 0)
            return false;
    }
    return ::fsync(fd) == 0;
}

// Where a trash's item was thrown away from, as its info file gives it (a relative path is relative to the folder
// that holds the trash: the drive's root, or XDG_DATA_HOME for the home trash); empty when it cannot be read.
std::string OriginOfItem(const std::string& trash, const std::string& item)
{
    std::string contents;
    int err = 0;
    if (!ReadEntry(AT_FDCWD, trash + "/info/" + item + ".trashinfo", contents, err))
        return {};
    GKeyFile* keys = g_key_file_new();
    std::string origin;
    if (g_key_file_load_from_data(keys, contents.data(), contents.size(), G_KEY_FILE_NONE, nullptr)) {
        const GText value{g_key_file_get_string(keys, "Trash Info", "Path", nullptr)};
        if (value.text != nullptr && value.text[0] != '\0')
            origin = Unescape(value.text);
    }
    g_key_file_free(keys);
    if (origin.empty() || origin[0] == '/')
        return origin;
    std::string top = platform::ParentFolder(trash);
    // $topdir/.Trash/$uid lies one folder deeper than $topdir/.Trash-$uid.
    if (top.size() >= 7 && top.compare(top.size() - 7, 7, "/.Trash") == 0)
        top = platform::ParentFolder(top);
    return platform::JoinPath(top, origin);
}

// The path an entry of KDE's RecentDocuments stands for: its URL in the [Desktop Entry] group, "$HOME" expanded
// where the key says so ("URL[$e]"), as a local path; empty for anything else. Only variables are expanded, never
// a command.
std::string RecentDocumentPath(const std::string& contents)
{
    bool inEntry = false;
    size_t start = 0;
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos)
            end = contents.size();
        std::string line = contents.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inEntry || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        if (key != "URL" && key != "URL[$e]")
            continue;
        size_t from = equals + 1;
        while (from < line.size() && line[from] == ' ')
            ++from;
        std::string url;
        for (size_t i = from; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char next = line[++i];
                url += next == 's' ? ' ' : next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
            } else if (key == "URL[$e]" && line[i] == '$') {
                if (i + 1 < line.size() && line[i + 1] == '$') {
                    url += '$';
                    ++i;
                    continue;
                }
                const bool braced = i + 1 < line.size() && line[i + 1] == '{';
                size_t nameEnd = i + (braced ? 2 : 1);
                while (nameEnd < line.size() && (g_ascii_isalnum(line[nameEnd]) || line[nameEnd] == '_'))
                    ++nameEnd;
                const std::string name = line.substr(i + (braced ? 2 : 1), nameEnd - i - (braced ? 2 : 1));
                if (name.empty() || (braced && (nameEnd >= line.size() || line[nameEnd] != '}')))
                    return {}; // a command, or something else that is not a plain variable
                if (const char* value = std::getenv(name.c_str()))
                    url += value;
                i = braced ? nameEnd : nameEnd - 1;
            } else {
                url += line[i];
            }
        }
        if (url.compare(0, 7, "file://") == 0) {
            url.erase(0, 7);
            if (url.compare(0, 9, "localhost") == 0)
                url.erase(0, 9);
        } else if (url.compare(0, 5, "file:") == 0) {
            url.erase(0, 5);
        } else if (url.empty() || url[0] != '/') {
            return {};
        }
        return url.empty() || url[0] != '/' ? std::string() : Unescape(url);
    }
    return {};
}

void TellInBox(const std::string& text)
{
    platform::MessageBoxA(text, ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The path of a Trash entry split at the files/ folder of its trash: the trash, the item thrown away, and the rest
// of the path inside a trashed folder ("" for the item itself). False for a path in no files/ folder of a trash.
bool SplitTrashEntry(const std::string& path, std::string& trash, std::string& item, std::string& rest)
{
    for (size_t at = path.find("/files/"); at != std::string::npos; at = path.find("/files/", at + 1)) {
        const std::string candidate = path.substr(0, at);
        const size_t slash = path.find('/', at + 7);
        const std::string name = path.substr(at + 7, slash == std::string::npos ? std::string::npos : slash - at - 7);
        if (name.empty())
            continue;
        if (platform::LStatA(candidate + "/info/" + name + ".trashinfo").kind != platform::FileKind::Regular)
            continue;
        trash = candidate;
        item = name;
        rest = slash == std::string::npos ? std::string() : path.substr(slash);
        return true;
    }
    return false;
}

// Each entry of KDE's folder of recent documents `folder`: `each` is given its name, the path it names (empty when
// none) and which file was read. False when the folder could not be listed whole.
template <typename Each>
bool ForEachRecentDocument(const platform::FolderHandle& folder, Each each)
{
    std::vector<std::string> names;
    int err = 0;
    const bool listed = folder.Names(names, err);
    const size_t suffix = std::strlen(kDesktopSuffix);
    std::string contents;
    for (const std::string& name : names) {
        platform::FileIdentity read;
        if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kDesktopSuffix) == 0 &&
            ReadEntry(folder.fd(), name, contents, err, &read))
            each(name, RecentDocumentPath(contents), read);
    }
    return listed;
}

// The local path a GTK list entry's URI names; empty for a file of another machine or a URI that is no file's.
std::string LocalPathOf(const char* uri)
{
    GText host;
    const GText path{g_filename_from_uri(uri, &host.text, nullptr)};
    // A file of another machine is not this one's, whatever its path.
    const bool local = host.text == nullptr || std::strcmp(host.text, "localhost") == 0;
    return path.text != nullptr && local ? std::string(path.text) : std::string();
}

// The paths the recent-files lists of `data` name now. False when a list is there but cannot be read whole.
bool NamedByLists(const std::string& data, std::set<std::string>& named)
{
    bool complete = true;
    std::string contents;
    int err = 0;
    if (ReadEntry(AT_FDCWD, platform::JoinPath(data, kRecentlyUsed), contents, err)) {
        GBookmarks bookmarks;
        if (!contents.empty() &&
            !g_bookmark_file_load_from_data(bookmarks.file, contents.data(), contents.size(), nullptr))
            complete = false;
        const GTexts uris{g_bookmark_file_get_uris(bookmarks.file, nullptr)};
        for (gchar** uri = uris.texts; uri != nullptr && *uri != nullptr; ++uri)
            named.insert(LocalPathOf(*uri));
    } else if (err != ENOENT) {
        complete = false;
    }
    const platform::FolderHandle folder =
        platform::FolderHandle::OpenChosen(platform::JoinPath(data, kRecentDocuments));
    if (folder.valid() && !ForEachRecentDocument(folder, [&](const std::string&, const std::string& path,
                                                             const platform::FileIdentity&) { named.insert(path); }))
        complete = false;
    named.erase(std::string());
    return complete;
}

} // namespace

std::string FileUri(const std::string& path)
{
    return UriOf(path, nullptr);
}

std::string ThumbnailName(const std::string& uri)
{
    const GText md5{g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.data(), static_cast<gssize>(uri.size()))};
    return std::string(md5.text) + ".png";
}

std::string TrashedFrom(const std::string& path)
{
    std::string trash, item, rest;
    if (!SplitTrashEntry(path, trash, item, rest))
        return {};
    const std::string origin = OriginOfItem(trash, item);
    return origin.empty() ? origin : origin + rest;
}

struct Traces::ThumbnailFolders
{
    std::vector<platform::FolderHandle> folders;
};

Traces::Traces(std::string record, bool on, Tell tell)
    : mRecord(std::move(record)), mOn(on), mTell(tell ? std::move(tell) : Tell(TellInBox))
{}

Traces::~Traces()
{
    try {
        Finish();
    } catch (...) {
        ReportCurrentError("Application", "Traces");
    }
}

void Traces::Listed(const std::string& path, bool trashEntry)
{
    if (!mOn || !trashEntry)
        return;
    // The items of one trashed folder share their info file: it is read once for all of them.
    std::string trash, item, rest;
    if (!SplitTrashEntry(path, trash, item, rest))
        return;
    const std::string key = trash + "/files/" + item;
    auto known = mTrashedFrom.find(key);
    if (known == mTrashedFrom.end())
        known = mTrashedFrom.emplace(key, OriginOfItem(trash, item)).first;
    if (!rest.empty() && !known->second.empty())
        mTrashedFrom[path] = known->second + rest;
}

std::vector<std::string> Traces::UrisOf(const std::string& path)
{
    std::vector<std::string> uris = {FileUri(path)};
    // Some thumbnailers leave ";", "[" and "]" as they are.
    const std::string kept = UriOf(path, ";[]");
    if (kept != uris.front())
        uris.push_back(kept);
    return uris;
}

void Traces::ShredThumbnails(const std::string& path)
{
    if (mThumbnails == nullptr) {
        mThumbnails = std::make_unique<ThumbnailFolders>();
        const std::string cache = platform::XdgBaseFolder("XDG_CACHE_HOME", ".cache");
        const platform::FolderHandle base =
            cache.empty() ? platform::FolderHandle() : platform::FolderHandle::OpenChosen(cache + "/thumbnails");
        if (base.valid()) {
            for (const char* size : kThumbnailSizes) {
                platform::FolderHandle folder = base.OpenFolder(size);
                if (folder.valid())
                    mThumbnails->folders.push_back(std::move(folder));
            }
            const platform::FolderHandle failures = base.OpenFolder(kThumbnailFailures);
            std::vector<std::string> programs;
            int err = 0;
            if (failures.valid())
                (void)failures.Names(programs, err);
            for (const std::string& program : programs) {
                platform::FolderHandle folder = failures.OpenFolder(program);
                if (folder.valid())
                    mThumbnails->folders.push_back(std::move(folder));
            }
        }
    }
    if (mThumbnails->folders.empty())
        return;
    for (const std::string& uri : UrisOf(path)) {
        const std::string name = ThumbnailName(uri);
        for (const platform::FolderHandle& folder : mThumbnails->folders) {
            const platform::FileInfo info = folder.Stat(name);
            if (info.kind == platform::FileKind::Missing || info.kind == platform::FileKind::Directory)
                continue;
            // Only the very file looked at: one put in its place since is left.
            const int16_t result = engine::ShredFileIn(folder, name, mRecord, false, platform::IdentityOf(info));
            if (result != engine::SHRED_DONE && result != engine::SHRED_NOT_FOUND)
                mTell(platform::Translate("app::Traces", "A thumbnail of a shredded file could not be shredded:") +
                      "\r\n\r\n" + folder.PathOf(name));
        }
    }
}

void Traces::Shredded(const std::string& given, bool folder)
{
    if (!mOn)
        return;
    // A relative path is taken from the working folder, looked up once for the run.
    if (!given.empty() && given[0] != '/' && mWorkingFolder.empty() && !platform::AbsolutePath(".", mWorkingFolder))
        return;
    std::string path;
    if (!platform::AbsolutePath(!given.empty() && given[0] != '/' ? mWorkingFolder + "/" + given : given, path))
        return;
    std::vector<std::string> paths = {path};
    // A thumbnailer or a list may have been given the path with the links of its folders resolved.
    const std::string parent = platform::ParentFolder(path);
    if (parent != mLastParent) {
        mLastParent = parent;
        char resolved[PATH_MAX];
        mLastRealParent = ::realpath(parent.c_str(), resolved) != nullptr ? resolved : "";
    }
    if (!mLastRealParent.empty() && mLastRealParent != parent)
        paths.push_back(platform::JoinPath(mLastRealParent, path.substr(parent.size() + (parent == "/" ? 0 : 1))));
    const auto trashed = mTrashedFrom.find(path);
    if (trashed != mTrashedFrom.end()) {
        if (!trashed->second.empty())
            paths.push_back(trashed->second);
        mTrashedFrom.erase(trashed);
    }
    // Only what the lists named when the first file went is kept for them, so that a run of many files does not
    // hold every path; a list that could not be read then keeps them all, to be told of by Finish.
    if (!mListed) {
        const std::string data = platform::XdgBaseFolder("XDG_DATA_HOME", ".local/share");
        mListed.emplace();
        mListsRead = data.empty() || NamedByLists(data, *mListed);
    }
    for (const std::string& each : paths) {
        if (!folder)
            ShredThumbnails(each);
        if (!mListsRead || mListed->count(each) > 0)
            mShredded.insert(each);
    }
}

void Traces::Finish()
{
    if (!mOn || mShredded.empty())
        return;
    TakeOutOfRecentlyUsed();
    ShredRecentDocuments();
    mShredded.clear();
    mListed.reset();
}

void Traces::TakeOutOfRecentlyUsed()
{
    const std::string data = platform::XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    if (data.empty())
        return;
    const std::string list = platform::JoinPath(data, kRecentlyUsed);
    const auto tell = [&](int err, const std::string& why) {
        mTell(
            platform::Translate("app::Traces", "The shredded files could not be taken out of the recent-files list:") +
            "\r\n\r\n" + list + "\r\n\r\n" + (why.empty() ? std::string(std::strerror(err)) : why));
    };
    const platform::FolderHandle folder = platform::FolderHandle::OpenChosen(data);
    if (!folder.valid())
        return;
    // Read and written through one handle, so that what is written over is the very file that was read.
    int fd = ::openat(folder.fd(), kRecentlyUsed, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    const int openError = fd < 0 ? errno : 0;
    if (fd < 0 && openError == ENOENT)
        return;
    const bool writable = fd >= 0;
    if (!writable)
        fd = ::openat(folder.fd(), kRecentlyUsed, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        tell(errno, {});
        return;
    }
    const platform::FileHandle file(fd);
    std::string contents;
    int err = 0;
    if (!ReadOpen(fd, contents, err)) {
        tell(err, {});
        return;
    }
    if (contents.empty())
        return;
    GBookmarks bookmarks;
    GFailure failure;
    if (!g_bookmark_file_load_from_data(bookmarks.file, contents.data(), contents.size(), &failure.error)) {
        tell(0, failure.text());
        return;
    }
    gsize count = 0;
    const GTexts uris{g_bookmark_file_get_uris(bookmarks.file, &count)};
    std::vector<std::string> named;
    for (gsize i = 0; i < count; ++i) {
        const std::string path = LocalPathOf(uris.texts[i]);
        if (!path.empty() && mShredded.count(path) > 0)
            named.emplace_back(uris.texts[i]);
    }
    if (named.empty())
        return;
    if (!writable) {
        tell(openError, {});
        return;
    }
    for (const std::string& uri : named)
        g_bookmark_file_remove_item(bookmarks.file, uri.c_str(), nullptr);
    // GLib leaves out an entry it cannot write as the format wants it (one that names no program): the list is
    // written only when it keeps every entry but the shredded files'.
    const auto unwritable = [&] {
        tell(0, platform::Translate("app::Traces", "The list holds entries that it could not be written back with."));
    };
    const GTexts left{g_bookmark_file_get_uris(bookmarks.file, nullptr)};
    for (gchar** uri = left.texts; uri != nullptr && *uri != nullptr; ++uri) {
        gsize programs = 0;
        const GTexts names{g_bookmark_file_get_applications(bookmarks.file, *uri, &programs, nullptr)};
        if (programs == 0) {
            unwritable();
            return;
        }
    }
    gsize length = 0;
    const GText written{g_bookmark_file_to_data(bookmarks.file, &length, &failure.error)};
    if (written.text == nullptr) {
        tell(0, failure.text());
        return;
    }
    GBookmarks check;
    if (!g_bookmark_file_load_from_data(check.file, written.text, length, nullptr) ||
        g_bookmark_file_get_size(check.file) != static_cast<gint>(count - named.size())) {
        unwritable();
        return;
    }
    if (!WriteInPlace(fd, std::string(written.text, length), contents.size()))
        tell(errno, {});
}

void Traces::ShredRecentDocuments()
{
    const std::string data = platform::XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    if (data.empty())
        return;
    const platform::FolderHandle folder =
        platform::FolderHandle::OpenChosen(platform::JoinPath(data, kRecentDocuments));
    if (!folder.valid())
        return;
    (void)ForEachRecentDocument(folder, [&](const std::string& name, const std::string& path,
                                            const platform::FileIdentity& read) {
        if (path.empty() || mShredded.count(path) == 0)
            return;
        // Only the entry that was read: one put in its place since is left.
        const int16_t result = engine::ShredFileIn(folder, name, mRecord, false, read);
        if (result != engine::SHRED_DONE && result != engine::SHRED_NOT_FOUND)
            mTell(platform::Translate("app::Traces",
                                      "An entry of a shredded file in the recent-files list could not be shredded:") +
                  "\r\n\r\n" + folder.PathOf(name));
    });
}

} // namespace app
