// The Trash of the current user (the freedesktop Trash): the home trash, and on every other drive the trash
// folders under its root. What lies in them is what the user threw away, the only place "Recycle Bin files"
// come from. Nothing here follows a link.
#pragma once

#include "FolderWalk.h"

#include <string>
#include <vector>

namespace platform {

// The home trash: $XDG_DATA_HOME/Trash (XDG_DATA_HOME defaults to $HOME/.local/share).
std::string HomeTrashFolder();

// The current user's trash folders on one drive, whether they exist or not: the home trash for the drive that
// holds it; $root/.Trash/$uid (only where $root/.Trash is a real folder with the sticky bit) and $root/.Trash-$uid
// on every drive. Empty when the letter names no drive.
std::vector<std::string> TrashFoldersOfDrive(char letter);

// Every trash folder of the current user over the whole drive table, the home trash included, without repeats.
std::vector<std::string> AllTrashFolders();

// True when the path is one of the user's trash folders or lies inside one. The path is made absolute against the
// working folder (AbsolutePath) and compared as text; where it has ".." parts, as the system resolves them. A
// relative path without a working folder is in no trash.
bool IsInsideTrash(const std::string& path);
// The same against trash folders looked up before (AllTrashFolders), for many paths at once.
bool IsInsideTrash(const std::string& path, const std::vector<std::string>& trashFolders);

struct TrashEntry
{
    std::string path;
    bool folder = false;        // a real folder (a trashed folder, or files/, info/ ... themselves are never listed)
    std::string item;           // for info/NAME.trashinfo, the trashed item it describes (files/NAME); else empty
    ListedIdentity listed = {}; // the entry and its folder as they were listed
};

// What a trash folder holds, for shredding: everything under its files/, info/ and expunged/ folders, contents
// after the folder that holds them, and its directorysizes file. Links are listed as entries and never entered.
// An item's info file names the item, which goes first: shredding the info of an item that stays would leave the
// item in the Trash without its origin, and trash clients would disagree about it.
// A missing trash folder holds nothing.
std::vector<TrashEntry> ListTrashEntries(const std::string& trashFolder);

} // namespace platform
