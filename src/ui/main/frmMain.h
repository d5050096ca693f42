// The main window: the shred list under a toolbar, the progress of a run, the logo and the status bar, with the
// menus, the list's context menu and F1. Closing it ends the program. A run works on the user-interface thread and
// keeps the window alive by yielding to the event loop; while it runs, no second run starts and no rows are added.
#pragma once

#include "ShredList.h"
#include "platform/Errors.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>

class QAction;
class QCloseEvent;
class QDragMoveEvent;
class QEvent;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QTableView;

namespace platform {
class SessionClient;
}

namespace mainwindow {

class RowBatch;

// The arguments the program was started with (without its own name); set before the main window loads.
inline std::vector<std::string> CommandLineArguments;
bool HasCommandLine();

// Set just before the countdown after the logoff shredding opens, cleared when it is cancelled: while it is set,
// closing the main window ends the program at once.
inline bool ShutdownHandled = false;

// Why the main window is asked to close.
enum CloseReason : int
{
    CloseByUser = 0,        // the window's close box
    CloseByProgram = 1,     // the program itself, "E&xit" too
    CloseBySessionEnd = 2,  // the user logs off, or the computer shuts down or restarts
    CloseByOtherProgram = 3 // another program
};

// The caption: the product's name and a short notice.
inline const char* const kMainCaption = QT_TRANSLATE_NOOP("mainwindow::frmMain", "Tarnwick - Secure File Shredder");

// Toolbar positions (1 to 10); 4, 6 and 9 are separators.
enum ToolbarButton : int
{
    ButtonDragAndShred = 1,
    ButtonAddFiles = 2,
    ButtonAddFolder = 3,
    ButtonOptions = 5,
    ButtonClearList = 7,
    ButtonShredList = 8,
    ButtonCancel = 10
};

class frmMain final : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Loading: icon and caption, the commands' first states, the status panels, the toolbar as the setting says,
    // the command-line timer; on the first run it shows the window and then the options.
    void Form_Load();

    // The shred list. Positions are 0-based.
    // Adds a row at its place in the order and refreshes the count panel (the command states are the caller's);
    // returns its position, or -1 while a run is in progress, which takes no rows.
    int AddRow(const std::string& text, const QString& status, const QString& size, const QString& modified,
               const std::string& kind);
    int RowCount() const;
    ShredRow Row(int position) const;
    void ClearList();
    // The eight commands that need a non-empty list, and no other. While an operation is under way they stay off;
    // its end sets them from the rows there are.
    void EnableListCommands(bool enabled);
    void SetObjectCount(int count);
    // The count panel from the rows in the list; the command states stay as they are.
    void RefreshObjectCount();
    void UpdateStatusPanels();
    // Removes the selected rows except Recycle Bin rows, which go only all together; warns once when it kept some.
    void RemoveSelectedRows();

    // The special rows. The Recycle Bin is the user's Trash: every entry of every trash folder of the fixed drives,
    // and of the home trash wherever it lies, as rows of kind "1"; each returns the number of rows it added.
    int AddRecycleBinToList();
    // The rows of one drive's trash folders (the drive named by the text's first character); 0 for an empty text.
    int AddRecycleBinFiles(const std::string& psDriveLetter);
    // The free-space row of the drive named by the text's first character, labelled with the whole text. False for
    // an empty text, when a row of that label is listed already, or after an error.
    bool AddFreeDiskSpaceToList(const std::string& psDriveLetter);

    // Takes the command line's paths into the list, each argument one path (made absolute, links not resolved); a
    // path inside the Trash stands for the whole Trash. False when the arguments joined by blanks run to 254
    // characters or more (refused with a message, nothing added) or after an error that ended it.
    bool ParseCmdLine(const std::vector<std::string>& arguments);

    // Adding files and folders (frmMainAdd.cpp). No row goes in while a run is in progress.
    // Puts rows at their places all at once; returns how many went in.
    int AddRows(std::vector<ShredRow> rows);
    int AddRows(std::vector<PackedRow> rows);
    // Adds one path as a row: a folder as "[DIR]" with everything beneath it, anything else (a link too, never
    // followed) as a file with its "###,###,###" size. Nothing when the path was looked at; otherwise the look-up's
    // error (53 when it cannot be found), the row then there with empty "Size" and "Modified Last". A folder's
    // listing reports its own errors.
    std::optional<platform::RuntimeError> AddPathRow(const std::string& path);
    // Adds rows for everything inside the folder, not for the folder itself: every entry, hidden ones included, each
    // folder listed once in the filesystem's order, a subfolder's row before its contents (only with recurse), links
    // as files. Yields every 50 entries. False after a reported error ("frmMain", "Get_Files"); the rows found stay.
    bool Get_Files(const std::string& folder, bool recurse);
    // The drop of a list of files, run once the event loop is back from the drop.
    void lvwShred_OLEDragDrop(const std::vector<std::string>& paths);

    // Shreds every row from the top down with the default template. True when a run took place (also when it was
    // cancelled); false when not confirmed, without a default template, while another operation is under way, or
    // after an error that ended it.
    bool StartShredding();
    bool IsShredding() const { return mbShredding; }

    // The work that yields to the event loop on its way: a run, adding (a dialog, a drop, a folder's listing, the
    // Trash), removing the selected rows, and the command line's job. While one is under way no other starts: the
    // list and adding commands are off, drops are refused and the command line's job waits.
    enum class Operation
    {
        None,
        Shredding,
        Adding,
        Removing,
        CommandLine
    };
    bool IsBusy() const { return mnOperation != Operation::None; }
    // Set by the Cancel commands; the run looks at it before each row.
    bool AbortRequested = false;

    // The one handler of every close request (frmMainShutdown.cpp). True refuses it: only a session end with a
    // category of the logoff shredding on, in the first copy of the program and before the countdown, which arms
    // tmrShutdown (unless the logoff shredding is at work already). False lets the program end.
    bool Form_QueryUnload(int UnloadMode);
    // Tells the user once, in the message window, when a category of the logoff shredding is on but no session
    // manager asks this program before the session ends.
    void CheckSessionManager();

    // Shows or hides the toolbar, stores the choice as "Toolbar" and places the list below it.
    void ShowToolbar(bool visible);

    // The window grows from its design size, which is its smallest: the list takes the room the window gains, the
    // progress frame and the logo keep to its bottom. The window's size and the widths of the "Status", "Size" and
    // "Modified Last" columns are stored as "WindowSize" and "ColumnWidths" (in twips) when it closes, and the next
    // start takes them back. The object column takes what the others leave and cuts a long path in the middle;
    // the size and time columns never narrow below their whole text.
    void SaveWindowLayout();
    void RestoreWindowLayout();

    // Controls.
    QToolBar* tbToolBar = nullptr;
    std::array<QAction*, 11> tbButtons = {}; // by position, 1 to 10; separators included
    QTableView* lvwShred = nullptr;
    ShredListModel* mShredList = nullptr;
    QGroupBox* fraProgress = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* picLogo = nullptr;
    QWidget* mClient = nullptr;                        // the area between the menu bar and the status bar
    std::array<int, ColumnCount> mnColumnMinimum = {}; // in pixels: no narrower, or the text is cut
    int mnToolbarExtra = 0;                            // pixels the toolbar is higher than its design height
    std::array<QLabel*, 3> sbPanels = {};              // status bar panels 1 (count) and 2 (template)
    QTimer* Timer2 = nullptr;
    QTimer* tmrShutdown = nullptr;

    // Menus and their items.
    QMenu* mnuFile = nullptr;
    QAction* mnuFileAddExplorer = nullptr;
    QAction* mnuFileAddFiles = nullptr;
    QAction* mnuFileAddFolder = nullptr;
    QMenu* mnuFileSpecial = nullptr;
    QAction* mnuSpecialRecycleBin = nullptr;
    QAction* mnuSpecialFreeSpace = nullptr;
    QAction* mnuFileShred = nullptr;
    QAction* mnuFileCancel = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditClear = nullptr;
    QAction* mnuEditRemove = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuViewToolbar = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* mnuToolsExplorer = nullptr;
    QAction* mnuToolsOptions = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContents = nullptr;
    QMenu* mnuHelpWeb = nullptr;
    QAction* mnuWebProductHome = nullptr;
    QAction* mnuWebProducts = nullptr;
    QAction* mnuWebSupport = nullptr;
    QAction* mnuWebCompanyHome = nullptr;
    QAction* mnuHelpAbout = nullptr;
    QMenu* mnuPopup = nullptr;
    QAction* mnuPopupRemove = nullptr;
    QAction* mnuPopupClear = nullptr;
    QAction* mnuPopupShred = nullptr;

protected:
    // Every close request passes here. A run in progress stops after the row it is working on.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Holds the window for one operation until it ends (or End()); holds nothing when another one is under way,
    // and the caller then does nothing.
    class OperationScope
    {
    public:
        OperationScope(frmMain& window, Operation operation);
        ~OperationScope() { End(); }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;
        explicit operator bool() const { return mHeld; }
        void End();

    private:
        frmMain& mWindow;
        bool mHeld = false;
    };

    void BuildMenus();
    void BuildToolbar(QWidget* client);
    void FitToolbar();
    void BuildClient(QWidget* client);
    void NameControls();
    // Places the controls on the client area by its size (the design's places at the design size).
    void PlaceControls();
    // Keeps a column at least as wide as its widest text.
    void KeepColumnWide(int column, int width);
    void CentreOnScreen();
    // The adding commands wait while a run is in progress.
    void EnableAddCommands(bool enabled);
    void BeginRun();
    void EndRun();
    // After a run has ended (`completed`, or stopped by Cancel): the list's count, the idle state, and the box that
    // says how it went, with the objects it left and why (`reasons`) and what the drives may keep (`notices`, empty
    // when no limit was met).
    void ShowRunEnd(bool completed, const QString& reasons, const std::string& notices);
    // Trash rows of these folders, passing over those in `listed` (and adding to it): one add takes each once.
    int AddRecycleBinFiles(const std::string& psDriveLetter, std::vector<std::string>& listed);
    int AddTrashFolders(const std::vector<std::string>& folders, std::vector<std::string>& listed);
    void OpenWebPage(const std::string& address);

    // Adding. The File menu's commands leave their errors to mnuFile_Click. True when automatic shredding is to
    // follow.
    bool AddFilesFromDialog();
    void AddFolderFromDialog();
    std::optional<platform::RuntimeError> AddPathRow(const std::string& path, RowBatch& batch);
    // Lists the subfolder `name` of `parent`, which must still be the folder `listed`, by handles.
    bool ListFolder(const platform::FolderHandle& parent, const std::string& name, const platform::FileIdentity& listed,
                    bool recurse, RowBatch& batch);
    // The list's drag and drop events; true when the event was one of them.
    bool lvwShred_DragEvent(QEvent* event);
    void lvwShred_OLEDragOver(QDragMoveEvent* event);
    void mnuFile_Click(bool explorer, const std::function<void()>& command);

    // Handlers.
    void mnuFileAddExplorer_Click();
    void mnuFileAddFiles_Click();
    void mnuFileAddFolder_Click();
    void mnuSpecialRecycleBin_Click();
    void mnuSpecialFreeSpace_Click();
    void mnuFileCancel_Click();
    void mnuViewToolbar_Click();
    void mnuToolsExplorer_Click();
    void mnuToolsOptions_Click();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();
    void Timer2_Timer();
    // The logoff shredding, a second after a refused session end: the categories into the list, the run, the
    // countdown, and then the session's end as chosen.
    void tmrShutdown_Timer();
    void AddUserFolders();
    void StartSessionClient();
    // The session ends whatever this program says: it ends now.
    void SessionEnded();

    bool mbShredding = false;
    Operation mnOperation = Operation::None;
    bool mbUnloading = false;

    platform::SessionClient* mSession = nullptr;
    bool mbSecondCopy = false;   // another copy was running when this one loaded: it never holds up a session end
    bool mbLogoffRun = false;    // the logoff shredding is at work, from its tick to the countdown's end
    bool mbSessionEnded = false; // the session ends regardless: nothing more is asked or started
    bool mbSessionNoticeShown = false;
};

} // namespace mainwindow
