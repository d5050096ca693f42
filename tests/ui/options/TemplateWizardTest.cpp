// The template wizard driven as a user drives it, over a fresh hive for every test: the record it stores for the
// choices made, the steps it refuses to leave, editing a stored template, and cancelling.
#include "TemplateTestSupport.h"
#include "common/UtilityCommon.h"
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "platform/Win32.h"
#include "support/StandInBrowser.h"
#include "ui/options/frmTemplateWizard.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

using options::frmTemplateWizard;
using namespace templatetest;

namespace {

// Shows the wizard modally as the template page does and runs `steps` inside it; true when they closed it.
bool RunWizard(frmTemplateWizard& wizard, const std::function<void()>& steps)
{
    // exec() blocks in its own event loop, so the steps have to run from inside it. The wizard
    // belongs to the caller and outlives the dialog, which lets a test read its fields after
    // closing.
    return WithNextDialog<frmTemplateWizard>([&] { wizard.exec(); }, [&](frmTemplateWizard&) { steps(); });
}

// Clicks the real button, so the checks of the current step apply. A refused step shows as an
// unchanged CurrentStep.
void Next(frmTemplateWizard& wizard)
{
    QTest::mouseClick(wizard.cmdNext, Qt::LeftButton);
}

// The 1-based row selected in the character list.
int SelectedRow(const frmTemplateWizard& wizard)
{
    // Returns 0 when no row or more than one is selected, a value that no real row has.
    const QList<QTreeWidgetItem*> selected = wizard.ListView1->selectedItems();
    return selected.size() == 1 ? wizard.ListView1->indexOfTopLevelItem(selected.front()) + 1 : 0;
}

// Making the item current also selects it. Row 0 has no item, which is why Walk leaves the
// selection alone for it.
void SelectRow(frmTemplateWizard& wizard, int row)
{
    wizard.ListView1->setCurrentItem(wizard.ListView1->topLevelItem(row - 1));
}

// From step 1 to step 5: the overwrite count, a row for each pass (0: keep the selection), the name.
void Walk(frmTemplateWizard& wizard, const QString& overwrites, const std::vector<int>& rows, const QString& name)
{
    // The list needs one entry per overwrite: "3" goes with three rows. With too few the check for
    // step 3 fails, and with too many the check for step 2 does. The truncate and rename choices
    // of step 3 keep their values.
    wizard.txtOverwrites->setText(overwrites);
    Next(wizard);
    for (const int row : rows) {
        QCOMPARE(wizard.CurrentStep, int16_t{2});
        if (row > 0)
            SelectRow(wizard, row);
        Next(wizard);
    }
    QCOMPARE(wizard.CurrentStep, int16_t{3});
    Next(wizard);
    QCOMPARE(wizard.CurrentStep, int16_t{4});
    wizard.txtTemplateName->setText(name);
    Next(wizard);
    QCOMPARE(wizard.CurrentStep, int16_t{5});
}

// Decodes the texts as UTF-8, which matters for the one expected cell outside ASCII, the character
// of byte 255.
QStringList Cells(std::initializer_list<const char*> texts)
{
    QStringList cells;
    for (const char* text : texts)
        cells << QString::fromUtf8(text);
    return cells;
}

// Empty parts are kept, so the blank line in the middle and the one after the final line break
// count too: seven lines without passes and ten with three.
QStringList SummaryLines(const frmTemplateWizard& wizard)
{
    return wizard.txtSummary->toPlainText().split(QLatin1Char('\n'));
}

// What a file held each time it was opened while `work` ran in a thread of its own: every open waits (a fanotify
// permission event) until the file has been read through the event's own descriptor. Consecutive equal
// contents are kept once. Empty with `reason` set when the system offers no such events.
std::vector<std::string> ContentsAtEachOpen(const std::string& path, const std::function<void()>& work,
                                            std::string& reason)
{
    // Permission events need the content class and administrative rights. When either call is
    // refused, the function returns before starting the thread, so the work has not run and the
    // caller must look at the reason before anything else.
    const int fan = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (fan < 0 || ::fanotify_mark(fan, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, path.c_str()) != 0) {
        // The error text is taken before close(), which could overwrite errno.
        reason = std::string("no fanotify permission events here: ") + std::strerror(errno);
        if (fan >= 0)
            ::close(fan);
        return {};
    }
    std::atomic<bool> done = false;
    // The work needs its own thread because its opens stay blocked until this thread answers them.
    // Run on the same thread, the first open would wait forever.
    std::thread worker([&] {
        work();
        done = true;
    });
    std::vector<std::string> contents;
    while (!done) {
        pollfd ready = {fan, POLLIN, 0};
        // The timeout lets the loop look at the flag again when no more opens come. Without it,
        // the wait after the last event would not end.
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        alignas(fanotify_event_metadata) char buffer[4096];
        const ssize_t length = ::read(fan, buffer, sizeof buffer);
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        // One read can deliver several events. A failed read gives a length of -1, which the macro
        // rejects, so the loop is skipped.
        for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            struct stat st = {};
            std::string now;
            if (event->fd >= 0 && ::fstat(event->fd, &st) == 0) {
                // The buffer takes the size reported by the file and then shrinks to the bytes
                // really read. A failed read counts as 0 bytes. The event's own descriptor raises
                // no new events, so reading through it cannot block.
                now.resize(static_cast<size_t>(st.st_size));
                now.resize(static_cast<size_t>(std::max<ssize_t>(0, ::pread(event->fd, now.data(), now.size(), 0))));
            }
            // Opening the file twice without a change adds nothing. The other side of this is that
            // two passes writing the same bytes would look like one, so callers need passes that
            // differ.
            if (contents.empty() || contents.back() != now)
                contents.push_back(now);
            // An answer is owed for every event, or the thread that opened the file stays blocked
            // and join() below would not return.
            const fanotify_response allow = {event->fd, FAN_ALLOW};
            [[maybe_unused]] const ssize_t answered = ::write(fan, &allow, sizeof allow);
            // Each event brings a descriptor that the reader has to close. A negative one comes
            // with events that refer to no file.
            if (event->fd >= 0)
                ::close(event->fd);
        }
    }
    // After the join, the variables written by the work can be read without further locking.
    worker.join();
    ::close(fan);
    return contents;
}

} // namespace

// Tests drive the dialog through its widgets and then read the stored list. Finish writes to the
// registry directly, so no options page is needed to see the result.
class TemplateWizardTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FreshHive> mHive;

private slots:
    // Starts each test, and each data row, with four stored templates and an empty box history.
    // Counts such as 5 after saving and 4 after cancelling rely on this.
    void init() { mHive = std::make_unique<FreshHive>(); }
    void cleanup() { mHive.reset(); }

    void newTemplateWithTheDefaultChoices()
    {
        frmTemplateWizard wizard;
        QVERIFY(RunWizard(wizard, [&] {
            QCOMPARE(wizard.windowTitle(), QStringLiteral("Shredding Template Wizard"));
            QVERIFY(!(wizard.windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(wizard.txtOverwrites->text(), QStringLiteral("4"));
            QCOMPARE(wizard.txtTemplateName->text(), QStringLiteral("New Template"));
            QVERIFY(!wizard.cmdFinish->isEnabled());
            wizard.txtOverwrites->setText(QStringLiteral("3"));
            Next(wizard);
            // No row is chosen in this loop, so it shows that the first pass starts on row 1 and
            // that moving on does not disturb the selection.
            for (int pass = 1; pass <= 3; ++pass) {
                QCOMPARE(wizard.txtPass->text(), QString::number(pass));
                QCOMPARE(wizard.txtPassTotal->text(), QStringLiteral("3"));
                QCOMPARE(SelectedRow(wizard), 1); // row 1 stays selected through all passes
                QVERIFY(!wizard.cmdFinish->isEnabled());
                Next(wizard);
            }
            QCOMPARE(wizard.CurrentStep, int16_t{3});
            QVERIFY(wizard.chkTruncate->isChecked());
            QVERIFY(wizard.txtRename->isVisible());
            QCOMPARE(wizard.txtRename->text(), QStringLiteral("2"));
            Next(wizard);
            wizard.txtTemplateName->setText(QStringLiteral("Triple Zero"));
            wizard.txtTemplateDesc->setPlainText(QStringLiteral("Three passes of zeros."));
            // Leads to the last step, where the two buttons swap: nothing follows, so Next is off,
            // and Finish becomes available for the first time.
            Next(wizard);
            QVERIFY(!wizard.cmdNext->isEnabled());
            QVERIFY(wizard.cmdFinish->isEnabled());
            QCOMPARE(SummaryLines(wizard),
                     (QStringList{QStringLiteral("Template Name: Triple Zero"),
                                  QStringLiteral("Template Description : Three passes of zeros."), QString(),
                                  QStringLiteral("Times To Overwrite File: 3"),
                                  QStringLiteral("   On pass 1, overwrite file with binary character: 00000000"),
                                  QStringLiteral("   On pass 2, overwrite file with binary character: 00000000"),
                                  QStringLiteral("   On pass 3, overwrite file with binary character: 00000000"),
                                  QStringLiteral("Truncate File After Shredding: Yes"),
                                  QStringLiteral("Times To Rename File/Folder: 2"), QString()}));
            QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
            // Read back: the number and the record written.
            QCOMPARE(wizard.mnTemplateNumber, int16_t{5});
            QCOMPARE(wizard.msTemplateData, StoredList().back());
        }));
        QCOMPARE(BoxTexts(), std::vector<std::string>{"Shredding Template Saved."});
        const std::vector<std::string> stored = StoredList();
        QCOMPARE(stored.size(), size_t(5));
        // The name has 11 characters and the description 22. Then come 003, three passes of four
        // digits, the rename count 002, the truncate flag and the version.
        QCOMPARE(stored[4],
                 std::string("011Triple Zero022Three passes of zeros.003000000000000") + "002" + "1" + "1.0");
        engine::TemplateFields fields;
        QVERIFY(engine::ParseTemplate(stored[4], fields));
        QCOMPARE(fields.name, std::string("Triple Zero"));
        QCOMPARE(fields.passes, (std::vector<std::string>{"0000", "0000", "0000"}));
        QCOMPARE(fields.renameCount, int16_t{2});
        QVERIFY(fields.truncate);
        QCOMPARE(fields.version, std::string("1.0"));
    }

    void characterList()
    {
        frmTemplateWizard wizard;
        // The list can be filled without showing the wizard, so this test needs no event loop.
        wizard.FillCharacterList();
        QCOMPARE(wizard.ListView1->columnCount(), 5);
        QCOMPARE(wizard.ListView1->headerItem()->text(3), QStringLiteral("ASCII (Char)"));
        QCOMPARE(wizard.ListView1->topLevelItemCount(), 257);
        // Row r stands for byte r - 1: row 66 is byte 65, hexadecimal 41, the letter A. Row 257
        // lies beyond the 256 bytes and stands for a random character.
        const auto row = [&](int r) {
            QStringList cells;
            for (int column = 0; column < 5; ++column)
                cells << wizard.ListView1->topLevelItem(r - 1)->text(column);
            return cells;
        };
        QCOMPARE(row(1), Cells({"00000000", "0", "0", "NUL", "All Bits 'OFF'"}));
        QCOMPARE(row(33), Cells({"00100000", "32", "20", "SPACE", ""}));
        QCOMPARE(row(66), Cells({"01000001", "65", "41", "A", ""}));
        QCOMPARE(row(86), Cells({"01010101", "85", "55", "U", "Alternating Bits"}));
        QCOMPARE(row(128), Cells({"01111111", "127", "7F", "Del", ""}));
        QCOMPARE(row(171)[4], QStringLiteral("Alternating Bits"));
        QCOMPARE(row(256), Cells({"11111111", "255", "FF", "\u00FF", "All Bits 'ON'"}));
        QCOMPARE(row(257), Cells({"????????", "???", "??", "?", "Random Character"}));
        QCOMPARE(QString::fromStdString(options::ControlCharName(27)), QStringLiteral("ESC"));

        // A row stays selected: a click that would leave none selects the current row again.
        SelectRow(wizard, 10);
        // Clearing the selection leaves the current item in place, which is what the wizard can
        // select again. Row 10 is byte 9, and its code is four decimal digits, 0009.
        wizard.ListView1->clearSelection();
        QCOMPARE(SelectedRow(wizard), 10);
        QCOMPARE(wizard.GetSelectedCharCode(), std::string("0009"));
    }

    // Byte 85 for pass 1 and the random row for pass 2: their codes and summary lines.
    void chosenCharacters()
    {
        frmTemplateWizard wizard;
        QVERIFY(RunWizard(wizard, [&] {
            // Row 86 is byte 85, binary 01010101. The 0 for pass 3 chooses nothing, so that pass
            // takes over the random row from pass 2.
            Walk(wizard, QStringLiteral("3"), {86, 257, 0}, QStringLiteral("Mixed"));
            const QStringList lines = SummaryLines(wizard);
            QCOMPARE(lines.mid(4, 3),
                     (QStringList{QStringLiteral("   On pass 1, overwrite file with binary character: 01010101"),
                                  QStringLiteral("   On pass 2, overwrite file with binary character: (RANDOM)"),
                                  QStringLiteral("   On pass 3, overwrite file with binary character: (RANDOM)")}));
            QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
        }));
        engine::TemplateFields fields;
        QVERIFY(engine::ParseTemplate(StoredList().back(), fields));
        QCOMPARE(fields.passes, (std::vector<std::string>{"0085", "????", "????"})); // pass 3 kept pass 2's row
    }

    // What step 1 makes of the overwrite entry: the question for an empty one, the refusal of anything that is not
    // a whole number from 0 to 999, and no passes for 0 or a confirmed empty entry.
    void overwriteEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("answer"); // queued for a question; 0: none expected
        QTest::addColumn<std::string>("box");
        QTest::addColumn<int>("step"); // where Next leads
        const std::string question = "Are you sure you don't want to overwrite the file at all?";
        const std::string refusal = "The Number Of Overwrites Must Be A Whole Number From 0 To 999.";
        // Step 3 as the target means that no characters are asked for, and step 1 means that the
        // entry was not accepted.
        QTest::newRow("0") << QStringLiteral("0") << 0 << std::string() << 3;
        QTest::newRow("padded 2") << QStringLiteral(" 2 ") << 0 << std::string() << 2;
        QTest::newRow("empty, Yes") << QString() << int(platform::IDYES) << question << 3;
        // Cancel leads on just as Yes does. Of the three answers, No is the one that keeps the
        // wizard on step 1.
        QTest::newRow("blanks, Cancel") << QStringLiteral("  ") << int(platform::IDCANCEL) << question << 3;
        QTest::newRow("empty, No") << QString() << int(platform::IDNO) << question << 1;
        QTest::newRow("negative") << QStringLiteral("-1") << 0 << refusal << 1;
        // This and the exponent row would pass a parser for floating-point numbers, which could
        // turn 1e2 into 100. The entry has to consist of a plain whole number.
        QTest::newRow("fraction") << QStringLiteral("2.5") << 0 << refusal << 1;
        QTest::newRow("letters") << QStringLiteral("abc") << 0 << refusal << 1;
        QTest::newRow("exponent") << QStringLiteral("1e2") << 0 << refusal << 1;
    }
    void overwriteEntry()
    {
        QFETCH(QString, entry);
        QFETCH(int, answer);
        QFETCH(std::string, box);
        QFETCH(int, step);
        frmTemplateWizard wizard;
        QVERIFY(RunWizard(wizard, [&] {
            // An answer is queued only for rows that expect a question, so it cannot be left
            // waiting for a later box.
            if (answer != 0)
                platform::MessageBoxSetNextAnswer(answer);
            wizard.txtOverwrites->setText(entry);
            Next(wizard);
            QCOMPARE(BoxTexts(), box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
            QCOMPARE(int(wizard.CurrentStep), step);
            if (step != 3) {
                // done() closes the dialog without the question that reject() asks, so no answer
                // has to be queued.
                wizard.done(0); // the rest of these paths is the other tests'
                return;
            }
            Next(wizard);
            Next(wizard);
            const QStringList lines = SummaryLines(wizard);
            QCOMPARE(lines.size(), 7); // no pass lines
            // The summary repeats the entry as it was typed, blanks included, and does not turn an
            // empty one into 0.
            QCOMPARE(lines[3], QStringLiteral("Times To Overwrite File: ") + entry);
            QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
        }));
        // An empty entry that was confirmed gives the same record as 0: the pass count is 000 and
        // no pass follows.
        if (step == 3)
            QCOMPARE(StoredList().back(), std::string("012New Template00000000211.0"));
        else
            QCOMPARE(StoredList().size(), size_t(4));
    }

    // The rename count of step 3: 0 to 999 goes into the record as three digits; anything else stays on step 3.
    void renameEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<std::string>("stored"); // the record's rename field; empty: refused
        QTest::newRow("default") << QStringLiteral("2") << std::string("002");
        QTest::newRow("none") << QStringLiteral("0") << std::string("000");
        // Surrounding blanks are dropped and the number is padded with zeros to the fixed width of
        // three.
        QTest::newRow("padded 7") << QStringLiteral(" 7 ") << std::string("007");
        QTest::newRow("most") << QStringLiteral("999") << std::string("999");
        QTest::newRow("empty") << QString() << std::string();
        QTest::newRow("negative") << QStringLiteral("-1") << std::string();
        QTest::newRow("letters") << QStringLiteral("ab") << std::string();
    }
    void renameEntry()
    {
        QFETCH(QString, entry);
        QFETCH(std::string, stored);
        frmTemplateWizard wizard;
        QVERIFY(RunWizard(wizard, [&] {
            // Skips the character step, so the rename count is reached with a single click.
            wizard.txtOverwrites->setText(QStringLiteral("0"));
            Next(wizard);
            QCOMPARE(wizard.CurrentStep, int16_t{3});
            wizard.txtRename->setText(entry);
            Next(wizard);
            if (stored.empty()) {
                QCOMPARE(BoxTexts(),
                         std::vector<std::string>{"The Number Of Renames Must Be A Whole Number From 0 To 999."});
                QCOMPARE(wizard.CurrentStep, int16_t{3});
                wizard.done(0);
                return;
            }
            QCOMPARE(wizard.CurrentStep, int16_t{4});
            Next(wizard);
            QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
        }));
        // The two groups of zeros before the count are the empty description and the number of
        // passes. After it come the truncate flag 1 and the version.
        if (!stored.empty())
            QCOMPARE(StoredList().back(), "012New Template000000" + stored + "11.0");
        else
            QCOMPARE(StoredList().size(), size_t(4));
    }

    void nameIsRequiredAndStoredTrimmed()
    {
        frmTemplateWizard wizard;
        QVERIFY(RunWizard(wizard, [&] {
            wizard.txtOverwrites->setText(QStringLiteral("0"));
            Next(wizard);
            Next(wizard);
            // Blanks alone count as no name, so the check has to look at the trimmed text.
            wizard.txtTemplateName->setText(QStringLiteral("   "));
            Next(wizard);
            QCOMPARE(BoxTexts(), std::vector<std::string>{"Template Name Required."});
            QCOMPARE(platform::MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            QCOMPARE(wizard.CurrentStep, int16_t{4});
            wizard.txtTemplateName->setText(QStringLiteral("  Abcdef  "));
            wizard.txtTemplateDesc->setPlainText(QStringLiteral("  Two lines\nof text.  "));
            Next(wizard);
            QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
        }));
        // Trimming comes before measuring, and the line break is stored as two characters: 9 for
        // the first line, 2 for the break and 8 for the second give 019.
        QCOMPARE(StoredList().back(), std::string("006Abcdef019Two lines\r\nof text.00000211.0"));
    }

    void tooLongForTheRecordIsRefused()
    {
        frmTemplateWizard wizard;
        QVERIFY(RunWizard(wizard, [&] {
            wizard.txtOverwrites->setText(QStringLiteral("0"));
            Next(wizard);
            Next(wizard);
            // 600 letters of two bytes each fit the box but not the record's three-digit length.
            wizard.txtTemplateName->setText(QString(600, QChar(0x00E9)));
            Next(wizard);
            QCOMPARE(wizard.CurrentStep, int16_t{4});
            QCOMPARE(platform::MessageBoxHistory().size(), size_t(1));
            // reject() asks whether to cancel. The answer has to be waiting before the call, since
            // the call returns after the question.
            platform::MessageBoxSetNextAnswer(platform::IDYES);
            wizard.reject();
        }));
        QCOMPARE(StoredList().size(), size_t(4));
    }

    void editKeepingTheNameReplacesTheTemplate()
    {
        const std::string original = Builtin(3);
        frmTemplateWizard wizard;
        // A number and a record set before the wizard is shown make this an edit. The first step
        // then offers the template's own values instead of the defaults.
        wizard.mnTemplateNumber = 3;
        wizard.msTemplateData = original;
        QVERIFY(RunWizard(wizard, [&] {
            QCOMPARE(wizard.txtOverwrites->text(), QStringLiteral("7"));
            QCOMPARE(wizard.txtTemplateName->text(), QStringLiteral("Department Of Defense - Type A"));
            Next(wizard);
            // The rows belong to bytes 85 three times, 255 three times and 178. They have to
            // appear by themselves as the passes go by, since nothing is selected here.
            const std::vector<int> ownRows = {86, 86, 86, 256, 256, 256, 179};
            for (const int row : ownRows) {
                QCOMPARE(SelectedRow(wizard), row);
                Next(wizard);
            }
            wizard.chkTruncate->setChecked(false);
            Next(wizard);
            Next(wizard);
            QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
        }));
        std::vector<std::string> expected = {Builtin(1), Builtin(2), original, Builtin(4)};
        // The version takes the last three characters, so the flag is the fourth from the end.
        expected[2][original.size() - 4] = '0'; // only the truncate flag changed; the rename count 007 is kept
        QCOMPARE(StoredList(), expected);
    }

    void editWithAnotherNameAppends()
    {
        frmTemplateWizard wizard;
        wizard.mnTemplateNumber = 3;
        wizard.msTemplateData = Builtin(3);
        QVERIFY(RunWizard(wizard, [&] {
            // The new name differs from the stored one in the case of its last letter alone. That
            // is enough to count as another template, so the names are compared exactly.
            Walk(wizard, QStringLiteral("7"), {0, 0, 0, 0, 0, 0, 0}, QStringLiteral("Department Of Defense - Type a"));
            QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
        }));
        const std::vector<std::string> stored = StoredList();
        QCOMPARE(stored.size(), size_t(5));
        QCOMPARE(stored[2], Builtin(3));
        std::string expected = Builtin(3);
        // Three length digits come first and the name has 30 characters, so its last letter is at
        // index 3 + 29 = 32.
        expected[32] = 'a'; // the last letter of the name
        QCOMPARE(stored[4], expected);
    }

    void editWithMorePassesStartsTheNewOnesOnRowOne()
    {
        StoreList({options::ComposeTemplate("Two", "", {"0255", "????"}, 5, true)});
        frmTemplateWizard wizard;
        wizard.mnTemplateNumber = 1;
        wizard.msTemplateData = StoredList()[0];
        QVERIFY(RunWizard(wizard, [&] {
            wizard.txtOverwrites->setText(QStringLiteral("4"));
            Next(wizard);
            std::vector<int> rows;
            for (int pass = 1; pass <= 4; ++pass) {
                // Read before moving on, so each entry is the row the wizard offered for that
                // pass. Passes 3 and 4 have no stored code and get row 1, not the random row of
                // pass 2.
                rows.push_back(SelectedRow(wizard));
                Next(wizard);
            }
            QCOMPARE(rows, (std::vector<int>{256, 257, 1, 1}));
            Next(wizard);
            Next(wizard);
            QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
        }));
        QCOMPARE(StoredList(), (std::vector<std::string>{std::string("003Two") + "000" + "004" + "0255????00000000" +
                                                         "005" + "1" + "1.0"}));
    }

    // The template made here shreds a real file with exactly its passes, in their order, and without truncating.
    void madeTemplateShredsWithExactlyItsPasses()
    {
        // A small filesystem in memory, mounted for this test. Where mounting is not possible, the
        // test is skipped.
        testsupport::MountedFs fs = testsupport::MountedFs::Tmpfs(8 << 20);
        if (!fs.ok())
            QSKIP(fs.reason().c_str());
        frmTemplateWizard wizard;
        QVERIFY(RunWizard(wizard, [&] {
            wizard.txtOverwrites->setText(QStringLiteral("4"));
            Next(wizard);
            // Bytes 85, random, 255 and 170: neighbouring passes differ, which is needed because
            // equal contents in a row are recorded once.
            for (const int row : {86, 257, 256, 171}) {
                SelectRow(wizard, row);
                Next(wizard);
            }
            // With truncation on, the held descriptor would have nothing left to show of the last
            // pass.
            wizard.chkTruncate->setChecked(false);
            Next(wizard);
            wizard.txtTemplateName->setText(QStringLiteral("Four Kinds"));
            Next(wizard);
            QTest::mouseClick(wizard.cmdFinish, Qt::LeftButton);
        }));
        const std::string record = StoredList().back();

        const size_t size = 70000; // not a multiple of any buffer
        const std::string original(size, 'S');
        testsupport::WriteFile(fs / "victim", original);
        // A descriptor held from before shows what the last pass left once the name is gone.
        const int held = ::open((fs / "victim").c_str(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        int16_t result = 0;
        std::string reason;
        const std::vector<std::string> seen = ContentsAtEachOpen(
            fs / "victim", [&] { result = engine::ShredFile(fs / "victim", record); }, reason);
        if (!reason.empty())
            QSKIP(reason.c_str());

        QCOMPARE(result, engine::SHRED_DONE);
        QVERIFY(!testsupport::Exists(fs / "victim"));
        // Before pass 1 the file was as written, before pass 2 it held pass 1, and so on; the last pass is what the
        // descriptor still shows.
        QCOMPARE(seen.size(), size_t(4));
        QVERIFY(seen[0] == original);
        QVERIFY(seen[1] == std::string(size, '\x55'));
        const std::string& random = seen[2];
        QCOMPARE(random.size(), size);
        // Tells random data from a file filled with one repeated character. The next check makes
        // sure that no stretch of pass 1 was left uncovered.
        QVERIFY(random.find_first_not_of(random[0]) != std::string::npos);
        QVERIFY(random.find(std::string(64, '\x55')) == std::string::npos);
        QVERIFY(seen[3] == std::string(size, '\xFF'));
        // Asks for one byte more than the file should have, so a file that had grown would fail
        // the comparison.
        std::string last(size + 1, '\0');
        last.resize(static_cast<size_t>(std::max<ssize_t>(0, ::pread(held, last.data(), last.size(), 0))));
        ::close(held);
        QVERIFY(last == std::string(size, '\xAA'));
    }

    // Help opens the wizard's page from beside the program on any step; the wizard stays where it was.
    void helpOpensItsPage()
    {
        testsupport::StandInBrowser browser(mHive->environment());
        browser.InstallDefaults();
        frmTemplateWizard wizard;
        // The result is not checked, because the steps leave the wizard open on purpose and the
        // helper then closes it and returns false.
        RunWizard(wizard, [&] {
            Next(wizard);
            // A keyboard shortcut takes effect only in the active window, so Alt+H has to wait for
            // the activation.
            QVERIFY(QTest::qWaitForWindowActive(&wizard));
            QTest::keyClick(wizard.ListView1, Qt::Key_H, Qt::AltModifier);
            // The call is recorded some time after the key press, so the test keeps checking for
            // up to 20 seconds.
            QTRY_COMPARE_WITH_TIMEOUT(browser.Calls().size(), size_t(1), 20000);
            QCOMPARE(browser.Calls()[0],
                     (std::vector<std::string>{"html", app::GetWindowsFolder() + "help/templatecreate.htm"}));
            QVERIFY(wizard.isVisible());
            QCOMPARE(wizard.CurrentStep, int16_t{2});
        });
        QVERIFY(platform::MessageBoxHistory().empty());
    }

    void cancelAsksAndOnlyYesCloses()
    {
        frmTemplateWizard wizard;
        QVERIFY(RunWizard(wizard, [&] {
            wizard.txtOverwrites->setText(QStringLiteral("0"));
            Next(wizard);
            platform::MessageBoxSetNextAnswer(platform::IDNO);
            // Escape reaches the same question as the Cancel button used below, and after No the
            // wizard is still open.
            QTest::keyClick(&wizard, Qt::Key_Escape);
            QVERIFY(wizard.isVisible());
            QCOMPARE(BoxTexts(), std::vector<std::string>{"Cancel Template Wizard?"});
            QCOMPARE(platform::MessageBoxHistory()[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
            platform::MessageBoxSetNextAnswer(platform::IDYES);
            QTest::mouseClick(wizard.cmdCancel, Qt::LeftButton);
        }));
        QCOMPARE(StoredList().size(), size_t(4));
    }
};

QTEST_MAIN(TemplateWizardTest)
#include "TemplateWizardTest.moc"
