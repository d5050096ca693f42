// The special rows of the shred list: everything in the user's Trash (the Recycle Bin), and the free space of one
// drive. Trash rows are shredded only all together; their entries are taken as they lie, links as links, and the
// trash folders themselves with their files/ and info/ folders stay. A free-space row is listed once per drive text.
#include "BusyPointer.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "common/ErrorReport.h"
#include "frmMain.h"
#include "platform/Files.h"
#include "platform/Trash.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "ui/options/frmSelectDrive.h"

#include <algorithm>

namespace mainwindow {

namespace {

const char* const kDesktopIni = "desktop.ini";

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True for an entry that lies directly in the trash folder's files/, info/ or expunged/: the names that were thrown
// away, not what lies inside a trashed folder.
bool IsTopLevel(const std::string& trashFolder, const std::string& path)
{
    const std::string parent = platform::ParentFolder(path);
    for (const char* part : {"/files", "/info", "/expunged"}) {
        if (parent == trashFolder + part)
            return true;
    }
    return false;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The drive text as the row shows it: the drive letter in upper case, the rest (the volume label, or the folder the
// drive is mounted on) as it is, since a folder upper-cased names one that does not exist.
std::string DriveTextShown(const std::string& text)
{
    std::string shown = text;
    if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z')
        shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
    return shown;
}

} // namespace

void frmMain::mnuSpecialRecycleBin_Click()
{
    try {
        // The Trash is there on every system this program runs on: nothing is refused here.
        int added = 0;
        {
            OperationScope adding(*this, Operation::Adding);
            if (!adding)
                return;
            added = AddRecycleBinToList();
        }
        if (added > 0 && app::AutoShred == 1)
            StartShredding();
    } catch (...) {
        app::ReportCurrentError("frmMain", "mnuFile");
    }
}

void frmMain::mnuSpecialFreeSpace_Click()
{
    try {
        bool added = false;
        {
            OperationScope adding(*this, Operation::Adding);
            if (!adding)
                return;
            std::string drive;
            {
                options::frmSelectDrive dialog(this);
                dialog.mbMultiSelect = false;
                dialog.exec();
                drive = dialog.msDriveSelected;
            }
            added = AddFreeDiskSpaceToList(drive);
        }
        if (added && app::AutoShred == 1)
            StartShredding();
    } catch (...) {
        app::ReportCurrentError("frmMain", "mnuFile");
    }
}

int frmMain::AddRecycleBinToList()
{
    int total = 0;
    try {
        BusyPointer busy;
        std::vector<std::string> listed;
        const std::string drives = app::ListFixedDrives();
        for (const char letter : drives)
            total += AddRecycleBinFiles(std::string(1, letter), listed);
        // The home trash is the user's Recycle Bin wherever the home lies, also on a drive that is not fixed or on
        // no drive of the table at all.
        const std::string home = platform::HomeTrashFolder();
        if (!Contains(listed, home))
            total += AddTrashFolders({home}, listed);
        RefreshObjectCount();
        platform::DoEvents();
    } catch (...) {
        app::ReportCurrentError("frmMain", "AddRecycleBinToList");
    }
    return total;
}

int frmMain::AddRecycleBinFiles(const std::string& psDriveLetter)
{
    std::vector<std::string> listed;
    return AddRecycleBinFiles(psDriveLetter, listed);
}

int frmMain::AddRecycleBinFiles(const std::string& psDriveLetter, std::vector<std::string>& listed)
{
    if (psDriveLetter.empty())
        return 0;
    return AddTrashFolders(platform::TrashFoldersOfDrive(psDriveLetter[0]), listed);
}

int frmMain::AddTrashFolders(const std::vector<std::string>& folders, std::vector<std::string>& listed)
{
    int count = 0;
    if (mbShredding)
        return 0;
    try {
        EnableListCommands(true);
        for (const std::string& folder : folders) {
            if (Contains(listed, folder))
                continue;
            listed.push_back(folder);
            // "desktop.ini" among the names thrown away is never taken (nor, for a folder, anything under it);
            // inside a trashed folder everything is, so that the folder can go.
            // An item left in the Trash keeps its info file, so that trash clients still know where it came from.
            std::string skipped;
            std::vector<std::string> left;
            for (const platform::TrashEntry& entry : platform::ListTrashEntries(folder)) {
                if (!skipped.empty() && entry.path.compare(0, skipped.size(), skipped) == 0)
                    continue;
                if (!entry.item.empty() && Contains(left, entry.item))
                    continue;
                if (NameOf(entry.path) == kDesktopIni && IsTopLevel(folder, entry.path)) {
                    if (entry.folder)
                        skipped = entry.path + "/";
                    left.push_back(entry.path);
                    continue;
                }
                // An entry whose permissions could not be opened up (gone meanwhile, or not the user's) is left
                // out. They are opened up only when the row is shredded: a list cleared unshredded changes nothing.
                if (!platform::MaySetFileAttributesA(entry.path)) {
                    left.push_back(entry.path);
                    continue;
                }
                const platform::FileInfo info = platform::LStatA(entry.path);
                const QString size = entry.folder ? kFolderSize : SizeGrouped(info.length);
                count += AddRows({ShredRow{entry.path, QString(), size, ModifiedText(info.modified), kKindRecycleBin,
                                           entry.listed, entry.item}});
            }
        }
        if (RowCount() == 0)
            EnableListCommands(false);
    } catch (...) {
        app::ReportCurrentError("frmMain", "AddRecycleBinFiles");
    }
    return count;
}

bool frmMain::AddFreeDiskSpaceToList(const std::string& psDriveLetter)
{
    try {
        if (psDriveLetter.empty() || mbShredding)
            return false;
        const std::string label = tr("*** FREE DISK SPACE ON DRIVE ").toStdString() + DriveTextShown(psDriveLetter) +
                                  tr(" ***").toStdString();
        for (int position = 0; position < RowCount(); ++position) {
            if (Row(position).text == label)
                return false;
        }
        BusyPointer busy;
        const uint64_t freeBytes = app::GetDiskFreeBytes(psDriveLetter.substr(0, 1));
        if (AddRow(label, QString(), BytesGrouped(freeBytes), QString(),
                   std::string(1, kKindFreeSpace) + psDriveLetter[0]) < 0)
            return false;
        if (RowCount() > 0)
            EnableListCommands(true);
        RefreshObjectCount();
        platform::DoEvents();
        return true;
    } catch (...) {
        app::ReportCurrentError("frmMain", "AddFreeDiskSpaceToList");
        return false;
    }
}

} // namespace mainwindow
