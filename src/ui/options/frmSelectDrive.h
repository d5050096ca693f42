// The drive selection dialog: one drive from a drop-down of the drive table's entries, or several drives ticked in a
// list. Before a drive of a doubtful type (undetermined, no root folder, CD-ROM, RAM disk) is chosen it asks whether
// the user is sure; such a type is a question, never a refusal.
#pragma once

#include <string>

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace options {

class frmSelectDrive final : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelectDrive(QWidget* owner = nullptr);

    // Set by the caller before the dialog is shown, read back after it closed.
    bool mbMultiSelect = false; // true: several drives, ticked in a list
    // One drive: out only, the chosen drive's entry ("c: [LABEL]"), empty after Cancel. Several drives: in, the
    // letters already chosen ("CE", order and case free); out, the first character of every ticked entry in list
    // order ("ce"), unchanged after Cancel.
    std::string msDriveSelected;

    bool IsLoaded = false; // true once loading has finished; ticks made before then ask nothing

    QLabel* picDrive = nullptr;
    QLabel* lblSelect = nullptr;
    QComboBox* drvDrive = nullptr;    // one drive: the drive table's entries in letter order
    QListWidget* lstDrives = nullptr; // several drives: the same entries, each with a check box
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    // Ticks the entry of every letter in `letters`.
    void CheckDrives(const std::string& letters);
    // Ticks every entry whose first character is `letter`, compared without regard to case.
    void CheckDrive(char letter);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void lstDrives_ItemCheck(QListWidgetItem* item);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

    bool mShown = false;
};

} // namespace options
