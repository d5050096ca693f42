// Adding files and folders to the shred list: the file dialog, the folder picker, drops from the file manager, and
// the listing of everything beneath a folder. Nothing here follows a link: a link is added as itself, so shredding
// it removes the link and leaves what it points to. Rows found while a folder is listed go into the list together,
// a batch at a time, so that a folder of many files costs one merge per repaint and not one move of the list per row.
#include "BusyPointer.h"
#include "app/PathLists.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "common/ErrorReport.h"
#include "frmMain.h"
#include "platform/Drives.h"
#include "platform/DroppedFiles.h"
#include "platform/Errors.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/QtPlatform.h"
#include "platform/Shell.h"
#include "platform/Trash.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "ui/dialogs/BrowseForFolder.h"
#include "ui/messages/frmMessage.h"

#include <cerrno>
#include <chrono>
#include <new>

#include <QApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>

#include <unistd.h>

namespace mainwindow {

namespace {

const char* const kLimitMessage = QT_TRANSLATE_NOOP(
    "mainwindow::frmMain", "The Combined File Name Length Limit (254 Bytes) Was Exceeded.\r\n\r\n"
                           "SOLUTION:  Drag-n-Drop From Explorer When Selecting Multiple Files/Folders");
const char* const kDriveRootMessage = QT_TRANSLATE_NOOP(
    "mainwindow::frmMain",
    "Cannot Shred A Drive With This Method.\r\n\r\nTo Shred an entire drive, open Windows Explorer, click on a drive "
    "letter, select 'Select All' from the 'Edit' menu, and drag and drop the group onto the Tarnwick list.");
const char* const kFolderWarning =
    QT_TRANSLATE_NOOP("mainwindow::frmMain", "WARNING!  You have selected a folder to be shredded.  The Folder, and "
                                             "ALL FILES AND FOLDERS UNDER IT will be shredded!");
const char* const kTrashRefusal =
    QT_TRANSLATE_NOOP("mainwindow::frmMain", "Warning!  If you want to shred Recycle Bin files, please select File|Add "
                                             "Special|Recycle Bin Files from the Tarnwick Menu.");
const char* const kInternetFilesRefusal =
    QT_TRANSLATE_NOOP("mainwindow::frmMain", "Tarnwick Cannot Shred Objects In The '\\Windows\\Temporary "
                                             "Internet Files' directory (These are not files).");
const char* const kDialogTitle =
    QT_TRANSLATE_NOOP("mainwindow::frmMain", "Select One Or More Files To Shred (SHIFT-Click For Multi-Files)");

// The file dialog's buffer: 256 characters and the NUL after them.
constexpr uint32_t kFileBufferSize = 256;
// The longest selection the dialog's buffer is trusted with.
constexpr size_t kLongestSelection = 254;
constexpr int kLimitMessageNumber = 2;
constexpr int kFolderWarningNumber = 5;

// A folder listing lets the window breathe after this many entries, and while it reads a folder's names (much
// cheaper each than an entry's row) after this many names.
constexpr int kEntriesPerYield = 50;
constexpr int kNamesPerYield = 1000;
// Rows found are put into the list when the last batch went in at least this long ago, so the list grows visibly
// several times a second while the merges stay few.
constexpr auto kBatchInterval = std::chrono::milliseconds(40);

// The text of the refusal that applies to a path to be added, or null. A path inside one of the user's trash
// folders (looked up once for a whole drop: the drive table behind them takes milliseconds to read) has its own
// command; the browser cache holds no files of the user's.
const char* RefusalOf(const std::string& path, const std::vector<std::string>& trashFolders)
{
    if (platform::IsInsideTrash(path, trashFolders))
        return kTrashRefusal;
    if (path.find("Temporary Internet Files") != std::string::npos)
        return kInternetFilesRefusal;
    return nullptr;
}

// True for the root folder of any drive of the table, however the path names it ("/mnt/usb/sub/.." too): the same
// folder on the same filesystem. A link to a root is a link, not the root.
bool IsDriveRoot(const std::string& path)
{
    if (path.empty())
        return false;
    const platform::FileInfo folder = platform::LStatA(path);
    if (folder.kind != platform::FileKind::Directory)
        return false;
    for (const platform::DriveInfo& drive : platform::GetDriveTable()) {
        if (drive.root.empty())
            continue;
        const platform::FileInfo root = platform::LStatA(drive.root);
        if (root.kind == platform::FileKind::Directory && root.device == folder.device && root.inode == folder.inode)
            return true;
    }
    return false;
}

// The exception being handled, as an error of the runtime.
platform::RuntimeError CurrentError()
{
    try {
        throw;
    } catch (const platform::RuntimeError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return platform::RuntimeError(platform::ERR_OUT_OF_MEMORY, "Out of memory");
    } catch (const std::exception& error) {
        return platform::RuntimeError(platform::ERR_INVALID_CALL, error.what());
    } catch (...) {
        return platform::RuntimeError(platform::ERR_INVALID_CALL, "Unknown error");
    }
}

platform::RuntimeError LookUpError(const platform::FileInfo& info, const std::string& path)
{
    return platform::ErrnoError(info.error != 0 ? info.error : ENOENT, "Look up", path);
}

} // namespace

// Rows gathered while adding. They go into the list at a yield once the last batch went in kBatchInterval ago, and
// at the end; Discard drops what has not gone in.
class RowBatch
{
public:
    explicit RowBatch(frmMain& window) : mWindow(window), mLastPut(Clock::now()) {}
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;

    // Packed at once: a large folder's rows wait here until they go into the list.
    void Add(const ShredRow& row) { mRows.emplace_back(row); }

    // Counts one entry of a folder listing; after every kEntriesPerYield-th the window gets its events.
    void EntryRead()
    {
        if (++mEntries % kEntriesPerYield == 0)
            Yield();
    }

    // Counts one name read from a folder, so a folder of a great many names does not hold the window either.
    void NameRead()
    {
        if (++mNames % kNamesPerYield == 0)
            Yield();
    }

    void Put()
    {
        std::vector<PackedRow> rows;
        rows.swap(mRows);
        mWindow.AddRows(std::move(rows));
        mLastPut = Clock::now();
    }

    void Discard() { mRows.clear(); }

private:
    void Yield()
    {
        if (!mRows.empty() && Clock::now() - mLastPut >= kBatchInterval)
            Put();
        platform::DoEvents();
    }

    using Clock = std::chrono::steady_clock;

    frmMain& mWindow;
    std::vector<PackedRow> mRows;
    Clock::time_point mLastPut;
    long long mEntries = 0;
    long long mNames = 0;
};

int frmMain::AddRows(std::vector<ShredRow> rows)
{
    return AddRows(PackRows(std::move(rows)));
}

int frmMain::AddRows(std::vector<PackedRow> rows)
{
    if (mbShredding || rows.empty())
        return 0;
    const int count = static_cast<int>(rows.size());
    mShredList->AddRows(std::move(rows));
    RefreshObjectCount();
    return count;
}

std::optional<platform::RuntimeError> frmMain::AddPathRow(const std::string& path)
{
    RowBatch batch(*this);
    try {
        std::optional<platform::RuntimeError> failure = AddPathRow(path, batch);
        batch.Put();
        return failure;
    } catch (...) {
        const platform::RuntimeError error = CurrentError();
        batch.Discard();
        return error;
    }
}

std::optional<platform::RuntimeError> frmMain::AddPathRow(const std::string& path, RowBatch& batch)
{
    const std::string object = platform::WithoutTrailingSlashes(path);
    // The path as the user named it, links on the way included; what it names itself is never followed.
    std::string name;
    const platform::FolderHandle parent = platform::FolderHandle::OpenParentOf(object, name);
    platform::FileInfo info;
    if (parent.valid()) {
        info = parent.Stat(name);
    } else {
        info.error = parent.error();
        info.kind =
            (info.error == ENOENT || info.error == ENOTDIR) ? platform::FileKind::Missing : platform::FileKind::Refused;
        if (name.empty())
            info = platform::LStatA(object); // "/" itself, which no folder holds
    }
    switch (info.kind) {
    case platform::FileKind::Missing:
    case platform::FileKind::Refused:
        batch.Add(ShredRow{object, QString(), QString(), QString(), std::string(), {}});
        return LookUpError(info, object);
    case platform::FileKind::Directory: {
        const platform::ListedIdentity listed{platform::IdentityOf(info), parent.valid()
                                                                              ? platform::IdentityOf(parent.Stat())
                                                                              : platform::FileIdentity{}};
        batch.Add(ShredRow{object, QString(), kFolderSize, ModifiedText(info.modified), std::string(), listed});
        if (parent.valid()) {
            ListFolder(parent, name, listed.object, true, batch);
        } else {
            const platform::FolderHandle root = platform::FolderHandle::OpenChosen(object, listed.object);
            ListFolder(root, ".", listed.object, true, batch);
        }
        return std::nullopt;
    }
    default:
        // A file, or a link added as itself.
        batch.Add(ShredRow{object,
                           QString(),
                           SizeGroupedBlankZero(info.length),
                           ModifiedText(info.modified),
                           std::string(),
                           {platform::IdentityOf(info), platform::IdentityOf(parent.Stat())}});
        return std::nullopt;
    }
}

bool frmMain::Get_Files(const std::string& folder, bool recurse)
{
    RowBatch batch(*this);
    std::string name;
    const platform::FolderHandle parent =
        platform::FolderHandle::OpenParentOf(platform::WithoutTrailingSlashes(folder), name);
    bool listed = false;
    if (!parent.valid() || name.empty()) {
        // The root, or a folder whose parent cannot be opened: the folder is opened as named.
        const platform::FolderHandle self = platform::FolderHandle::OpenChosen(folder);
        listed = ListFolder(self, ".", {}, recurse, batch);
    } else {
        listed = ListFolder(parent, name, {}, recurse, batch);
    }
    try {
        batch.Put();
    } catch (...) {
        app::ReportCurrentError("frmMain", "Get_Files");
        return false;
    }
    return listed;
}

bool frmMain::ListFolder(const platform::FolderHandle& parent, const std::string& name,
                         const platform::FileIdentity& listed, bool recurse, RowBatch& batch)
{
    try {
        const std::string folderPath = name == "." ? parent.path() : parent.PathOf(name);
        if (!parent.valid())
            throw platform::ErrnoError(parent.error(), "List the folder", folderPath);
        // Opened by its handle, never through a link, and only when it is still the folder that was looked at.
        const platform::FolderHandle folder = name == "." ? platform::FolderHandle() : parent.OpenFolder(name, listed);
        const platform::FolderHandle& self = name == "." ? parent : folder;
        if (!self.valid())
            throw platform::ErrnoError(self.error(), "List the folder", folderPath);
        const platform::FileIdentity selfIdentity = platform::IdentityOf(self.Stat());
        const std::string prefix = app::AddBackslash(folderPath);
        std::vector<std::string> names;
        int err = 0;
        if (!self.Names(names, err, [&batch] { batch.NameRead(); }))
            throw platform::ErrnoError(err, "List the folder", folderPath);
        for (const std::string& entry : names) {
            batch.EntryRead();
            std::string path = prefix + entry;
            const platform::FileInfo info = self.Stat(entry);
            const platform::ListedIdentity identity{platform::IdentityOf(info), selfIdentity};
            switch (info.kind) {
            case platform::FileKind::Missing:
                // Gone since the folder was read: nothing is left to shred.
                break;
            case platform::FileKind::Refused:
                throw LookUpError(info, path);
            case platform::FileKind::Directory:
                if (recurse) {
                    batch.Add(
                        ShredRow{path, QString(), kFolderSize, ModifiedText(info.modified), std::string(), identity});
                    ListFolder(self, entry, identity.object, recurse, batch);
                }
                break;
            default:
                // Files, and links whatever they point to: a link is never entered.
                batch.Add(ShredRow{std::move(path), QString(), SizePlain(info.length), ModifiedText(info.modified),
                                   std::string(), identity});
                break;
            }
        }
        return true;
    } catch (...) {
        app::ReportCurrentError("frmMain", "Get_Files");
        return false;
    }
}

bool frmMain::AddFilesFromDialog()
{
    platform::OPENFILENAMEA ofn;
    ofn.lStructSize = 76;
    ofn.hwndOwner = this;
    ofn.lpstrFilter = tr("All Files (*.*)").toStdString() + std::string("\0*.*\0", 5);
    ofn.nFilterIndex = 1;
    ofn.lpstrFile.assign(kFileBufferSize + 1, '\0');
    ofn.nMaxFile = kFileBufferSize;
    ofn.lpstrFileTitle.assign(kFileBufferSize + 1, '\0');
    ofn.nMaxFileTitle = kFileBufferSize;
    // Where the folder picker opens too: the user's home, not the root of the system.
    ofn.lpstrInitialDir = QFile::encodeName(QDir::homePath()).toStdString();
    ofn.lpstrTitle = tr(kDialogTitle).toStdString();
    ofn.Flags = platform::OFN_HIDEREADONLY | platform::OFN_ALLOWMULTISELECT | platform::OFN_PATHMUSTEXIST |
                platform::OFN_EXPLORER | platform::OFN_NODEREFERENCELINKS | platform::OFN_LONGNAMES;

    std::vector<std::string> paths;
    if (platform::GetOpenFileNameA(ofn) == 0) {
        // Cancel leaves the buffer empty; a selection that did not fit leaves the size it needed.
        if (app::StripNulls(ofn.lpstrFile).empty())
            return false;
        messages::ShowSuppressibleMessage(this, kLimitMessageNumber, tr(kLimitMessage).toStdString());
    } else {
        if (app::StripNulls(ofn.lpstrFile).size() > kLongestSelection) {
            messages::ShowSuppressibleMessage(this, kLimitMessageNumber, tr(kLimitMessage).toStdString());
            return false;
        }
        if (!app::ParseExtendedFiles(ofn.lpstrFile, '\0', paths))
            return false;
        if (paths.size() == 1 && platform::LStatA(paths[0]).kind == platform::FileKind::Missing) {
            messages::ShowSuppressibleMessage(this, kLimitMessageNumber, tr(kLimitMessage).toStdString());
            return false;
        }
    }

    if (!paths.empty()) {
        EnableListCommands(true);
        for (const std::string& path : paths) {
            std::string name;
            const platform::FolderHandle folder = platform::FolderHandle::OpenParentOf(path, name);
            const platform::FileInfo info = folder.valid() ? folder.Stat(name) : platform::LStatA(path);
            if (info.kind == platform::FileKind::Missing || info.kind == platform::FileKind::Refused)
                throw LookUpError(info, path);
            AddRows({ShredRow{path,
                              QString(),
                              SizeGrouped(info.length),
                              ModifiedText(info.modified),
                              std::string(),
                              {platform::IdentityOf(info), platform::IdentityOf(folder.Stat())}}});
        }
    }
    RefreshObjectCount();
    platform::DoEvents();
    return app::AutoShred == 1;
}

void frmMain::AddFolderFromDialog()
{
    const std::string path = dialogs::BrowseForFolder(this, tr("Select A Folder").toStdString());
    if (IsDriveRoot(path)) {
        platform::MessageBoxA(tr(kDriveRootMessage), tr("Error"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    if (path.empty())
        return;
    messages::ShowSuppressibleMessage(this, kFolderWarningNumber, tr(kFolderWarning).toStdString());
    if (const char* refusal = RefusalOf(path, platform::AllTrashFolders())) {
        platform::MessageBoxA(tr(refusal), tr("Warning"), platform::MB_OK | platform::MB_ICONSTOP);
        ClearList();
        return;
    }
    if (std::optional<platform::RuntimeError> failure = AddPathRow(path))
        throw *failure;
    RefreshObjectCount();
    platform::DoEvents();
    if (RowCount() > 0)
        EnableListCommands(true);
}

bool frmMain::lvwShred_DragEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        lvwShred_OLEDragOver(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        std::optional<std::vector<std::string>> paths = platform::DroppedFiles(drop->mimeData());
        if (!paths || IsBusy() || (drop->possibleActions() & Qt::CopyAction) == 0) {
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The drop is answered at once, so the file manager that started the drag is not kept waiting while a
        // large folder is listed; the paths are added as soon as the event loop is back.
        QTimer::singleShot(0, this, [this, dropped = std::move(*paths)] { lvwShred_OLEDragDrop(dropped); });
        return true;
    }
    case QEvent::DragLeave:
        return true;
    default:
        return false;
    }
}

void frmMain::lvwShred_OLEDragOver(QDragMoveEvent* event)
{
    if (IsBusy() || !platform::DroppedFiles(event->mimeData()) || (event->possibleActions() & Qt::CopyAction) == 0) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void frmMain::lvwShred_OLEDragDrop(const std::vector<std::string>& paths)
{
    OperationScope adding(*this, Operation::Adding);
    if (!adding)
        return;
    BusyPointer pointer;
    RowBatch batch(*this);
    try {
        EnableListCommands(true);
        const std::vector<std::string> trashFolders = platform::AllTrashFolders();
        for (const std::string& path : paths) {
            if (const char* refusal = RefusalOf(path, trashFolders)) {
                pointer.Restore();
                batch.Put();
                platform::MessageBoxA(tr(refusal), tr("Warning"), platform::MB_OK | platform::MB_ICONSTOP);
                ClearList();
                return;
            }
            // A path that cannot be found keeps its row, with nothing known of it; the drop goes on.
            const std::optional<platform::RuntimeError> failure = AddPathRow(path, batch);
            if (failure && failure->number() != platform::ERR_FILE_NOT_FOUND)
                throw *failure;
        }
        batch.Put();
        RefreshObjectCount();
        platform::DoEvents();
        pointer.Restore();
        adding.End();
        if (app::AutoShred == 1)
            StartShredding();
    } catch (...) {
        batch.Discard();
        pointer.Restore();
        app::ReportCurrentError("frmMain", "ListView Drag/Drop");
        ClearList();
    }
}

void frmMain::mnuFile_Click(bool explorer, const std::function<void()>& command)
{
    try {
        command();
    } catch (const platform::RuntimeError& error) {
        if (error.number() == platform::ERR_FILE_NOT_FOUND) {
            if (explorer)
                platform::MessageBoxA(tr("Windows Explorer Was Not Found."), tr("Warning"),
                                      platform::MB_OK | platform::MB_ICONSTOP);
            else
                platform::MessageBoxA(tr("File Not Found"), tr("Warning"),
                                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
        } else if (error.number() != platform::ERR_DIALOG_CANCEL) {
            app::ReportCurrentError("frmMain", "mnuFile");
        }
    } catch (...) {
        app::ReportCurrentError("frmMain", "mnuFile");
    }
}

void frmMain::mnuFileAddExplorer_Click()
{
    mnuFile_Click(true, [] {
        if (platform::StartExplorer() == platform::ERR_FILE_NOT_FOUND)
            throw platform::RuntimeError(platform::ERR_FILE_NOT_FOUND, "The file manager was not found");
    });
}

void frmMain::mnuFileAddFiles_Click()
{
    bool shred = false;
    {
        OperationScope adding(*this, Operation::Adding);
        if (!adding)
            return;
        mnuFile_Click(false, [this, &shred] { shred = AddFilesFromDialog(); });
    }
    if (shred)
        StartShredding();
}

void frmMain::mnuFileAddFolder_Click()
{
    OperationScope adding(*this, Operation::Adding);
    if (adding)
        mnuFile_Click(false, [this] { AddFolderFromDialog(); });
}

} // namespace mainwindow
