// The template wizard: five steps that build a shredding template (how many overwrites, the byte each pass writes
// or random bytes, whether the file is cut to zero bytes, a name and a description, then a summary) and store it in
// the template list. An edit that keeps the template's name replaces it; any other save appends a new template.
// Nothing is stored before "Finish", and there is no way back to an earlier step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTreeWidget;

namespace options {

// The name shown for the byte values 0 to 32 in the character list ("NUL" ... "SPACE"); empty for any other value.
std::string ControlCharName(int value);

class frmTemplateWizard final : public QDialog
{
    Q_OBJECT

public:
    explicit frmTemplateWizard(QWidget* owner = nullptr);

    // Set by the caller before the wizard is shown.
    // In: 0 for a new template, otherwise the number and the record of the template to edit. Out, once the wizard
    // has saved: the number and the record of the template written.
    int16_t mnTemplateNumber = 0;
    std::string msTemplateData;

    // Fills the controls from the members above; runs once, when the wizard is first shown.
    void Form_Load();

    // Shows one step's page; `pass` (1-based) matters for step 2 only. Step 5 builds the summary and makes
    // "Finish" the only way on.
    void ShowStep(int16_t step, int16_t pass);
    // Whether the wizard may leave this step; it asks or explains when it may not.
    bool ValidateStep(int16_t step);
    // The 257 rows of the character list: the byte values 0 to 255, then the random row.
    void FillCharacterList();
    // The code of the selected row: "0000" to "0255", "????" for the random row, empty when none is selected.
    std::string GetSelectedCharCode() const;
    // Selects the row of the edited template's code for this pass, or row 1 when it has no such pass.
    void SetListViewChar(int16_t pass);
    void BuildSummary();
    // Builds the record and stores it; true when it was written. Errors are reported.
    bool SaveTemplate(bool isNew);

    // Wizard state.
    bool IsNewTemplate = true;
    std::string LoadedName;             // for an edit, the stored name
    int16_t CurrentStep = 1;            // 1 to 5
    int16_t CurrentPass = 0;            // the pass on show in step 2
    int16_t PassCount = 0;              // the overwrites taken from step 1
    std::vector<std::string> PassCodes; // 1-based: element 0 is unused

    // Controls. The pages are 1-based.
    std::array<QGroupBox*, 6> fraStep = {};
    QLineEdit* txtOverwrites = nullptr;
    QLineEdit* txtPass = nullptr;
    QLineEdit* txtPassTotal = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QCheckBox* chkTruncate = nullptr;
    QLineEdit* txtRename = nullptr;
    QLineEdit* txtTemplateName = nullptr;
    QPlainTextEdit* txtTemplateDesc = nullptr;
    QPlainTextEdit* txtSummary = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdFinish = nullptr;

public slots:
    // Escape and "Cancel" ask first; only Yes closes the wizard.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* BuildPage(int16_t step, const QString& caption);
    void cmdNext_Click();
    void cmdFinish_Click();
    void cmdHelp_Click();
    // The name and description as they go into the record, before trimming: the edited template's own bytes while
    // the box still shows them unchanged, otherwise the box's text (line breaks as carriage return and line feed).
    std::string NameForRecord() const;
    std::string DescriptionForRecord() const;
    // A row of the list stays selected whatever the mouse or keyboard does.
    void KeepRowSelected();

    std::string mLoadedDescription;
    QString mShownName; // the edited template's name and description as their boxes first showed them
    QString mShownDescription;
    bool mLoaded = false;
};

} // namespace options
