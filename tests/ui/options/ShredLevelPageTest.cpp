// The "Shred Level" page on its own, over a fresh hive for every test: which template it selects, deleting with
// its questions and the renumbering, export and import through template files, and the whole-list rewrite.
#include "ui/options/ShredLevelPage.h"

#include "TemplateTestSupport.h"
#include "engine/Template.h"
#include "platform/Win32.h"
#include "ui/options/frmTemplateWizard.h"

#include <algorithm>

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

using options::ShredLevelPage;
using namespace templatetest;

namespace {

const std::string kUnreadable = "-01Broken"; // a negative name length: the parser refuses it

// Composes a well-formed record with rename count 2 and truncation on. Record("A") gives 001A,
// then 016Made for a test., then 001 and the pass 0085, then 002, 1 and 1.0: texts carry a
// three-digit length, and a pass is four characters.
std::string Record(const std::string& name, const std::string& description = "Made for a test.",
                   const std::vector<std::string>& passes = {"0085"})
{
    return options::ComposeTemplate(name, description, passes, 2, true);
}

// Reads the captions back from the combo box rather than from the stored list, so a comparison
// with it shows what the user sees and in which order.
QStringList Names(const ShredLevelPage& page)
{
    QStringList names;
    for (int index = 0; index < page.cboTemplate->count(); ++index)
        names << page.cboTemplate->itemText(index);
    return names;
}

// Takes the 1-based template number that the page and the registry use. Passing 0 wraps around in
// size_t and makes at() throw instead of returning a wrong name.
QString BuiltinName(size_t number)
{
    return QString::fromLatin1(engine::BuiltInTemplates().at(number - 1).name);
}

// Deletes the template at this 1-based position, answering the questions in order.
void Delete(ShredLevelPage& page, int position, const std::vector<int>& answers)
{
    // The combo box counts from 0 while template numbers count from 1, so position 2 is index 1.
    page.cboTemplate->setCurrentIndex(position - 1);
    // The answers have to be queued before the click, because the click returns only after the
    // page's handler has run and its questions have been answered. An empty list queues nothing,
    // for cases where no question is expected.
    for (const int answer : answers)
        platform::MessageBoxSetNextAnswer(answer);
    QTest::mouseClick(page.cmdDeleteTemplate, Qt::LeftButton);
}

} // namespace

class ShredLevelPageTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that the environment can be destroyed and built anew between tests. Tests
    // that need scratch files place them inside this environment, next to the hive they work on.
    std::unique_ptr<FreshHive> mHive;

private slots:
    // The assignment would build the new hive before destroying an old one. Since cleanup() has
    // already emptied the pointer, two isolated environments don't overlap.
    void init() { mHive = std::make_unique<FreshHive>(); }
    // Runs after a failed test too. Destroying the hive also removes the file chooser set by
    // ChooseFile, which may still hold a pointer to a string local to the test that has just
    // ended.
    void cleanup() { mHive.reset(); }

    // Which position is selected for the stored default, and what the default becomes in memory; the registry
    // keeps its value until the options are saved.
    void loadSelectsTheDefault_data()
    {
        // The column names and types are repeated in the QFETCH lines of the test and must match
        // them exactly. Positions and defaults count from 1 here, as in the registry.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unreadableAt"); // 0: none
        QTest::addColumn<int>("storedDefault");
        QTest::addColumn<int>("selected");
        QTest::newRow("default 3 of 4") << 4 << 0 << 3 << 3;
        // Defaults outside 1 to count fall back to the first template: with four records, 0, 5 and
        // -2 all end at 1.
        QTest::newRow("default 0") << 4 << 0 << 0 << 1;
        QTest::newRow("default beyond the list") << 4 << 0 << 5 << 1;
        QTest::newRow("negative default") << 4 << 0 << -2 << 1;
        QTest::newRow("single template") << 1 << 0 << 1 << 1;
        // The number 2 is in range, but record 2 cannot be parsed, so the choice falls back to the
        // first readable record, which is 1.
        QTest::newRow("unreadable default") << 4 << 2 << 2 << 1;
        // Both fallbacks meet here: 7 is beyond three records and record 1 is unreadable, so the
        // result is 2 and not simply 1.
        QTest::newRow("unreadable first, default beyond") << 3 << 1 << 7 << 2;
        // An unreadable record still occupies its position. Were it dropped from the list, the
        // default 3 would name a different template.
        QTest::newRow("unreadable elsewhere") << 4 << 1 << 3 << 3;
    }
    void loadSelectsTheDefault()
    {
        QFETCH(int, count);
        QFETCH(int, unreadableAt);
        QFETCH(int, storedDefault);
        QFETCH(int, selected);
        // The fresh list has four built-in records, and the rows ask for at most four, so resize
        // only cuts the list and adds no empty records.
        std::vector<std::string> records = StoredList();
        records.resize(static_cast<size_t>(count));
        if (unreadableAt > 0)
            records[static_cast<size_t>(unreadableAt - 1)] = kUnreadable;
        StoreList(records);
        // The default goes into the registry and into the global variable alike. Both start equal,
        // so the checks below can tell that loading corrected the one in memory and left the
        // stored one alone.
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "SelectedTemplate", std::to_string(storedDefault),
                         app::REG_SZ);
        app::SelectedTemplate = static_cast<int16_t>(storedDefault);

        ShredLevelPage page;
        page.show();
        page.LoadTemplates();

        QCOMPARE(page.cboTemplate->count(), count); // every stored record has its entry
        if (unreadableAt > 0)
            QCOMPARE(page.cboTemplate->itemText(unreadableAt - 1),
                     QStringLiteral("(unreadable template %1)").arg(unreadableAt));
        QCOMPARE(page.cboTemplate->currentIndex() + 1, selected);
        QCOMPARE(page.SelectedTemplateNumber(), selected);
        QCOMPARE(int(app::SelectedTemplate), selected);
        // For the row with default 5, memory now holds 1 while the registry still holds 5.
        QCOMPARE(StoredDefault(), std::to_string(storedDefault));
        engine::TemplateFields fields;
        // Parsing the expected record supplies the description to compare with, and at the same
        // time proves that the selected template is a readable one.
        QVERIFY(engine::ParseTemplate(records[static_cast<size_t>(selected - 1)], fields));
        QCOMPARE(page.txtTemplateDesc->toPlainText(), QString::fromStdString(fields.description));
        // Correcting the default in memory must not mark the list as changed, or a later save
        // would rewrite records nobody touched.
        QVERIFY(!page.TemplatesChanged);
    }

    void unreadableEntryShowsNoDescriptionAndIsNeverTheDefault()
    {
        StoreList({Builtin(1), kUnreadable});
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        // Loading has already reported the unreadable record. Clearing the history here makes any
        // box found below the result of selecting the entry.
        platform::MessageBoxClearHistory();
        page.cboTemplate->setCurrentIndex(1);
        QCOMPARE(page.txtTemplateDesc->toPlainText(), QString());
        QVERIFY(platform::MessageBoxHistory().empty()); // reported once while loading, not on every selection
        // Entry 2 is the one showing, yet the number to be used as the default stays 1, so saving
        // the options cannot make an unreadable record the default.
        QCOMPARE(page.SelectedTemplateNumber(), int16_t{1});

        QTest::mouseClick(page.cmdEditTemplate, Qt::LeftButton); // explained, no wizard
        QCOMPARE(platform::MessageBoxHistory().size(), size_t(1));
        QCOMPARE(StoredList(), (std::vector<std::string>{Builtin(1), kUnreadable}));
    }

    void noTemplates()
    {
        StoreList({});
        // A number left over from a longer list. With nothing to select it has to become 0, the
        // value that means no template.
        app::SelectedTemplate = 2;
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        QCOMPARE(BoxTexts(), std::vector<std::string>{"No Templates Exist!  Create A New One."});
        QCOMPARE(platform::MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONSTOP);
        QCOMPARE(app::SelectedTemplate, int16_t{0});
        QCOMPARE(page.SelectedTemplateNumber(), int16_t{0});
        // Creating and importing are the two ways out of an empty list, so they stay enabled. The
        // other three buttons need a selected template to work on.
        QVERIFY(page.cmdNewTemplate->isEnabled());
        QVERIFY(page.cmdImportTemplate->isEnabled());
        QVERIFY(!page.cmdEditTemplate->isEnabled());
        QVERIFY(!page.cmdDeleteTemplate->isEnabled());
        QVERIFY(!page.cmdExportTemplate->isEnabled());
    }

    void deletingBelowTheDefaultKeepsTheSameDefault()
    {
        // Only the variable in memory is set to 4. The stored default checked further down is
        // therefore written by the deletion itself.
        app::SelectedTemplate = 4;
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        const std::vector<std::string> before = StoredList();

        Delete(page, 2, {platform::IDYES});

        QCOMPARE(BoxTexts(), std::vector<std::string>{"Are you SURE you want to delete this template?"});
        QCOMPARE(platform::MessageBoxHistory()[0].caption, "Template: " + BuiltinName(2).toStdString());
        QCOMPARE(platform::MessageBoxHistory()[0].style, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        // Records after the deleted one move down by one: old 3 becomes 2 and old 4 becomes 3. The
        // default follows its template from 4 to 3, and the value named 4 must disappear or it
        // would be left over beyond the count.
        QCOMPARE(StoredList(), (std::vector<std::string>{before[0], before[2], before[3]}));
        QCOMPARE(StoredValue(app::kUserTemplatesKey, "4"), std::string("(missing)"));
        QCOMPARE(StoredDefault(), std::string("3"));
        QCOMPARE(app::SelectedTemplate, int16_t{3});
        QCOMPARE(Names(page), (QStringList{BuiltinName(1), BuiltinName(3), BuiltinName(4)}));
        QCOMPARE(page.cboTemplate->currentIndex(), 2);
        // Deletion writes the list and the default at once, so nothing is left pending for the
        // rewrite that happens on saving.
        QVERIFY(!page.TemplatesChanged);
    }

    void deletingTheDefaultAsksTwiceAndNamesTheNewOne()
    {
        app::SelectedTemplate = 1;
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();

        // Two answers for two questions. The third box is a notice with just an OK button and
        // needs no queued answer.
        Delete(page, 1, {platform::IDYES, platform::IDYES});

        QCOMPARE(BoxTexts(), (std::vector<std::string>{
                                 "Are you SURE you want to delete this template?",
                                 "This is your default template.  Are you SURE you want to delete it?",
                                 "Setting default To Template [" + BuiltinName(2).toStdString() + "].",
                             }));
        QCOMPARE(platform::MessageBoxHistory()[1].caption, "Template: " + BuiltinName(1).toStdString());
        QCOMPARE(platform::MessageBoxHistory()[2].style, platform::MB_OK | platform::MB_ICONINFORMATION);
        QCOMPARE(StoredList().size(), size_t(3));
        // The number is still 1 but now stands for the former template 2, which is why the caption
        // and the description are checked as well.
        QCOMPARE(StoredDefault(), std::string("1"));
        QCOMPARE(page.cboTemplate->currentText(), BuiltinName(2));
        QCOMPARE(page.txtTemplateDesc->toPlainText().left(30), QStringLiteral("The only difference between th"));
    }

    void deletingTheDefaultPassesOverAnUnreadableFirst()
    {
        // Deleting position 3 leaves the unreadable record at 1 and the first built-in at 2. The
        // new default must be 2, since position 1 cannot be parsed.
        StoreList({kUnreadable, Builtin(1), Builtin(2)});
        app::SelectedTemplate = 3;
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        platform::MessageBoxClearHistory();
        Delete(page, 3, {platform::IDYES, platform::IDYES});
        const std::vector<std::string> texts = BoxTexts();
        // Searches for the notice instead of comparing the whole history, so other boxes shown
        // along the way do not matter to this test.
        QVERIFY(std::find(texts.begin(), texts.end(),
                          "Setting default To Template [" + BuiltinName(1).toStdString() + "].") != texts.end());
        QCOMPARE(StoredDefault(), std::string("2"));
        QCOMPARE(StoredList(), (std::vector<std::string>{kUnreadable, Builtin(1)}));
    }

    // When the list cannot be written, the deletion does not happen at all: the default keeps its number, which
    // still names the same template.
    void deletionThatCannotBeStoredChangesNothing()
    {
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "SelectedTemplate", std::string("4"), app::REG_SZ);
        app::SelectedTemplate = 4;
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        const std::string hive = mHive->environment().hive();
        // The immutable flag stops even root from writing, which plain file permissions would not.
        // Setting it needs privileges and a filesystem that supports it, hence the skip.
        if (testsupport::System("chattr +i '" + hive + "' 2>/dev/null") != 0)
            QSKIP("chattr +i is not possible on this filesystem");
        // QCOMPARE returns from the test on failure, so the flag is cleared in a destructor that
        // runs on every way out. An immutable file can be neither changed nor deleted, and
        // cleanup() still has to drop the hive.
        struct Thaw
        {
            std::string path;
            ~Thaw() { testsupport::System("chattr -i '" + path + "'"); }
        } thaw{hive};

        Delete(page, 2, {platform::IDYES});

        QCOMPARE(platform::MessageBoxHistory().size(), size_t(2)); // the question, then what went wrong
        QCOMPARE(app::SelectedTemplate, int16_t{4});
        QCOMPARE(page.SelectedTemplateNumber(), int16_t{4});
        QCOMPARE(page.cboTemplate->count(), 4);
        QCOMPARE(StoredList().size(), size_t(4));
        QCOMPARE(StoredDefault(), std::string("4"));
    }

    void answersOtherThanYesDeleteNothing_data()
    {
        // Position 2 is an ordinary template and raises one question. Position 1 is the default
        // and raises a second one, which must be able to stop the deletion as well.
        QTest::addColumn<int>("position");
        QTest::addColumn<std::vector<int>>("answers");
        QTest::newRow("No") << 2 << std::vector<int>{platform::IDNO};
        QTest::newRow("Cancel") << 2 << std::vector<int>{platform::IDCANCEL};
        QTest::newRow("default: Yes, then No") << 1 << std::vector<int>{platform::IDYES, platform::IDNO};
        QTest::newRow("default: Yes, then Cancel") << 1 << std::vector<int>{platform::IDYES, platform::IDCANCEL};
    }
    void answersOtherThanYesDeleteNothing()
    {
        QFETCH(int, position);
        QFETCH(std::vector<int>, answers);
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "SelectedTemplate", std::string("1"), app::REG_SZ);
        const std::vector<std::string> before = StoredList();
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        Delete(page, position, answers);
        // The number of boxes equals the number of answers, so a refusal ends the matter: No at
        // the first question shows one box, and Yes followed by No shows two without the notice
        // about a new default.
        QCOMPARE(platform::MessageBoxHistory().size(), answers.size());
        QCOMPARE(StoredList(), before);
        QCOMPARE(StoredDefault(), std::string("1"));
        QCOMPARE(page.cboTemplate->count(), 4);
        QVERIFY(!page.TemplatesChanged);
    }

    void theLastTemplateIsNotDeleted()
    {
        StoreList({Builtin(3)});
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        // No answers are queued because the refusal comes before the usual question. The single
        // box in the history confirms that.
        Delete(page, 1, {});
        QCOMPARE(BoxTexts(), std::vector<std::string>{"Cannot Remove Last Template."});
        QCOMPARE(StoredList().size(), size_t(1));
    }

    void removeItemFromArray()
    {
        // Element 0 is a placeholder, so the items count from 1. The result starts with
        // recognisable contents to show whether a call has written to it.
        std::vector<std::string> result = {"", "untouched"};
        // With a single real item there is nothing that may be removed, and the result is left as
        // it was.
        ShredLevelPage::RemoveItemFromArray(1, {"", "only"}, result);
        QCOMPARE(result, (std::vector<std::string>{"", "untouched"}));
        // Removing item 2 of a, b, c leaves a, c, and the earlier contents of the result are
        // replaced rather than appended to.
        ShredLevelPage::RemoveItemFromArray(2, {"", "a", "b", "c"}, result);
        QCOMPARE(result, (std::vector<std::string>{"", "a", "c"}));
        // An index beyond the end removes nothing, so the source is copied whole.
        ShredLevelPage::RemoveItemFromArray(9, {"", "a", "b"}, result);
        QCOMPARE(result, (std::vector<std::string>{"", "a", "b"}));
    }

    void rewriteReplacesTheWholeList()
    {
        // A value numbered far beyond the count of four. Writing the new records over the old ones
        // would not touch it, so its absence at the end shows that the key was emptied first.
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, "9", std::string("left over"), app::REG_SZ);
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        // The page's own array keeps the unused element 0, so these are templates 1 and 2.
        page.TemplateRecords = {"", Builtin(4), Builtin(1)};
        page.UpdateTemplatesInRegistry(); // nothing changed: nothing written
        QCOMPARE(StoredList().size(), size_t(4));

        page.TemplatesChanged = true;
        page.UpdateTemplatesInRegistry();
        // The count is kept in the key's unnamed value, and the records in values named by their
        // numbers.
        QCOMPARE(StoredValue(app::kUserTemplatesKey, ""), std::string("2"));
        QCOMPARE(StoredList(), (std::vector<std::string>{Builtin(4), Builtin(1)}));
        QCOMPARE(StoredValue(app::kUserTemplatesKey, "3"), std::string("(missing)"));
        QCOMPARE(StoredValue(app::kUserTemplatesKey, "9"), std::string("(missing)"));
        QVERIFY(!page.TemplatesChanged);
    }

    void exportThenImportAppendsAnIdenticalRecord_data()
    {
        QTest::addColumn<std::string>("record");
        QTest::newRow("built-in") << std::string();
        QTest::newRow("description over several lines")
            << Record("Lines", "First line.\r\nSecond line.\r\n\r\nFourth, after an empty one.");
        QTest::newRow("lone line feeds") << Record("Feeds", "one\ntwo\n", {"????", "0000"});
    }
    void exportThenImportAppendsAnIdenticalRecord()
    {
        QFETCH(std::string, record);
        if (!record.empty())
            StoreList({Builtin(1), record, Builtin(2)});
        else
            record = Builtin(3);
        const std::vector<std::string> before = StoredList();
        const int position = record == Builtin(3) ? 3 : 2;
        const std::string file = mHive->environment() / "exported template";
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        page.cboTemplate->setCurrentIndex(position - 1);

        std::string title;
        ChooseFile(file, &title);
        QTest::mouseClick(page.cmdExportTemplate, Qt::LeftButton);
        QCOMPARE(title, std::string("Enter Filename To Export Template To"));
        QCOMPARE(testsupport::ReadFile(file), record + "\r\n");

        QTest::mouseClick(page.cmdImportTemplate, Qt::LeftButton);
        QCOMPARE(title, std::string("Select Template To Import"));
        std::vector<std::string> expected = before;
        expected.push_back(record);
        QCOMPARE(StoredList(), expected);
        QCOMPARE(page.cboTemplate->count(), int(expected.size()));
        QCOMPARE(page.cboTemplate->itemText(int(expected.size()) - 1), page.cboTemplate->itemText(position - 1));
        // Each says it did, and the template that came in is the one selected.
        const QString name = page.cboTemplate->itemText(position - 1);
        QCOMPARE(BoxTexts(), (std::vector<std::string>{"Shredding Template Exported To " + file,
                                                       "Shredding Template \"" + name.toStdString() + "\" Imported."}));
        QCOMPARE(page.cboTemplate->currentIndex(), int(expected.size()) - 1);
    }

    void importTakesTheRecordAndIgnoresWhatFollows()
    {
        const std::string file = mHive->environment() / "template.txt";
        testsupport::WriteFile(file, Builtin(4) + "\r\n" + Builtin(1) + "\r\nsome notes\r\n");
        ChooseFile(file);
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        QVERIFY(page.ImportTemplate());
        // The file holds two valid records, but the count grows from 4 to 5, so just the first was
        // taken.
        QCOMPARE(StoredList().size(), size_t(5));
        QCOMPARE(StoredList().back(), Builtin(4));
    }

    void refusedImportsStoreNothing_data()
    {
        QTest::addColumn<std::string>("contents");
        const std::string good = options::ComposeTemplate("Good", "Fine.", {"0001"}, 2, true);
        QTest::newRow("empty file") << std::string();
        // Dropping two characters leaves the version 1.0 as a bare 1.
        QTest::newRow("truncated") << good.substr(0, good.size() - 2);
        // Nine characters are 004Good00: the name is complete, but the three-digit length that
        // follows it breaks off after two digits.
        QTest::newRow("cut inside the description") << good.substr(0, 9) + "\r\n";
        QTest::newRow("another version") << good.substr(0, good.size() - 3) + "1.1\r\n";
        QTest::newRow("ends in 1.0 but is no record") << std::string("Hello there 1.0\r\n");
        QTest::newRow("pass value above 255") << options::ComposeTemplate("Bad", "", {"0256"}, 2, true) + "\r\n";
        // The explicit length is needed because the text contains zero bytes, at the first of
        // which the constructor would otherwise stop. The literal is split since E would be read
        // as part of the hexadecimal escape.
        QTest::newRow("binary") << std::string("\x7f"
                                               "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                                               20);
        // The first line alone would be accepted, as the test above shows for a short file with
        // trailing notes. Here the size is what gets the file refused.
        QTest::newRow("oversized") << good + "\r\n" + std::string(1024 * 1024, 'x');
    }
    void refusedImportsStoreNothing()
    {
        QFETCH(std::string, contents);
        const std::string file = mHive->environment() / "template.txt";
        testsupport::WriteFile(file, contents);
        ChooseFile(file);
        const std::vector<std::string> before = StoredList();
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        QVERIFY(!page.ImportTemplate());
        QCOMPARE(BoxTexts(), std::vector<std::string>{"Invalid Template"});
        QCOMPARE(StoredList(), before);
    }

    void importOfSomethingNotAFileIsRefused()
    {
        const std::vector<std::string> before = StoredList();
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();

        const std::string pipe = mHive->environment() / "pipe";
        QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
        ChooseFile(pipe);
        QVERIFY(!page.ImportTemplate()); // and it does not wait for a writer
        QCOMPARE(BoxTexts(), std::vector<std::string>{"Invalid Template"});

        platform::MessageBoxClearHistory();
        // A missing file takes another path than a bad one: opening fails, and the box is the
        // general error report naming the method instead of the verdict on the template.
        ChooseFile(mHive->environment() / "no such file");
        QVERIFY(!page.ImportTemplate());
        QCOMPARE(platform::MessageBoxHistory().size(), size_t(1));
        QCOMPARE(platform::MessageBoxHistory()[0].caption, std::string("Program Error"));
        QVERIFY(platform::MessageBoxHistory()[0].text.find("ImportTemplate") != std::string::npos);
        QCOMPARE(StoredList(), before);
    }

    void cancelledDialogsChangeNothing()
    {
        const std::vector<std::string> before = StoredList();
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        ChooseFile("");
        // Cancelling returns true from both methods. The result therefore means that nothing went
        // wrong, not that a file was written or a template added.
        QVERIFY(page.ExportTemplate(Builtin(1)));
        QVERIFY(page.ImportTemplate());
        QCOMPARE(StoredList(), before);
        QVERIFY(platform::MessageBoxHistory().empty());
    }

    // An existing file, hidden or not, is replaced only after Yes.
    void exportOverAnExistingFile_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << std::string("kept.txt") << int(platform::IDNO);
        QTest::newRow("Cancel") << std::string("kept.txt") << int(platform::IDCANCEL);
        QTest::newRow("hidden, No") << std::string(".kept") << int(platform::IDNO);
        QTest::newRow("Yes") << std::string("kept.txt") << int(platform::IDYES);
    }
    void exportOverAnExistingFile()
    {
        QFETCH(std::string, name);
        QFETCH(int, answer);
        const std::string file = mHive->environment() / name;
        const std::string old =
            "what was there before, longer than the template record would ever be\n" + std::string(2000, '#');
        testsupport::WriteFile(file, old);
        ChooseFile(file);
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        platform::MessageBoxSetNextAnswer(answer);
        QVERIFY(page.ExportTemplate(Builtin(2)));
        QCOMPARE(BoxTexts()[0], "Overwrite Existing File?");
        QCOMPARE(BoxTexts().size(), size_t(answer == platform::IDYES ? 2 : 1));
        QCOMPARE(platform::MessageBoxHistory()[0].caption, file);
        QCOMPARE(platform::MessageBoxHistory()[0].style, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        QCOMPARE(testsupport::ReadFile(file), answer == platform::IDYES ? Builtin(2) + "\r\n" : old);
    }

    void exportNeverWritesThroughALinkOrIntoAPipe()
    {
        const std::string target = mHive->environment() / "target";
        testsupport::WriteFile(target, "precious");
        const std::string link = mHive->environment() / "link";
        QCOMPARE(::symlink(target.c_str(), link.c_str()), 0);
        const std::string pipe = mHive->environment() / "pipe";
        QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        for (const std::string& path : {link, pipe}) {
            platform::MessageBoxClearHistory();
            ChooseFile(path);
            // Yes is given on purpose: even with the user's consent the export has to fail, with
            // the question as the first box and the error as the second.
            platform::MessageBoxSetNextAnswer(platform::IDYES);
            QVERIFY(!page.ExportTemplate(Builtin(1)));
            QCOMPARE(platform::MessageBoxHistory().size(), size_t(2));
            QCOMPARE(platform::MessageBoxHistory()[1].caption, std::string("Program Error"));
        }
        QCOMPARE(testsupport::ReadFile(target), std::string("precious"));
    }

    // The real file dialog takes a name that does not exist yet, and asks nothing of its own about it.
    void exportToANewNameThroughTheRealDialog()
    {
        platform::SetOpenFileChooser({});
        engine::TemplateFields fields;
        QVERIFY(engine::ParseTemplate(Builtin(1), fields));
        const std::string name = fields.name;
        const std::string file = mHive->environment() / "new template";
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        bool result = false;
        QVERIFY(WithNextDialog<QFileDialog>(
            [&] { result = page.ExportTemplate(Builtin(1)); },
            [&](QFileDialog& dialog) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter Filename To Export Template To"));
                // A save dialog, its button Save, the template's name the suggested file name.
                QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
                QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).fileName(), QString::fromStdString(name));
                dialog.selectFile(QString::fromStdString(file));
                static_cast<QDialog&>(dialog).accept(); // as the dialog's own Save button does
            }));
        QVERIFY(result);
        QCOMPARE(testsupport::ReadFile(file), Builtin(1) + "\r\n");
        QCOMPARE(BoxTexts(), std::vector<std::string>{"Shredding Template Exported To " + file});
    }

    void createNewAddsTheWizardsTemplateToTheList()
    {
        ShredLevelPage page;
        page.show();
        page.LoadTemplates();
        const bool closed = WithNextDialog<options::frmTemplateWizard>(
            [&] { QTest::mouseClick(page.cmdNewTemplate, Qt::LeftButton); },
            [](options::frmTemplateWizard& wizard) {
                // With no overwrites there is no pass to choose a character for, so the first Next
                // goes from step 1 straight to step 3.
                wizard.txtOverwrites->setText(QStringLiteral("0"));
                QTest::mouseClick(wizard.cmdNext, Qt::LeftButton); // to step 3
                QTest::mouseClick(wizard.cmdNext, Qt::LeftButton); // to step 4
                wizard.txtTemplateName->setText(QStringLiteral("Erase Only"));
                QTest::mouseClick(wizard.cmdNext, Qt::LeftButton); // to step 5
                QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
            });
        QVERIFY(closed);
        QCOMPARE(Names(page).size(), 5);
        QCOMPARE(Names(page).back(), QStringLiteral("Erase Only"));
        QCOMPARE(page.cboTemplate->currentIndex(), 4); // the template just saved is the selected one
        QVERIFY(page.TemplatesChanged);
        page.UpdateTemplatesInRegistry();
        // The record reads 010 and the name, 000 for no description, 000 for no passes, 002
        // renames, 1 for truncation and the version 1.0.
        QCOMPARE(StoredList().back(), std::string("010Erase Only00000000211.0"));

        // So is an edited one; a wizard cancelled leaves the default selected.
        page.cboTemplate->setCurrentIndex(1);
        QVERIFY(WithNextDialog<options::frmTemplateWizard>(
            [&] { QTest::mouseClick(page.cmdEditTemplate, Qt::LeftButton); },
            [](options::frmTemplateWizard& wizard) {
                // The number of clicks depends on the passes of the template. The limit of 100
                // ends the loop if a step refuses to be left.
                for (int click = 0; click < 100 && wizard.CurrentStep != 5; ++click)
                    QTest::mouseClick(wizard.cmdNext, Qt::LeftButton);
                QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
            }));
        QCOMPARE(page.cboTemplate->currentIndex(), 1);
        platform::MessageBoxSetNextAnswer(platform::IDYES); // "Cancel Template Wizard?"
        QVERIFY(
            WithNextDialog<options::frmTemplateWizard>([&] { QTest::mouseClick(page.cmdNewTemplate, Qt::LeftButton); },
                                                       [](options::frmTemplateWizard& wizard) { wizard.reject(); }));
        // Entry 2 was selected before the cancelled wizard. The page goes back to the default
        // template 1, not to the previous selection.
        QCOMPARE(page.cboTemplate->currentIndex(), 0);
    }
};

// Supplies main() with a QApplication. The generated moc file is included after the class because
// the class is declared in this source file and not in a header.
QTEST_MAIN(ShredLevelPageTest)
#include "ShredLevelPageTest.moc"
