#include "frmOptions.h"

#include "ShredLevelPage.h"
#include "app/Help.h"
#include "app/SavedOptions.h"
#include "app/Settings.h"
#include "app/Shortcuts.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "common/UtilityCommon.h"
#include "engine/ReadBack.h"
#include "frmSelectDrive.h"
#include "platform/DroppedFiles.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "platform/Win32.h"
#include "ui/dialogs/BrowseForFolder.h"
#include "ui/messages/frmMessage.h"

#include <climits>
#include <optional>

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

namespace options {

namespace {

constexpr const char* kModule = "frmOptions";

// Each folder line carries the folder's bytes, whatever the display made of a name that is not valid UTF-8.
constexpr int kFolderRole = Qt::UserRole;

// QT_TRANSLATE_NOOP only marks the text for the translation tools; the lookup happens at tr() when
// the warning is shown.
const char* const kFolderWarning = QT_TRANSLATE_NOOP(
    "options::frmOptions", "WARNING!  You have selected a folder to be shredded at logoff.  Although the actual "
                           "folder will not be shredded, ALL FILES AND FOLDERS under it will be shredded!");

struct TabInfo
{
    const char* caption;
    const char* helpTopic;
};

// Indexed both by the Tab... constants and by the tab widget's own index, so the entries, the
// constants and the order of the addTab calls in the constructor have to agree.
const TabInfo kTabs[] = {
    {QT_TRANSLATE_NOOP("options::frmOptions", "Shred &Level"), "tabshredlevel.htm"},
    {QT_TRANSLATE_NOOP("options::frmOptions", "&Miscellaneous"), "tabmisc.htm"},
    {QT_TRANSLATE_NOOP("options::frmOptions", "&Password"), "tabpassword.htm"},
    {QT_TRANSLATE_NOOP("options::frmOptions", "Auto-Shred At Lo&goff"), "tabautoshred.htm"},
    {QT_TRANSLATE_NOOP("options::frmOptions", "S&ystem Options"), "tabsystemoptions.htm"},
};

// One check box of the system page together with the folder whose shortcut it stands for. `box`
// picks the slot in chkShortcut, so the table's order affects the layout and nothing else.
struct ShortcutInfo
{
    ShortcutBox box;
    // A reference, not a copy: the string it names has to outlive the table.
    const std::string& folder;
    const char* caption;
    const char* explanation;
};

// In the order the page shows them.
const ShortcutInfo kShortcuts[] = {
    {ShortcutStartup, app::kStartupFolder,
     QT_TRANSLATE_NOOP("options::frmOptions", "&Run Tarnwick At Start Up (Places Tarnwick in Start Up Group)"),
     QT_TRANSLATE_NOOP(
         "options::frmOptions",
         "Checking this will place Tarnwick in the Start Up Menu.   Each time you start Windows, Tarnwick will "
         "automatically run.")},
    {ShortcutQuickLaunch, app::kQuickLaunchFolder,
     QT_TRANSLATE_NOOP("options::frmOptions", "Create Tarnwick Icon In '&Quick Launch' Area"),
     QT_TRANSLATE_NOOP(
         "options::frmOptions",
         "Checking this will place a Tarnwick icon in what's called the 'Quick Launch' area on your taskbar, which is "
         "available in Windows98 (and Windows 95 w/Active Desktop).")},
    {ShortcutDesktop, app::kDesktopFolder,
     QT_TRANSLATE_NOOP("options::frmOptions", "Create Tarnwick &Desktop Shortcut"),
     QT_TRANSLATE_NOOP(
         "options::frmOptions",
         "Checking this will place a shortcut to Tarnwick on your desktop for quick access.  TIP:  With this, you can "
         "drag-n-drop right onto the desktop icon!")},
    {ShortcutStartMenu, app::kStartMenuFolder,
     QT_TRANSLATE_NOOP("options::frmOptions", "Create Tarnwick Icon In S&tart Menu"),
     QT_TRANSLATE_NOOP("options::frmOptions",
                       "Checking this will place a Tarnwick icon in your Start Menu for quick access.")},
    {ShortcutProgramsMenu, app::kProgramsMenuFolder,
     QT_TRANSLATE_NOOP("options::frmOptions", "Create Tarnwick Shortcut In Progr&am Menu"),
     QT_TRANSLATE_NOOP("options::frmOptions", "Checking this will place a Tarnwick icon in your 'Programs' menu.")},
    {ShortcutSendTo, app::kSendToFolder,
     QT_TRANSLATE_NOOP("options::frmOptions", "'&Send To Tarnwick' Menu Option (Used In Explorer, etc.)"),
     QT_TRANSLATE_NOOP(
         "options::frmOptions",
         "This allows you to send items to Tarnwick via the right-click menu in various places, such as Windows "
         "Explorer or Common Dialog Boxes.")},
};

// What a path looks like on screen; the bytes themselves ride along in the line's data.
QString Display(const std::string& path)
{
    // Bytes that are not valid UTF-8 turn into replacement characters here, so a folder's path
    // must be read from kFolderRole and not back from the text on screen.
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

QLabel* WrappedLabel(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// A registry text of "SOFTWARE\Tarnwick" or one of its keys; empty when it is missing.
std::string StoredText(const std::string& key, const std::string& name)
{
    app::RegValue value;
    if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, key, name, value))
        return {};
    return app::RegValueText(value);
}

// A stored whole number; a missing value, or one that is not a number, counts as 0.
int64_t StoredNumber(const std::string& key, const std::string& name, int64_t high)
{
    // Whatever is thrown while reading or converting ends as 0, so a damaged value reads as an
    // unticked box or an empty list and does not stop the dialog from loading.
    try {
        return app::TextToInteger(StoredText(key, name), 0, high);
    } catch (...) {
        return 0;
    }
}

bool StoredFlag(const std::string& name)
{
    // Exactly 1 counts as on; a stored 2 reads as off, like a missing value.
    return StoredNumber(app::kProductKey, name, INT32_MAX) == 1;
}

// The full path of the running program, which the shortcuts start.
std::string ProgramPath()
{
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator and cuts a long path silently, so a result that fills the whole
    // buffer may be incomplete and is treated as a failure.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return {};
    buffer.resize(static_cast<size_t>(length));
    // Keeps what follows the last slash and puts the Windows folder in front: "/a/b/prog" gives
    // that folder plus "prog". Nothing is inserted between the two, so the folder text has to
    // bring its own separator.
    return app::GetWindowsFolder() + buffer.substr(buffer.find_last_of('/') + 1);
}

} // namespace

frmOptions::frmOptions(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(tr("Tarnwick Options"));
    setModal(true);

    // The tab widget comes before the pages because each page builder uses it as the parent.
    tabOptions = new QTabWidget(this);
    pagShredLevel = new ShredLevelPage(tabOptions);
    tabOptions->addTab(pagShredLevel, tr(kTabs[TabShredLevel].caption));
    tabOptions->addTab(MiscellaneousPage(), tr(kTabs[TabMiscellaneous].caption));
    tabOptions->addTab(PasswordPage(), tr(kTabs[TabPassword].caption));
    tabOptions->addTab(AutoShredPage(), tr(kTabs[TabAutoShred].caption));
    tabOptions->addTab(SystemOptionsPage(), tr(kTabs[TabSystemOptions].caption));
    // A twip is 1/1440 inch, so 8700 of them are a little over six inches. The width is fixed
    // before the size hint is taken below, since the wrapped labels get their height from it.
    tabOptions->setFixedWidth(platform::TwipsToPixels(8700, this));

    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(tr("&Cancel"), this);
    // Buttons in a dialog are auto-default unless told otherwise and would take over Enter when
    // focused; with this off, Enter stays with OK.
    cmdCancel->setAutoDefault(false);
    cmdHelp = new QPushButton(tr("&Help"), this);
    cmdHelp->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {cmdOK, cmdCancel, cmdHelp}) {
        button->setMinimumWidth(platform::TwipsToPixels(1215, this));
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabOptions);
    layout->addLayout(buttons);
    // One size for every tab: the largest page decides.
    setFixedSize(sizeHint());

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);

    // Connected only after the pages are built: the builders create these controls, and adding the
    // first tab already emits currentChanged, which would otherwise reach the handler during
    // construction.
    connect(tabOptions, &QTabWidget::currentChanged, this, &frmOptions::tabOptions_Click);
    // clicked fires for the user's clicks and not for setChecked, so LoadOptions has to call the
    // two check box handlers itself after setting the boxes.
    connect(chkFreeDiskSpace, &QCheckBox::clicked, this, &frmOptions::chkFreeDiskSpace_Click);
    connect(chkUserDefined, &QCheckBox::clicked, this, &frmOptions::chkUserDefined_Click);
    connect(sldUpdateScreen, &QSlider::valueChanged, this, &frmOptions::sldUpdateScreen_Change);
    connect(cmdAddFolder, &QPushButton::clicked, this, &frmOptions::cmdAddFolder_Click);
    connect(cmdRemoveItem, &QPushButton::clicked, this, &frmOptions::cmdRemoveItem_Click);
    connect(cmdSelectDrives, &QPushButton::clicked, this, &frmOptions::cmdSelectDrives_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    // Cancel goes straight to reject and so skips SaveOptions; template commands that have already
    // written their list are not undone by it.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &frmOptions::cmdHelp_Click);
    connect(help, &QShortcut::activated, this, &frmOptions::cmdHelp_Click);
}

QWidget* frmOptions::MiscellaneousPage()
{
    auto* page = new QWidget(tabOptions);
    chkAutoShred =
        new QCheckBox(tr("Enable &Automatic Shredding (Shred files as soon as they're dropped or selected)"), page);
    chkShowDeletePrompt = new QCheckBox(tr("&Before Shredding, Show 'Ready To Shred' Prompt"), page);
    chkShowFinishedPrompt =
        new QCheckBox(tr("A&fter Shredding, Show 'Finished' Prompt (Error messages will always be shown)"), page);
    chkVerifyLastPass =
        new QCheckBox(tr("&Verify The Last Pass (Read it back from the drive before the file is deleted)"), page);
    chkTrimFreeSpace =
        new QCheckBox(tr("After Shredding Free Disk Space, &Trim It (Let the drive discard its free blocks)"), page);
    chkShredTraces =
        new QCheckBox(tr("Shred Each File's Thumbnails And Its Entries In The &Recent-Files Lists Too"), page);

    fraUpdateScreen = new QGroupBox(tr("Shredding Status Update Interval"), page);
    txtUpdateScreen = new QLineEdit(fraUpdateScreen);
    txtUpdateScreen->setReadOnly(true);
    txtUpdateScreen->setAlignment(Qt::AlignCenter);
    txtUpdateScreen->setFixedWidth(platform::TwipsToPixels(600, this));
    txtUpdateScreen->setFocusPolicy(Qt::NoFocus);
    sldUpdateScreen = new QSlider(Qt::Horizontal, fraUpdateScreen);
    sldUpdateScreen->setRange(1, 100);
    sldUpdateScreen->setPageStep(10);
    sldUpdateScreen->setTickPosition(QSlider::TicksBelow);
    sldUpdateScreen->setTickInterval(10);
    sldUpdateScreen->setAccessibleName(tr("Shredding Status Update Interval"));
    sldUpdateScreen->setAccessibleDescription(tr("The number of files shredded between two repaints of the list"));
    txtUpdateScreen->setAccessibleName(tr("Files Between Repaints"));
    auto* sentence = new QHBoxLayout;
    auto* lblUpdateScreen = new QLabel(tr("During Shredding, repaint list (&update status) every"), fraUpdateScreen);
    lblUpdateScreen->setBuddy(sldUpdateScreen);
    sentence->addWidget(lblUpdateScreen);
    sentence->addWidget(txtUpdateScreen);
    sentence->addWidget(new QLabel(tr("files."), fraUpdateScreen));
    sentence->addStretch();

    auto* slider = new QHBoxLayout;
    slider->addWidget(new QLabel(QStringLiteral("1"), fraUpdateScreen));
    slider->addWidget(sldUpdateScreen, 1);
    slider->addWidget(new QLabel(QStringLiteral("100"), fraUpdateScreen));

    auto* frame = new QVBoxLayout(fraUpdateScreen);
    frame->addLayout(sentence);
    frame->addLayout(slider);
    frame->addWidget(
        WrappedLabel(tr("Tip:  Set high for faster shredding.  Click 'Help' for more information."), fraUpdateScreen));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkAutoShred);
    layout->addWidget(chkShowDeletePrompt);
    layout->addWidget(chkShowFinishedPrompt);
    layout->addWidget(chkVerifyLastPass);
    layout->addWidget(chkTrimFreeSpace);
    layout->addWidget(chkShredTraces);
    layout->addSpacing(platform::TwipsToPixels(120, this));
    layout->addWidget(fraUpdateScreen);
    layout->addStretch();
    return page;
}

QWidget* frmOptions::PasswordPage()
{
    auto* page = new QWidget(tabOptions);
    // Both entries are made alike, and each is given the dialog's event filter, which selects its
    // text when it gains the focus.
    const auto entry = [page, this]() {
        auto* edit = new QLineEdit(page);
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42 }")); // "*"
        edit->setFixedWidth(platform::TwipsToPixels(3000, this));
        edit->installEventFilter(this);
        return edit;
    };
    txtPassword = entry();
    txtPasswordAgain = entry();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(WrappedLabel(tr("You may want to password-protect this program to keep people from running this "
                                      "program.  To do this, enter in a password below.  You will be prompted for this "
                                      "password the next time you run the program."),
                                   page));
    layout->addSpacing(platform::TwipsToPixels(240, this));
    auto* lblPassword = new QLabel(tr("&Enter Password:"), page);
    lblPassword->setBuddy(txtPassword);
    auto* lblPasswordAgain = new QLabel(tr("&Re-Enter Password:"), page);
    lblPasswordAgain->setBuddy(txtPasswordAgain);
    txtPasswordAgain->setAccessibleDescription(tr("The same password again, to be sure it was typed as meant"));
    layout->addWidget(lblPassword);
    layout->addWidget(txtPassword);
    layout->addWidget(lblPasswordAgain);
    layout->addWidget(txtPasswordAgain);
    layout->addStretch();
    return page;
}

QWidget* frmOptions::AutoShredPage()
{
    auto* page = new QWidget(tabOptions);
    chkRecycleBin = new QCheckBox(tr("Windows Recycle &Bin"), page);
    chkFreeDiskSpace = new QCheckBox(tr("&Free Disk Space"), page);
    cmdSelectDrives = new QPushButton(tr("&Select Drive(s)..."), page);
    cmdSelectDrives->setAutoDefault(false);
    // More than a display: this text is handed to the drive dialog as the current choice and saved
    // as the list of drives, so it must hold nothing but that list.
    lblDrives = new QLabel(page);
    lblDrives->setTextFormat(Qt::PlainText); // a stored text, never markup
    QFont bold = lblDrives->font();
    bold.setBold(true);
    lblDrives->setFont(bold);
    chkUserDefined = new QCheckBox(tr("&User-Defined Folders*"), page);

    lstUserDir = new QListWidget(page);
    // cmdRemoveItem_Click relies on this: it deletes the first selected line and takes it to be
    // the only one.
    lstUserDir->setSelectionMode(QAbstractItemView::SingleSelection);
    lstUserDir->setAcceptDrops(true);
    lstUserDir->viewport()->setAcceptDrops(true);
    // An item view receives its drag and drop events on the viewport, so the filter has to sit
    // there; on the list itself it would not see them.
    lstUserDir->viewport()->installEventFilter(this);
    lstUserDir->setFixedHeight(platform::TwipsToPixels(1300, this));
    cmdAddFolder = new QPushButton(tr("&Add Folder..."), page);
    cmdAddFolder->setAutoDefault(false);
    cmdRemoveItem = new QPushButton(tr("&Remove Item"), page);
    cmdRemoveItem->setAutoDefault(false);
    cmdSelectDrives->setAccessibleDescription(tr("Chooses the drives whose free space is shredded"));
    lblDrives->setAccessibleDescription(tr("The drives chosen"));
    lstUserDir->setAccessibleName(tr("User-Defined Folders"));
    lstUserDir->setAccessibleDescription(tr("Everything inside these folders is shredded when the session ends"));

    auto* freeSpace = new QHBoxLayout;
    freeSpace->addWidget(chkFreeDiskSpace);
    freeSpace->addWidget(cmdSelectDrives);
    freeSpace->addWidget(lblDrives, 1);

    auto* folderButtons = new QVBoxLayout;
    folderButtons->addWidget(cmdAddFolder);
    folderButtons->addWidget(cmdRemoveItem);
    folderButtons->addStretch();
    auto* folders = new QHBoxLayout;
    folders->addWidget(lstUserDir, 1);
    folders->addLayout(folderButtons);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        WrappedLabel(tr("Select The Following To Be Automatically Shredded When You Shut Down The Computer "
                        "(assuming you have Tarnwick running):"),
                     page, true));
    layout->addWidget(chkRecycleBin);
    layout->addLayout(freeSpace);
    layout->addWidget(chkUserDefined);
    layout->addLayout(folders);
    layout->addWidget(
        WrappedLabel(tr("Add Folders By Dragging And Dropping From Windows Explorer To The List Above."), page));
    layout->addWidget(WrappedLabel(tr("*Note:  While the user-defined folder itself won't be shredded, ALL files and "
                                      "folders under it will be."),
                                   page));
    layout->addStretch();
    return page;
}

QWidget* frmOptions::SystemOptionsPage()
{
    auto* page = new QWidget(tabOptions);
    auto* layout = new QVBoxLayout(page);
    for (const ShortcutInfo& shortcut : kShortcuts) {
        auto* box = new QCheckBox(tr(shortcut.caption), page);
        // Stored by the shortcut's constant and not by its place on the page, because LoadOptions
        // and SaveOptions look the boxes up by that constant.
        chkShortcut[static_cast<size_t>(shortcut.box)] = box;
        layout->addWidget(box);
        QLabel* explanation = WrappedLabel(tr(shortcut.explanation), page);
        // Gives assistive tools the same translated explanation that is shown under the box, so
        // the two cannot drift apart.
        box->setAccessibleDescription(explanation->text());
        explanation->setContentsMargins(platform::TwipsToPixels(300, this), 0, 0, 0);
        layout->addWidget(explanation);
    }
    layout->addStretch();
    layout->addWidget(WrappedLabel(
        tr("('Install' an option by selecting it.  'Uninstall' an option by deselecting it.)"), page, true));
    return page;
}

void frmOptions::showEvent(QShowEvent* event)
{
    // Loads on the first show only. LoadOptions appends the stored folders to the list, so a
    // second run after hiding and showing again would list them twice and discard edits. The flag
    // is set before loading, so a failed load is not repeated either.
    if (!mShown) {
        mShown = true;
        Form_Load();
    }
    QDialog::showEvent(event);
    platform::CentreWithoutOwner(this);
}

void frmOptions::Form_Load()
{
    try {
        // Set by hand because setCurrentIndex emits nothing when that tab is already the current
        // one, and the topic would then stay unset.
        HelpTopic = kTabs[TabShredLevel].helpTopic;
        tabOptions->setCurrentIndex(TabShredLevel);
        LoadOptions();
    } catch (...) {
        app::ReportCurrentError(kModule, "FormLoad");
    }
}

void frmOptions::LoadOptions()
{
    try {
        chkShowDeletePrompt->setChecked(app::ShowDeletePrompt == 1);
        chkShowFinishedPrompt->setChecked(app::ShowFinishedPrompt == 1);
        chkAutoShred->setChecked(app::AutoShred == 1);
        chkVerifyLastPass->setChecked(engine::VerifyLastPass);
        chkTrimFreeSpace->setChecked(app::TrimFreeSpace == 1);
        chkShredTraces->setChecked(app::ShredTraces == 1);
        sldUpdateScreen->setValue(app::UpdateScreen);
        sldUpdateScreen_Change(sldUpdateScreen->value());
    } catch (...) {
    }
    try {
        // The stored verifier cannot be shown; the placeholder stands for it and keeps it when saved as it is.
        const QString shown = app::Password.empty() ? QString() : QString::fromStdString(app::kPasswordPlaceholder);
        txtPassword->setText(shown);
        txtPasswordAgain->setText(shown);
    } catch (...) {
    }
    try {
        // The Recycle Bin is the desktop's Trash here, which logoff shredding empties on every system, so its box
        // stays open to change.
        chkRecycleBin->setChecked(StoredFlag("AutoShredRecycleBin"));
        chkUserDefined->setChecked(StoredFlag("AutoShredUserDefined"));
        chkFreeDiskSpace->setChecked(StoredFlag("AutoShredFreeDiskSpace"));
        lblDrives->setText(Display(StoredText(app::kProductKey, "AutoShredFreeDiskSpaceDrives")));
    } catch (...) {
    }
    try {
        for (const ShortcutInfo& shortcut : kShortcuts)
            chkShortcut[static_cast<size_t>(shortcut.box)]->setChecked(
                app::ShortcutExists(shortcut.folder, app::ProductName));
    } catch (...) {
    }
    try {
        const int64_t count = StoredNumber(app::kUserFoldersKey, "", INT16_MAX);
        for (int64_t number = 1; number <= count; ++number) {
            app::RegValue value;
            if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey, std::to_string(number), value))
                continue;
            const std::string folder = app::RegValueText(value);
            auto* item = new QListWidgetItem(Display(folder), lstUserDir);
            item->setData(kFolderRole, QByteArray::fromStdString(folder));
        }
    } catch (...) {
    }
    try {
        EnableRemoveFolderButton();
        pagShredLevel->LoadTemplates();
        chkUserDefined_Click();
        chkFreeDiskSpace_Click();
    } catch (...) {
    }
}

void frmOptions::tabOptions_Click(int index)
{
    // Qt reports -1 when no tab is current; the test keeps that from being used as an array index.
    if (index >= 0 && index < static_cast<int>(std::size(kTabs)))
        HelpTopic = kTabs[index].helpTopic;
}

void frmOptions::chkFreeDiskSpace_Click()
{
    cmdSelectDrives->setEnabled(chkFreeDiskSpace->isChecked());
}

void frmOptions::chkUserDefined_Click()
{
    const bool on = chkUserDefined->isChecked();
    lstUserDir->setEnabled(on);
    cmdAddFolder->setEnabled(on);
    cmdRemoveItem->setEnabled(on);
    // The line above enabled the button along with the rest; this takes it back when the list is
    // empty. With the box ticked and no folders, the list and Add are usable but Remove is not.
    if (on)
        EnableRemoveFolderButton();
}

void frmOptions::EnableRemoveFolderButton()
{
    // Looks at the list alone and not at the tick box, so chkUserDefined_Click calls it only while
    // the box is ticked.
    cmdRemoveItem->setEnabled(lstUserDir->count() > 0);
}

void frmOptions::sldUpdateScreen_Change(int value)
{
    // Not just for show: SaveOptions reads the interval from this text.
    txtUpdateScreen->setText(QString::number(value));
}

std::vector<std::string> frmOptions::UserFolders() const
{
    std::vector<std::string> folders;
    // Goes from top to bottom, so the folders are saved in the order shown, as the original bytes
    // and not the displayed text.
    for (int row = 0; row < lstUserDir->count(); ++row)
        folders.push_back(lstUserDir->item(row)->data(kFolderRole).toByteArray().toStdString());
    return folders;
}

void frmOptions::AddUserFolder(const std::string& folder)
{
    auto* item = new QListWidgetItem(Display(folder), lstUserDir);
    item->setData(kFolderRole, QByteArray::fromStdString(folder));
    // A notice and not a question: the folder is already in the list, and nothing here depends on
    // an answer.
    messages::ShowSuppressibleMessage(this, 3, tr(kFolderWarning).toStdString());
}

void frmOptions::cmdAddFolder_Click()
{
    try {
        const std::string folder = dialogs::BrowseForFolder(this, tr("Select A Folder").toStdString());
        // The warning speaks of a folder chosen: after Cancel there is none, and nothing to warn about.
        if (!folder.empty())
            AddUserFolder(folder);
        // The first folder added is what makes Remove usable.
        EnableRemoveFolderButton();
    } catch (...) {
        app::ReportCurrentError(kModule, "cmdAddFolder_Click");
    }
}

void frmOptions::cmdRemoveItem_Click()
{
    if (lstUserDir->count() == 0)
        return;
    const QList<QListWidgetItem*> selected = lstUserDir->selectedItems();
    if (selected.isEmpty()) {
        platform::MessageBoxA(tr("Select A Folder First"), app::ProgramTitle(),
                              platform::MB_OK | platform::MB_ICONINFORMATION);
    } else {
        // Deleting a QListWidgetItem also takes it out of its list, so no takeItem call is needed.
        delete selected.front();
    }
    EnableRemoveFolderButton();
}

void frmOptions::lstUserDir_OLEDragDrop(const std::vector<std::string>& paths)
{
    try {
        if (paths.empty())
            return;
        // The message does not end the drop: of two folders A and B, A is still examined and
        // added, and B is ignored.
        if (paths.size() > 1)
            platform::MessageBoxA(tr("You May Only Drop One At A Time"), app::ProgramTitle(),
                                  platform::MB_OK | platform::MB_ICONINFORMATION);
        // A link to a folder is not a folder: what is shredded at logoff is walked without following links.
        const std::string& path = paths.front();
        if (platform::LStatA(path).kind == platform::FileKind::Directory)
            AddUserFolder(path);
        else
            platform::MessageBoxA(tr("Only Folders Can Be Dropped Here"), app::ProgramTitle(),
                                  platform::MB_OK | platform::MB_ICONSTOP);
        EnableRemoveFolderButton();
    } catch (...) {
        app::ReportCurrentError(kModule, "lstUserDir_OLEDragDrop");
    }
}

void frmOptions::cmdSelectDrives_Click()
{
    frmSelectDrive dialog(this);
    // Set before exec, as is the current choice, so the dialog opens with them in place.
    dialog.mbMultiSelect = true;
    dialog.msDriveSelected = Utf8(lblDrives->text());
    dialog.exec();
    // The result of exec is not consulted; the label takes whatever msDriveSelected holds once the
    // dialog has closed.
    lblDrives->setText(Display(dialog.msDriveSelected));
}

// Compares the entries exactly, so "abc" and "Abc" are refused. False keeps the options dialog
// open with both entries untouched, since cmdOK_Click then does not go on to save.
bool frmOptions::ValidatePasswords()
{
    // An empty first entry means no password, whatever the second holds.
    if (!txtPassword->text().isEmpty() && txtPassword->text() != txtPasswordAgain->text()) {
        platform::MessageBoxA(tr("Passwords Must Be Identical!\n"), tr("Options"),
                              platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    return true;
}

bool frmOptions::SaveOptions()
{
    try {
        const auto ticked = [this](ShortcutBox box) { return chkShortcut[static_cast<size_t>(box)]->isChecked(); };
        app::OptionChoices choices;
        choices.showDeletePrompt = chkShowDeletePrompt->isChecked();
        choices.showFinishedPrompt = chkShowFinishedPrompt->isChecked();
        choices.autoShred = chkAutoShred->isChecked();
        choices.verifyLastPass = chkVerifyLastPass->isChecked();
        choices.trimFreeSpace = chkTrimFreeSpace->isChecked();
        choices.shredTraces = chkShredTraces->isChecked();
        choices.updateScreen = Utf8(txtUpdateScreen->text());
        choices.passwordEntry = Utf8(txtPassword->text());
        choices.freeDiskSpace = chkFreeDiskSpace->isChecked();
        choices.freeDiskSpaceDrives = Utf8(lblDrives->text());
        choices.recycleBin = chkRecycleBin->isChecked();
        choices.userDefined = chkUserDefined->isChecked();
        choices.selectedTemplate = pagShredLevel->SelectedTemplateNumber();
        choices.desktopShortcut = ticked(ShortcutDesktop);
        choices.programsMenuShortcut = ticked(ShortcutProgramsMenu);
        choices.startupShortcut = ticked(ShortcutStartup);
        choices.startMenuShortcut = ticked(ShortcutStartMenu);
        choices.sendToShortcut = ticked(ShortcutSendTo);
        choices.quickLaunchShortcut = ticked(ShortcutQuickLaunch);
        choices.program = ProgramPath();
        choices.userFolders = UserFolders();
        if (!app::SaveOptions(choices)) {
            platform::MessageBoxA(tr("Couldn't Create User-Defined Registry Entry"), app::ProgramTitle(),
                                  platform::MB_OK | platform::MB_ICONSTOP);
            return false;
        }
        pagShredLevel->UpdateTemplatesInRegistry();
        return true;
    } catch (...) {
        app::ReportCurrentError(kModule, "SaveOptions");
        return false;
    }
}

void frmOptions::cmdOK_Click()
{
    // The order matters: the short-circuit means that differing passwords stop the save before
    // anything is written.
    if (ValidatePasswords() && SaveOptions())
        accept();
}

void frmOptions::cmdHelp_Click()
{
    try {
        // HelpTopic follows the current tab, so the button and F1 both open the page for what is
        // on screen.
        app::ShowHelpTopic(HelpTopic);
    } catch (...) {
    }
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Returns false below, so the entry still handles the focus event itself; only the selection
    // is added.
    if ((watched == txtPassword || watched == txtPasswordAgain) && event->type() == QEvent::FocusIn) {
        // Selected after the focus has settled, so that a click into the entry does not undo it.
        auto* entry = static_cast<QLineEdit*>(watched);
        // The entry is also the timer's context object, so the call is dropped if the entry is
        // destroyed before it runs.
        QTimer::singleShot(0, entry, &QLineEdit::selectAll);
        return false;
    }
    // The password entries install this filter before AutoShredPage has created the list, so
    // events can arrive here while lstUserDir is still null.
    if (lstUserDir != nullptr && watched == lstUserDir->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so the one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Accepted only when the data holds files and the source allows copying, since the
            // drop merely notes a path; a source offering nothing but a move is turned down.
            if (platform::DroppedFiles(drag->mimeData()) && (drag->possibleActions() & Qt::CopyAction) != 0) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            // True keeps the event from the list's own drag handling, which could otherwise
            // overrule the decision made here.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::optional<std::vector<std::string>> paths = platform::DroppedFiles(drop->mimeData());
            // The same two conditions as while dragging, tested again on the drop's own data;
            // setting IgnoreAction tells the source that nothing was taken.
            if (!paths || (drop->possibleActions() & Qt::CopyAction) == 0) {
                drop->setDropAction(Qt::IgnoreAction);
                drop->ignore();
                return true;
            }
            // Reporting a copy tells the source that its folder stays where it is, so it has no
            // reason to remove the original.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The shell waits for the drop to end: the boxes come once it has.
            QTimer::singleShot(0, this, [this, folders = *paths] { lstUserDir_OLEDragDrop(folders); });
            return true;
        }
        default:
            break;
        }
    }
    // Events not dealt with above, including the other viewport events, go to the base class so
    // that the controls behave as usual.
    return QDialog::eventFilter(watched, event);
}

} // namespace options
