// What the desktop keeps of a file beside the file itself, reached once the file is shredded: its thumbnails in the
// thumbnail cache, found by their names alone (the MD5 of the file's URI), and its entries in the recent-files lists
// (GTK's recently-used.xbel, KDE's RecentDocuments). Other copies stay out of reach here: the file manager's metadata
// store, programs' own histories, and older copies of a list that its writers left in freed blocks.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {

// The file:// URI of an absolute path, escaped as the thumbnail cache names thumbnails by it (every byte outside
// the unreserved characters and "!$&'()*+,:=@/" as %XX, upper-case hex).
std::string FileUri(const std::string& path);

// The name a thumbnail of the URI has in each folder of the cache: the MD5 of the URI in lower-case hex, ".png".
std::string ThumbnailName(const std::string& uri);

// Where the Trash entry `path` was thrown away from: for an item of a trash's files/ folder (or anything inside a
// trashed folder), the original location its item's info file gives, with the rest of the path after it. Empty
// when the path lies in no files/ folder of a trash or the info file cannot be read.
std::string TrashedFrom(const std::string& path);

// The traces of the files of one run. The thumbnails of a file are shredded as soon as the file is told shredded; its
// entries in the lists are gathered and taken out by Finish, each list read and written once for the whole run. A
// list is changed in place, the new contents written over the old file and put on the disk, so that the old entries'
// bytes do not stay behind in freed blocks. Nothing else is touched: a thumbnail named for another file, another
// folder of the cache, a list that names none of the files. A list that cannot be read or written is told through
// `tell` and left as it is; the run goes on.
class Traces
{
public:
    using Tell = std::function<void(const std::string& text)>;

    // `record` is the template the thumbnails and KDE's entries are shredded with. Without `on` (the "ShredTraces"
    // setting off, or tarnwick-shred --keep-traces) nothing is ever touched.
    Traces(std::string record, bool on, Tell tell);
    ~Traces();
    Traces(const Traces&) = delete;
    Traces& operator=(const Traces&) = delete;

    // Before a Trash entry is shredded, while its item's info file is still there: its original location is noted,
    // so that the traces of the file where it lived go with it too.
    void Listed(const std::string& path, bool trashEntry);

    // The object at the absolute `path` was shredded: overwritten and removed, or, for a `folder`, removed. Its
    // thumbnails are shredded now; its entries in the lists are taken out by Finish.
    void Shredded(const std::string& path, bool folder);

    // Takes the entries of the objects shredded since the last call out of the lists. Also done when it ends.
    void Finish();

private:
    struct ThumbnailFolders;

    // The URIs a file may have been thumbnailed under.
    std::vector<std::string> UrisOf(const std::string& path);
    void ShredThumbnails(const std::string& path);
    void TakeOutOfRecentlyUsed();
    void ShredRecentDocuments();

    std::string mRecord;
    bool mOn;
    Tell mTell;
    std::unique_ptr<ThumbnailFolders> mThumbnails;   // opened with the first file shredded
    std::map<std::string, std::string> mTrashedFrom; // a Trash entry's path, and where it was thrown away from
    std::optional<std::set<std::string>> mListed;    // the paths the lists named when the first file went
    bool mListsRead = true;                          // false when a list could not be read then
    std::set<std::string> mShredded;                 // the paths whose entries go from the lists
    std::string mWorkingFolder;                      // for relative paths, looked up once
    std::string mLastParent; // the folder of the last file, and that folder with its links resolved
    std::string mLastRealParent;
};

} // namespace app
