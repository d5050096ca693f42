/*
 * Builds a folder tree full of links, special files and awkward names next to a folder that must
 * stay untouched, and takes snapshots for comparison. The outside objects are made first because
 * the hard link needs an existing file, and the snapshot of them is taken last. Both the walk and
 * the deep chain of folders work from open descriptors with single names, so the length of a whole
 * path does not limit them. Failures while walking leave objects or contents out of the snapshot
 * instead of stopping it.
 */
#include "AdversarialTree.h"

#include "TestSupport.h"

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Adds everything below an open folder to the map, depth first. The caller keeps ownership of the
// descriptor; two descriptors stay open for each level while deeper ones are read.
void RecordAt(int folder, const std::string& prefix, std::map<std::string, std::string>& objects)
{
    // A second descriptor is needed because closedir closes the one given to fdopendir, while
    // `folder` must stay usable for the calls below. Opening "." also gives it a read position of
    // its own.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = prefix + name;
        struct stat st = {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // The mode holds the type as well as the permissions, in decimal: a regular file of mode
        // 0600 containing "abc" becomes "33152:abc", a FIFO of the same mode "4480:".
        std::string what = std::to_string(st.st_mode) + ":";
        if (S_ISLNK(st.st_mode)) {
            char target[4096] = {};
            // readlinkat adds no terminator, so the length comes from its result; a failure leaves
            // the target empty.
            const ssize_t n = ::readlinkat(folder, name.c_str(), target, sizeof target - 1);
            what += std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
        } else if (S_ISREG(st.st_mode)) {
            // Only regular files are opened: opening a FIFO for reading would block until a writer
            // came. A file that cannot be opened is recorded by its mode alone.
            const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            char buffer[4096];
            ssize_t n = 0;
            while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
                what.append(buffer, static_cast<size_t>(n));
            if (fd >= 0)
                ::close(fd);
        } else if (S_ISDIR(st.st_mode)) {
            const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                RecordAt(inner, path + "/", objects);
                ::close(inner);
            }
        }
        objects[path] = what;
    }
    ::closedir(dir);
}

// Binding creates the socket's file, which stays after the descriptor is closed.
void MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for a terminating zero, which the cleared structure supplies. A
    // longer path creates no socket.
    if (fd >= 0 && path.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, path.c_str(), path.size());
        (void)::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    if (fd >= 0)
        ::close(fd);
}

} // namespace

// Gives an empty map when the folder is missing or is itself a link, the same answer as for an
// empty folder.
std::map<std::string, std::string> Record(const std::string& folder)
{
    std::map<std::string, std::string> objects;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        RecordAt(fd, "", objects);
        ::close(fd);
    }
    return objects;
}

AdversarialTree BuildAdversarialTree(const std::string& folder)
{
    AdversarialTree tree;
    tree.chosen = folder + "/chosen";
    tree.outside = folder + "/outside";
    ::mkdir(tree.outside.c_str(), 0700);
    ::mkdir((tree.outside + "/folder").c_str(), 0700);
    WriteFile(tree.outside + "/file", "outside file");
    WriteFile(tree.outside + "/folder/inner", "outside folder's file");
    WriteFile(tree.outside + "/second-name", "shared contents");
    ::mkfifo((tree.outside + "/pipe").c_str(), 0600);

    const std::string& c = tree.chosen;
    ::mkdir(c.c_str(), 0700);
    ::mkdir((c + "/sub").c_str(), 0700);
    WriteFile(c + "/plain", "chosen");
    WriteFile(c + "/.hidden", "chosen");
    WriteFile(c + "/sub/inner", "chosen");
    ::symlink((tree.outside + "/file").c_str(), (c + "/to-file").c_str());
    ::symlink((tree.outside + "/folder").c_str(), (c + "/to-folder").c_str());
    ::symlink("../outside/folder", (c + "/sub/relative-to-folder").c_str());
    ::symlink("/", (c + "/to-root").c_str());
    ::symlink(".", (c + "/sub/loop").c_str());
    ::symlink("../sub", (c + "/sub/up-loop").c_str());
    ::symlink((tree.outside + "/pipe").c_str(), (c + "/to-pipe").c_str());
    ::mkfifo((c + "/pipe").c_str(), 0600);
    MakeSocket(c + "/socket");
    // Both names share one inode, so overwriting the contents through the chosen name would show
    // up in a later record of the outside folder.
    tree.hardLinked = c + "/hard";
    ::link((tree.outside + "/second-name").c_str(), tree.hardLinked.c_str());
    WriteFile(c + "/line\nfeed", "chosen");
    // The bytes ff and fe never occur in UTF-8. The hyphen also ends the hex escape.
    WriteFile(c + "/bad-\xff\xfe-utf8", "chosen");
    ::symlink((tree.outside + "/folder").c_str(), (c + "/link\nwith-line-feed").c_str());

    // 45 folders of 95-byte names: 4,320 bytes of path below the chosen folder.
    int at = ::open(c.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    tree.deepest = c;
    // Each name fits the 255-byte limit for one name, but the joined path passes the 4096 bytes a
    // system call accepts. Each folder is therefore made and opened relative to its parent, which
    // is closed once the child has been opened. A failed open makes `at` negative and ends the
    // loop.
    for (int level = 0; level < 45 && at >= 0; ++level) {
        const std::string name = std::to_string(level) + "-" + std::string(92, 'x');
        ::mkdirat(at, name.c_str(), 0700);
        const int inner = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(at);
        at = inner;
        tree.deepest += "/" + name;
    }
    // The last file and link are also made through the descriptor, as `deepest` is too long to
    // open in one call.
    if (at >= 0) {
        const int file = ::openat(at, "deep-file", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        (void)!::write(file, "chosen", 6);
        ::close(file);
        ::symlinkat((tree.outside + "/folder").c_str(), at, "deep-link");
        ::close(at);
    }
    tree.before = Record(tree.outside);
    return tree;
}

} // namespace testsupport
