// The "Shred Level" page of the options dialog: the stored templates in their order, the description of the one
// selected, and the commands that make, edit, delete, export and import templates. Every command writes the
// template list at once; the page's own selection becomes the default template only when the dialog saves it.
// A stored record that cannot be read keeps its place in the list under a name of its own, so a list position is
// always the template's number; such a template can be deleted or exported but never becomes the default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace options {

class ShredLevelPage final : public QWidget
{
    Q_OBJECT

public:
    explicit ShredLevelPage(QWidget* parent = nullptr);

    // Fills the list from the registry and selects the default template (the settings' SelectedTemplate): the
    // first readable template when that number is 0, beyond the list or unreadable, and then the number in memory
    // becomes that one's (the registry keeps its value until the options are saved). With no readable template it
    // says so and the number in memory is 0.
    void LoadTemplates();
    // Rewrites the stored list in list order when TemplatesChanged is set, then clears it. When the list cannot be
    // written it says so and TemplatesChanged stays set, so saving the options tries again.
    void UpdateTemplatesInRegistry();
    // "Edit...", "Delete" and "Export..." are enabled exactly when the list is not empty.
    void EnableTemplateButtons();
    // The default template number for the options to store as "SelectedTemplate": the selected position when it is a
    // readable template, otherwise the default as it stands (0 when the list holds no readable template).
    int16_t SelectedTemplateNumber() const;

    // Writes the record and CR LF to a file the user names, and says so; true also when the user cancels or
    // declines to replace an existing file. False after a reported error.
    bool ExportTemplate(const std::string& record);
    // Appends the template in a file the user picks; true when one was added or the user cancelled, false when the
    // file was refused ("Invalid Template") or an error was reported. Nothing is stored unless the whole record
    // is there. `imported`, when given, receives the position the template was stored at (0 for none).
    bool ImportTemplate(int16_t* imported = nullptr);

    // `result` := `source` without the entry at `index`; 1-based arrays (element 0 unused). A source with fewer than
    // two entries leaves `result` untouched.
    static void RemoveItemFromArray(int16_t index, const std::vector<std::string>& source,
                                    std::vector<std::string>& result);

    // Page state.
    std::vector<std::string> TemplateRecords; // 1-based, in stored order
    std::vector<bool> TemplateReadable;       // 1-based: whether the record at that position parses
    bool TemplatesChanged = false;            // set by the commands that change the stored list
    bool SuppressTemplateClick = false;       // set while a deletion has the list and the records out of step

    // Controls.
    QLabel* lblTemplate = nullptr;
    QComboBox* cboTemplate = nullptr;
    QLabel* lblTemplateDesc = nullptr;
    QPlainTextEdit* txtTemplateDesc = nullptr;
    QGroupBox* fraTemplateOptions = nullptr;
    QPushButton* cmdNewTemplate = nullptr;
    QPushButton* cmdEditTemplate = nullptr;
    QPushButton* cmdDeleteTemplate = nullptr;
    QPushButton* cmdImportTemplate = nullptr;
    QPushButton* cmdExportTemplate = nullptr;

private:
    void cboTemplate_Click(int index);
    void cmdNewTemplate_Click();
    void cmdEditTemplate_Click();
    // Selects the template at `position` once the wizard has saved it; nothing for 0 or an unreadable one.
    void SelectTemplate(int16_t position);
    void cmdDeleteTemplate_Click();
    void cmdImportTemplate_Click();
    void cmdExportTemplate_Click();
    // The 1-based selected position, 0 when nothing is selected.
    int16_t SelectedPosition() const;
    bool IsReadable(int16_t position) const;
    // The first readable position, 0 when there is none.
    int16_t FirstReadable() const;
};

} // namespace options
