// The options dialog: the templates, the prompts and automatic shredding, the repaint interval, the password, what
// is shredded at logoff and the program's shortcuts, on five tabs. Nothing is written while the user edits (the
// template commands excepted, which write at once); OK writes every setting, reloads them into memory and brings
// the shortcuts in line; Cancel writes nothing. The stored password is never shown: while one is set both entries
// hold a placeholder that keeps it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;

namespace options {

class ShredLevelPage;

// The tabs in their order.
enum OptionsTab
{
    TabShredLevel = 0,
    TabMiscellaneous = 1,
    TabPassword = 2,
    TabAutoShred = 3,
    TabSystemOptions = 4,
};

// The System Options boxes by index.
enum ShortcutBox
{
    ShortcutStartup = 0,
    ShortcutDesktop = 1,
    ShortcutStartMenu = 2,
    ShortcutProgramsMenu = 3,
    ShortcutSendTo = 4,
    ShortcutQuickLaunch = 5,
};

class frmOptions final : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptions(QWidget* owner = nullptr);

    // The help page of the tab on show.
    std::string HelpTopic = "tabshredlevel.htm";

    // Fills every control from the settings, the registry and the shortcuts; each step on its own.
    void LoadOptions();
    // Writes every setting in its order, reloads them, brings the shortcuts in line and rewrites the folder list and
    // the templates. True when everything was written; false after a message or an error report.
    bool SaveOptions();
    // False, after saying so, when a password was entered that the second entry does not repeat.
    bool ValidatePasswords();
    // "&Remove Item" is enabled exactly when the folder list is not empty.
    void EnableRemoveFolderButton();
    // The folder list takes one dropped folder (the first, when several come); a file is refused.
    void lstUserDir_OLEDragDrop(const std::vector<std::string>& paths);

    QTabWidget* tabOptions = nullptr;

    // Shred Level.
    ShredLevelPage* pagShredLevel = nullptr;

    // Miscellaneous.
    QCheckBox* chkAutoShred = nullptr;
    QCheckBox* chkShowDeletePrompt = nullptr;
    QCheckBox* chkShowFinishedPrompt = nullptr;
    QCheckBox* chkVerifyLastPass = nullptr;
    QCheckBox* chkTrimFreeSpace = nullptr;
    QCheckBox* chkShredTraces = nullptr;
    QGroupBox* fraUpdateScreen = nullptr;
    QLineEdit* txtUpdateScreen = nullptr; // read-only: the slider's number
    QSlider* sldUpdateScreen = nullptr;

    // Password.
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtPasswordAgain = nullptr;

    // Auto-Shred At Logoff.
    QCheckBox* chkRecycleBin = nullptr;
    QCheckBox* chkFreeDiskSpace = nullptr;
    QPushButton* cmdSelectDrives = nullptr;
    QLabel* lblDrives = nullptr; // the drive letters, run together
    QCheckBox* chkUserDefined = nullptr;
    QListWidget* lstUserDir = nullptr; // one folder a line; each line keeps the folder's own bytes
    QPushButton* cmdAddFolder = nullptr;
    QPushButton* cmdRemoveItem = nullptr;

    // System Options, by ShortcutBox index.
    std::array<QCheckBox*, 6> chkShortcut = {};

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    // The folders of the list, in list order, as the filesystem names them.
    std::vector<std::string> UserFolders() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* MiscellaneousPage();
    QWidget* PasswordPage();
    QWidget* AutoShredPage();
    QWidget* SystemOptionsPage();

    void Form_Load();
    void tabOptions_Click(int index);
    void chkFreeDiskSpace_Click();
    void chkUserDefined_Click();
    void sldUpdateScreen_Change(int value);
    void cmdAddFolder_Click();
    void cmdRemoveItem_Click();
    void cmdSelectDrives_Click();
    void cmdOK_Click();
    void cmdHelp_Click();
    void AddUserFolder(const std::string& folder);

    bool mShown = false;
};

} // namespace options
