#include "frmTemplateWizard.h"

#include "TemplateStore.h"
#include "app/Help.h"
#include "app/Utility.h"
#include "common/ErrorReport.h"
#include "engine/Template.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "platform/Win32.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace options {

namespace {

// Rows are counted from 1 here while the tree counts from 0, so byte value v is row v + 1 at tree
// index v, and the random row is at tree index 256.
constexpr int kRandomRow = 257; // rows 1 to 256 are the byte values 0 to 255
constexpr const char* kCrLf = "\r\n";

// The length is passed along, so a zero byte inside the record does not end the text. Bytes that
// are not valid UTF-8 do not survive the conversion, so the result cannot always be turned back
// into the same bytes; NameForRecord and DescriptionForRecord allow for that.
QString Text(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Bytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

// A text box gives its line breaks as "\n"; the record keeps them as carriage return and line feed.
std::string WithCrLf(const QString& text)
{
    std::string bytes = Bytes(text);
    // The result grows by one byte per line break: "a\nb" has three bytes and becomes four. Going
    // byte by byte is sound in UTF-8, since no byte of a multi-byte character equals '\n'.
    std::string result;
    result.reserve(bytes.size());
    for (const char c : bytes) {
        if (c == '\n')
            result += kCrLf;
        else
            result += c;
    }
    return result;
}

QLabel* WrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// What the "ASCII (Char)" column shows for a byte value: the names of the control characters and the space, "Del",
// and otherwise the character itself (bytes from 160 up as in ISO 8859-1; 128 to 159 are control characters there
// and show nothing).
QString CharacterOf(int value)
{
    // ControlCharName covers exactly 0 to 32, so this limit and the one there must change
    // together.
    if (value <= 32)
        return QString::fromLatin1(ControlCharName(value));
    // A free function has no tr(), so the class name is given as the context; the text is then
    // looked up together with the wizard's other texts.
    if (value == 127)
        return QCoreApplication::translate("options::frmTemplateWizard", "Del");
    if (value >= 128 && value < 160)
        return QString();
    // The first 256 Unicode code points match ISO 8859-1, so the byte value can serve directly as
    // the character: 65 gives "A".
    return QString(QChar(static_cast<char16_t>(value)));
}

// The two alternating patterns are 85, which is 01010101, and 170, which is 10101010.
QString CommentOf(int value)
{
    switch (value) {
    case 0:
        return QCoreApplication::translate("options::frmTemplateWizard", "All Bits 'OFF'");
    case 85:
    case 170:
        return QCoreApplication::translate("options::frmTemplateWizard", "Alternating Bits");
    case 255:
        return QCoreApplication::translate("options::frmTemplateWizard", "All Bits 'ON'");
    default:
        return QString();
    }
}

// The overwrite count typed on step 1, or the rename count of step 3: a whole number from 0 to 999, blanks around
// it allowed; -1 for anything else.
int CountOf(const std::string& entry)
{
    // Trimming comes before the length test, so "7 " counts as 7, while a blank inside the number,
    // as in "1 2", fails the digit test below.
    const std::string text = TrimSpaces(entry);
    // At most three digits keep the result at 999 or less, so the sum below cannot overflow and
    // callers may narrow it to int16_t. An empty entry gives -1 as well, which step 1 has to tell
    // apart from a wrong one by itself.
    if (text.empty() || text.size() > 3)
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        // For "042" the value goes 0, 4, 42; leading zeros do no harm.
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// The table has 33 entries and the value is its index, so 10 gives "LF" and 32 gives "SPACE". The
// range test keeps the index inside the table.
std::string ControlCharName(int value)
{
    static const char* const names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SPACE"};
    if (value < 0 || value > 32)
        return std::string();
    return names[value];
}

// Builds the whole dialog up front, so later code can read or fill a control on a page that is not
// on show. The values set here are the defaults of a new template: 4 overwrites, 2 renames and
// truncation on. Form_Load replaces them when an existing record can be parsed.
frmTemplateWizard::frmTemplateWizard(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(tr("Shredding Template Wizard"));
    setModal(true);
    // Sizes are given in twips, 1440 to the inch, so 8100 by 6300 is 5.625 by 4.375 inches.
    setFixedSize(platform::TwipsToSize(8100, 6300, this));

    auto* layout = new QVBoxLayout(this);

    // Step 1.
    QGroupBox* page = BuildPage(1, tr("Step 1 - Welcome / Select The Number Of Overwrites"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(
        WrappedLabel(tr("Welcome to the Shredding Template Wizard!  This Wizard will take you through the steps "
                        "necessary to build a custom Shredding Template.  Simply answer the questions on each "
                        "screen, and click the 'Next' button when you're ready to continue."),
                     page));
    pageLayout->addSpacing(platform::TwipsToPixels(240, this));
    pageLayout->addWidget(WrappedLabel(tr("Enter the total number of times you want to overwrite the "
                                          "file.  Then, click 'Next' to define how you want each "
                                          "overwrite to be made."),
                                       page));
    auto* countRow = new QHBoxLayout();
    auto* lblOverwrites = new QLabel(tr("Number Of &Overwrites:"), page);
    countRow->addWidget(lblOverwrites);
    txtOverwrites = new QLineEdit(QStringLiteral("4"), page);
    lblOverwrites->setBuddy(txtOverwrites);
    txtOverwrites->setMaxLength(3);
    txtOverwrites->setFixedWidth(platform::TwipsToPixels(735, this));
    countRow->addWidget(txtOverwrites);
    countRow->addStretch();
    pageLayout->addLayout(countRow);
    pageLayout->addStretch();

    // Step 2.
    page = BuildPage(2, tr("Step 2 - Select The Overwrite Character For Each Pass"));
    pageLayout = new QVBoxLayout(page);
    auto* passRow = new QHBoxLayout();
    passRow->addWidget(new QLabel(tr("On Pass"), page));
    txtPass = new QLineEdit(page);
    txtPass->setReadOnly(true);
    txtPass->setFixedWidth(platform::TwipsToPixels(600, this));
    passRow->addWidget(txtPass);
    passRow->addWidget(new QLabel(tr("of"), page));
    txtPassTotal = new QLineEdit(page);
    txtPassTotal->setReadOnly(true);
    txtPassTotal->setFixedWidth(platform::TwipsToPixels(600, this));
    passRow->addWidget(txtPassTotal);
    auto* lblCharacter = new QLabel(tr(", overwrite the file with the following ch&aracter:"), page);
    passRow->addWidget(lblCharacter);
    txtPass->setAccessibleName(tr("On Pass"));
    txtPassTotal->setAccessibleName(tr("Of Passes"));
    passRow->addStretch();
    pageLayout->addLayout(passRow);
    ListView1 = new QTreeWidget(page);
    ListView1->setColumnCount(5);
    ListView1->setHeaderLabels({tr("Binary"), tr("Decimal"), tr("Hex"), tr("ASCII (Char)"), tr("Comments")});
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->header()->setSectionsMovable(false);
    const int widths[] = {1200, 900, 700, 1300, 2200};
    for (int column = 0; column < 5; ++column)
        ListView1->setColumnWidth(column, platform::TwipsToPixels(widths[column], this));
    pageLayout->addWidget(ListView1);
    lblCharacter->setBuddy(ListView1);
    ListView1->setAccessibleName(tr("Overwrite Character"));
    ListView1->setAccessibleDescription(tr("The byte this pass writes over the whole file, or random bytes"));
    // Connected while the list is still empty; KeepRowSelected returns at once in that case, so
    // clearing and filling the list do not disturb it.
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &frmTemplateWizard::KeepRowSelected);

    // Step 3. Renaming obscures the name before the file or folder is removed.
    page = BuildPage(3, tr("Step 3 - Other Options"));
    pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(new QLabel(tr("Enter/Select the applicable options:"), page));
    chkTruncate = new QCheckBox(tr("&Truncate Files To Zero Bytes After Overwrite"), page);
    chkTruncate->setChecked(true);
    pageLayout->addWidget(chkTruncate);
    auto* renameRow = new QHBoxLayout();
    auto* lblRename = new QLabel(tr("&Rename File/Folder"), page);
    renameRow->addWidget(lblRename);
    txtRename = new QLineEdit(QStringLiteral("2"), page);
    lblRename->setBuddy(txtRename);
    txtRename->setAccessibleName(tr("Rename File/Folder Time(s) Before Shredding"));
    txtRename->setMaxLength(3);
    txtRename->setFixedWidth(platform::TwipsToPixels(600, this));
    renameRow->addWidget(txtRename);
    renameRow->addWidget(new QLabel(tr("Time(s) Before Shredding*"), page));
    renameRow->addStretch();
    pageLayout->addLayout(renameRow);
    pageLayout->addStretch();
    pageLayout->addWidget(WrappedLabel(tr("* Each time the name is replaced by random letters, the last "
                                          "time by a single one, so that the folder no longer holds the "
                                          "old name once the file or folder is gone."),
                                       page));

    // Step 4.
    page = BuildPage(4, tr("Step 4 - Name And Description"));
    pageLayout = new QVBoxLayout(page);
    QLabel* lblTemplateName = WrappedLabel(tr("Enter a name for this te&mplate (Example: \"Company Standard\")"), page);
    pageLayout->addWidget(lblTemplateName);
    txtTemplateName = new QLineEdit(page);
    lblTemplateName->setBuddy(txtTemplateName);
    txtTemplateName->setAccessibleName(tr("Template Name"));
    txtTemplateName->setMaxLength(999);
    pageLayout->addWidget(txtTemplateName);
    QLabel* lblTemplateDesc = WrappedLabel(tr("Enter a &description for this template (Example: \"Data "
                                              "Removal Standard Used By Our Company\"):"),
                                           page);
    pageLayout->addWidget(lblTemplateDesc);
    txtTemplateDesc = new QPlainTextEdit(page);
    lblTemplateDesc->setBuddy(txtTemplateDesc);
    txtTemplateDesc->setAccessibleName(tr("Template Description"));
    txtTemplateDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pageLayout->addWidget(txtTemplateDesc);

    // Step 5.
    page = BuildPage(5, tr("Step 5 - Summary"));
    pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(WrappedLabel(tr("Here is the summary of the process you have defined.  Click "
                                          "'Finish' to save this template."),
                                       page));
    txtSummary = new QPlainTextEdit(page);
    txtSummary->setReadOnly(true);
    txtSummary->setAccessibleName(tr("Summary"));
    txtSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pageLayout->addWidget(txtSummary);

    // All five pages share one layout with the same stretch. A hidden widget takes no room in a Qt
    // layout, so the one visible page gets the whole area above the buttons.
    for (int step = 1; step <= 5; ++step)
        layout->addWidget(fraStep[static_cast<size_t>(step)], 1);

    auto* buttons = new QHBoxLayout();
    cmdHelp = new QPushButton(tr("&Help"), this);
    cmdCancel = new QPushButton(tr("&Cancel"), this);
    cmdNext = new QPushButton(tr("&Next ->"), this);
    cmdFinish = new QPushButton(tr("&Finish"), this);
    // Stays disabled until ShowStep reaches step 5, so that a save cannot start before the pages
    // have been checked.
    cmdFinish->setEnabled(false);
    cmdNext->setDefault(true);
    for (QPushButton* button : {cmdHelp, cmdCancel, cmdNext, cmdFinish}) {
        button->setMinimumWidth(platform::TwipsToPixels(1215, this));
        // Qt makes a focused auto-default button the dialog's default. Turning that off for the
        // others keeps Enter from pressing "Help" or "Cancel" merely because the focus rests
        // there.
        if (button != cmdNext)
            button->setAutoDefault(false);
    }
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdNext);
    buttons->addWidget(cmdFinish);
    layout->addLayout(buttons);

    connect(cmdHelp, &QPushButton::clicked, this, &frmTemplateWizard::cmdHelp_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTemplateWizard::reject);
    connect(cmdNext, &QPushButton::clicked, this, &frmTemplateWizard::cmdNext_Click);
    connect(cmdFinish, &QPushButton::clicked, this, &frmTemplateWizard::cmdFinish_Click);

    // Child widgets appear with their parent unless they were hidden explicitly, so pages 2 to 5
    // are hidden here, before the dialog is first shown.
    for (int step = 2; step <= 5; ++step)
        fraStep[static_cast<size_t>(step)]->hide();
}

// Creates the group box and files it under its step number, which must be 1 to 5 because the array
// has six slots and slot 0 stays null. The page is not yet in the dialog's layout; the constructor
// adds the pages in order once they are built.
QGroupBox* frmTemplateWizard::BuildPage(int16_t step, const QString& caption)
{
    auto* page = new QGroupBox(caption, this);
    fraStep[static_cast<size_t>(step)] = page;
    return page;
}

// A dialog can get more than one show event, for instance when it is hidden and shown again. The
// mLoaded test keeps a later one from going back to step 1 and overwriting what the user has
// typed.
void frmTemplateWizard::showEvent(QShowEvent* event)
{
    if (!mLoaded)
        Form_Load();
    QDialog::showEvent(event);
    platform::CentreWithoutOwner(this);
}

void frmTemplateWizard::Form_Load()
{
    if (mLoaded)
        return;
    // Form_Load is public, so a caller may run it before showing the dialog; the flag then makes
    // showEvent skip it.
    mLoaded = true;
    ShowStep(1, 0);
    if (mnTemplateNumber == 0) {
        IsNewTemplate = true;
        txtTemplateName->setText(tr("New Template"));
        return;
    }
    IsNewTemplate = false;
    engine::TemplateFields fields;
    if (!engine::ParseTemplate(msTemplateData, fields))
        return; // reported by the parser (unless empty); the boxes keep their first values
    LoadedName = fields.name;
    mLoadedDescription = fields.description;
    txtTemplateName->setText(Text(fields.name));
    txtTemplateDesc->setPlainText(Text(fields.description));
    // Both texts are read back from the boxes rather than taken from the record, because a box may
    // change what it is given: the name box cuts at 999 characters, and the description box
    // returns "\r\n" as "\n". Comparing with the record's own text would make an untouched box
    // look edited.
    mShownName = txtTemplateName->text();
    mShownDescription = txtTemplateDesc->toPlainText();
    txtOverwrites->setText(QString::number(fields.passCount));
    txtRename->setText(QString::number(fields.renameCount));
    chkTruncate->setChecked(fields.truncate);
}

void frmTemplateWizard::ShowStep(int16_t step, int16_t pass)
{
    for (int index = 1; index <= 5; ++index)
        fraStep[static_cast<size_t>(index)]->setVisible(index == step);
    CurrentStep = step;
    if (step == 2) {
        CurrentPass = pass;
        if (!IsNewTemplate)
            SetListViewChar(pass);
        if (QTreeWidgetItem* current = ListView1->currentItem())
            ListView1->scrollToItem(current);
        ListView1->setFocus();
    }
    // The keyboard goes on in the step it comes to, never on the buttons below it; the name's first text is
    // selected, so that typing replaces it.
    if (step == 1)
        txtOverwrites->setFocus();
    if (step == 3)
        chkTruncate->setFocus();
    if (step == 4) {
        txtTemplateName->setFocus();
        txtTemplateName->selectAll();
    }
    if (step == 5) {
        BuildSummary();
        txtSummary->setFocus();
        cmdNext->setEnabled(false);
        cmdFinish->setEnabled(true);
        cmdFinish->setDefault(true);
    }
}

bool frmTemplateWizard::ValidateStep(int16_t step)
{
    if (step == 1) {
        const std::string entry = Bytes(txtOverwrites->text());
        // A blank entry is separated from a wrong one before CountOf, which returns -1 for both.
        // It is a possible way to ask for no overwrites, so it leads to a question instead of an
        // error.
        if (TrimSpaces(entry).empty()) {
            const int answer =
                platform::MessageBoxA(tr("Are you sure you don't want to overwrite the file at all?"),
                                      app::ProgramTitle(), platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
            return answer != platform::IDNO;
        }
        if (CountOf(entry) < 0) {
            platform::MessageBoxA(tr("The Number Of Overwrites Must Be A Whole Number From 0 To 999."),
                                  app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            txtOverwrites->setFocus();
            txtOverwrites->selectAll();
            return false;
        }
        return true;
    }
    if (step == 3) {
        // Unlike the overwrite count, an empty rename count is refused; the user has to type 0 for
        // no renames.
        if (CountOf(Bytes(txtRename->text())) < 0) {
            platform::MessageBoxA(tr("The Number Of Renames Must Be A Whole Number From 0 To 999."),
                                  app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            txtRename->setFocus();
            txtRename->selectAll();
            return false;
        }
        return true;
    }
    if (step == 4) {
        // A name made only of blanks counts as missing, because SaveTemplate trims it before it
        // goes into the record.
        if (TrimSpaces(NameForRecord()).empty()) {
            platform::MessageBoxA(tr("Template Name Required."), app::ProgramTitle(),
                                  platform::MB_OK | platform::MB_ICONEXCLAMATION);
            txtTemplateName->setFocus();
            return false;
        }
        // The record counts each of them in three digits, and a letter beyond plain ASCII takes more than one byte.
        if (TrimSpaces(NameForRecord()).size() > 999 || TrimSpaces(DescriptionForRecord()).size() > 999) {
            // The name box's limit of 999 counts characters, not bytes, so it cannot replace this
            // test: 500 letters of two bytes each make 1000 bytes and are refused. In the
            // description a line break counts as two bytes, since it is measured with carriage
            // return and line feed.
            platform::MessageBoxA(tr("The Name And The Description May Each Hold At Most 999 Bytes.  A Letter Or "
                                     "Sign Beyond Plain English Takes Two Or More."),
                                  app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }
        return true;
    }
    return true;
}

// The order of the rows carries meaning: GetSelectedCharCode and SetListViewChar work out the byte
// value from the row's position, not from its text. Sorting the list, or adding a row before the
// last one, would make them pick wrong bytes.
void frmTemplateWizard::FillCharacterList()
{
    ListView1->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(kRandomRow);
    for (int value = 0; value <= 255; ++value) {
        // For value 10 the columns after the binary one read "10", "A", "LF" and an empty comment;
        // the hex digits are not padded.
        rows << new QTreeWidgetItem(QStringList{Text(app::ByteToBinary(static_cast<uint8_t>(value))),
                                                QString::number(value), QString::number(value, 16).toUpper(),
                                                CharacterOf(value), CommentOf(value)});
    }
    rows << new QTreeWidgetItem(QStringList{QStringLiteral("????????"), QStringLiteral("???"), QStringLiteral("??"),
                                            QStringLiteral("?"), tr("Random Character")});
    ListView1->addTopLevelItems(rows);
}

// Takes the topmost selected row and turns its position back into a code. An empty result means
// that no row is selected, and cmdNext_Click then stays on the pass.
std::string frmTemplateWizard::GetSelectedCharCode() const
{
    int first = 0;
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    for (QTreeWidgetItem* item : selected) {
        const int row = ListView1->indexOfTopLevelItem(item) + 1;
        if (row > 0 && (first == 0 || row < first))
            first = row;
    }
    if (first == 0)
        return std::string();
    if (first == kRandomRow)
        return "????";
    // Row 86 stands for value 85, which is padded to "0085". The value is at most 255, so the
    // count of zeros added is never below one.
    std::string code = std::to_string(first - 1);
    return std::string(4 - code.size(), '0') + code;
}

// Finds the row by parsing the caller's record again. Row 1 is the fallback when the record cannot
// be parsed, when the user asked for more passes than the template had, or when the code is
// outside 0 to 255.
void frmTemplateWizard::SetListViewChar(int16_t pass)
{
    int row = 1;
    try {
        engine::TemplateFields fields;
        // Pass numbers start at 1 and the parsed codes at 0. Both the stated count and the actual
        // length are tested, so the index below stays inside the vector even if the two differ.
        if (engine::ParseTemplate(msTemplateData, fields) && pass >= 1 && pass <= fields.passCount &&
            static_cast<size_t>(pass) <= fields.passes.size()) {
            const std::string& code = fields.passes[static_cast<size_t>(pass - 1)];
            if (code == "????") {
                row = kRandomRow;
            } else {
                const int value = engine::NumericValue(code);
                // Value 13 gives row 14, which is tree index 13 further down.
                if (value >= 0 && value <= 255)
                    row = value + 1;
            }
        }
    } catch (...) {
        row = 1; // a code that is not a byte value starts on the first row
    }
    // The item is null while the list has not been filled; the call then does nothing.
    if (QTreeWidgetItem* item = ListView1->topLevelItem(row - 1)) {
        ListView1->setCurrentItem(item);
        item->setSelected(true);
        ListView1->scrollToItem(item);
    }
}

void frmTemplateWizard::BuildSummary()
{
    std::string text;
    try {
        text += tr("Template Name: ").toStdString() + Bytes(txtTemplateName->text()) + kCrLf;
        text += tr("Template Description : ").toStdString() + WithCrLf(txtTemplateDesc->toPlainText()) + kCrLf;
        text += kCrLf;
        text += tr("Times To Overwrite File: ").toStdString() + Bytes(txtOverwrites->text()) + kCrLf;
    } catch (...) {
    }
    // Starts at 1 because element 0 of PassCodes is unused. With no passes the loop does not run
    // and the summary has no pass lines.
    for (int pass = 1; pass <= PassCount && static_cast<size_t>(pass) < PassCodes.size(); ++pass) {
        // Each pass has its own try block, so a failure costs that pass its line and the rest of
        // the summary is still built.
        try {
            const std::string& code = PassCodes[static_cast<size_t>(pass)];
            // The random code is no number and must be caught before the conversion. Other codes
            // go through the same ByteToBinary as the list's first column, so the summary shows
            // the digits the user picked there.
            const std::string character = code == "????"
                                              ? tr("(RANDOM)").toStdString()
                                              : app::ByteToBinary(static_cast<uint8_t>(engine::NumericValue(code)));
            text += tr("   On pass ").toStdString() + std::to_string(pass) +
                    tr(", overwrite file with binary character: ").toStdString() + character + kCrLf;
        } catch (...) {
        }
    }
    text += tr("Truncate File After Shredding: ").toStdString() +
            (chkTruncate->isChecked() ? tr("Yes") : tr("No")).toStdString() + kCrLf;
    text += tr("Times To Rename File/Folder: ").toStdString() + TrimSpaces(Bytes(txtRename->text())) + kCrLf;
    txtSummary->setPlainText(Text(text));
}

// Returning the loaded bytes for an untouched box keeps a name that is not valid UTF-8 exactly as
// it was stored; going through the box would change it.
std::string frmTemplateWizard::NameForRecord() const
{
    if (!IsNewTemplate && txtTemplateName->text() == mShownName)
        return LoadedName;
    return Bytes(txtTemplateName->text());
}

std::string frmTemplateWizard::DescriptionForRecord() const
{
    // Besides bytes that are not valid UTF-8, this keeps the stored line breaks, which the box
    // does not preserve.
    if (!IsNewTemplate && txtTemplateDesc->toPlainText() == mShownDescription)
        return mLoadedDescription;
    return WithCrLf(txtTemplateDesc->toPlainText());
}

// Gathers the codes and settings into a record, then either replaces the edited template or
// appends a new one. The public members are updated only after the store call has returned, so a
// failed save leaves the caller's number and record as they were.
bool frmTemplateWizard::SaveTemplate(bool isNew)
{
    try {
        std::vector<std::string> codes;
        // Copies the 1-based codes into a list that starts at 0. at() throws if a code is missing,
        // which ends the save before anything is written.
        for (int pass = 1; pass <= PassCount; ++pass)
            codes.push_back(PassCodes.at(static_cast<size_t>(pass)));
        const std::string record =
            ComposeTemplate(TrimSpaces(NameForRecord()), TrimSpaces(DescriptionForRecord()), codes,
                            engine::NumericValue(Bytes(txtRename->text())), chkTruncate->isChecked());
        // The name as entered, blanks included, decides: the same name replaces the edited template.
        const bool sameName = !isNew && txtTemplateName->text() == mShownName;
        // A template removed meanwhile by another copy of the program is not written over: it comes back as new.
        if (sameName && mnTemplateNumber >= 1 && mnTemplateNumber <= StoredTemplateCount())
            ReplaceStoredTemplate(mnTemplateNumber, record);
        else
            mnTemplateNumber = AppendStoredTemplate(record);
        // The caller reads back which template was written, and how.
        msTemplateData = record;
        return true;
    } catch (...) {
        app::ReportCurrentError("frmTemplateWizard", "SaveTemplate");
        return false;
    }
}

// Moves forward by one pass or one step per click. Step 2 repeats until each pass has a code, and
// a step that fails its check leaves the wizard where it is.
void frmTemplateWizard::cmdNext_Click()
{
    switch (CurrentStep) {
    case 1: {
        if (!ValidateStep(1))
            return;
        const int count = CountOf(Bytes(txtOverwrites->text()));
        PassCount = static_cast<int16_t>(count < 0 ? 0 : count); // an empty entry was confirmed as no passes
        // One element more than there are passes, so that the pass number can be the index: 4
        // passes need 5 elements.
        PassCodes.assign(static_cast<size_t>(PassCount) + 1, std::string());
        // With no passes there is no byte to choose, so step 2 is skipped and the list is never
        // filled.
        if (PassCount == 0) {
            ShowStep(3, 0);
            return;
        }
        FillCharacterList();
        // Has to come after the list is filled and before ShowStep: it gives a new template byte 0
        // as its first choice, while for an edit ShowStep moves the selection to the stored code.
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
        ListView1->topLevelItem(0)->setSelected(true);
        txtPassTotal->setText(QString::number(PassCount));
        txtPass->setText(QStringLiteral("1"));
        ShowStep(2, 1);
        return;
    }
    case 2: {
        const std::string code = GetSelectedCharCode();
        if (code.empty())
            return; // cannot happen while a row stays selected
        PassCodes[static_cast<size_t>(CurrentPass)] = code;
        // With 4 passes, passes 1 to 3 lead to the next pass and pass 4 leads to step 3. The pass
        // box is updated before ShowStep, which leaves it alone.
        if (PassCount > CurrentPass) {
            const auto next = static_cast<int16_t>(CurrentPass + 1);
            txtPass->setText(QString::number(next));
            ShowStep(2, next);
        } else {
            ShowStep(3, 0);
        }
        return;
    }
    case 3:
        if (ValidateStep(3))
            ShowStep(4, 0);
        return;
    case 4:
        if (ValidateStep(4))
            ShowStep(5, 0);
        return;
    default:
        return;
    }
}

void frmTemplateWizard::cmdFinish_Click()
{
    // The step is tested first, so nothing is saved on an earlier page. When the save fails the
    // wizard stays open on the summary with all entries kept, and "Finish" can be pressed again.
    if (CurrentStep != 5 || !SaveTemplate(IsNewTemplate))
        return;
    platform::MessageBoxA(tr("Shredding Template Saved."), app::ProgramTitle(),
                          platform::MB_OK | platform::MB_ICONINFORMATION);
    accept();
}

// Overrides QDialog's own handler, so the "Cancel" button and the Escape key meet the same
// question. A save closes the dialog through accept() and does not ask.
void frmTemplateWizard::reject()
{
    const int answer = platform::MessageBoxA(tr("Cancel Template Wizard?"), app::ProgramTitle(),
                                             platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer == platform::IDYES)
        QDialog::reject();
}

void frmTemplateWizard::cmdHelp_Click()
{
    // A help topic that cannot be shown must not end the wizard, so the error is dropped and the
    // entries stay.
    try {
        app::ShowHelpTopic("templatecreate.htm");
    } catch (...) {
    }
}

// Runs after each change of selection, for example when Ctrl and a click clear the only selected
// row. Selecting a row here raises the signal again, but the nested call finds a selection and
// returns, so it does not loop.
void frmTemplateWizard::KeepRowSelected()
{
    if (!ListView1->selectedItems().isEmpty() || ListView1->topLevelItemCount() == 0)
        return;
    // The current item is preferred because it is normally the row that has just lost its
    // selection; the first row is used when there is none.
    QTreeWidgetItem* item = ListView1->currentItem();
    if (item == nullptr)
        item = ListView1->topLevelItem(0);
    item->setSelected(true);
}

} // namespace options
