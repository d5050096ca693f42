// The notice that overwriting may not reach everything: once per run, after the summary, for a file on a
// copy-on-write filesystem, never for one on ext4 in ordered mode; switched off with its box. And the same notice on
// tarnwick-shred's standard error.
#include "platform/Storage.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/messages/frmMessage.h"

#include <memory>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

using mainwindow::frmMain;

namespace {

struct ShownMessage
{
    std::string text;
    int16_t number = 0;
};

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

class OverwriteNoticeTest : public QObject
{
    Q_OBJECT

private:
    std::optional<testsupport::MountedFs> mCow;
    std::optional<testsupport::MountedFs> mPlain;
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
    std::vector<ShownMessage> mMessages;
    bool mTickBox = false;

    void WatchModals()
    {
        if (auto* message = qobject_cast<messages::frmMessage*>(QApplication::activeModalWidget())) {
            mMessages.push_back({message->msMessage, message->mnWarning});
            if (mTickBox)
                message->chkDontShow->setChecked(true);
            message->done(0);
        }
    }

    // Shreds these files in a window of its own; the messages shown meanwhile are in mMessages.
    void Shred(const std::vector<std::string>& paths)
    {
        mMessages.clear();
        frmMain window;
        window.Form_Load();
        for (const std::string& path : paths)
            QVERIFY(!window.AddPathRow(path).has_value());
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, this, [this] { WatchModals(); });
        watch.start(10);
        QVERIFY(window.StartShredding());
        QCOMPARE(window.RowCount(), 0);
    }

private slots:
    void initTestCase()
    {
        mCow.emplace(testsupport::MountedFs::LoopImage("mkfs.btrfs -q -f", 128 << 20));
        mPlain.emplace(testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 16 << 20));
        if (!mCow->ok() || !mPlain->ok())
            QSKIP((mCow->reason() + mPlain->reason()).c_str());
    }

    void init()
    {
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>();
        QVERIFY(mainwindowtest::PrepareSettings(0));
        mTickBox = false;
        for (const char* name : {"a", "b"}) {
            testsupport::WriteFile(*mCow / name, "on btrfs");
            testsupport::WriteFile(*mPlain / name, "on ext4");
        }
    }

    void theNoticeComesOncePerRunForACopyOnWriteFilesystem()
    {
        Shred({*mCow / "a", *mCow / "b", *mPlain / "a"});
        QCOMPARE(mMessages.size(), size_t{1});
        QCOMPARE(mMessages[0].number, int16_t(6));
        QCOMPARE(mMessages[0].text, platform::OverwriteLimitNotice(platform::OverwriteLimit::CopyOnWrite));
    }

    void noNoticeForAFilesystemThatWritesInPlace()
    {
        Shred({*mPlain / "a", *mPlain / "b"});
        QCOMPARE(mMessages.size(), size_t{0});
    }

    void theBoxSwitchesItOff()
    {
        mTickBox = true;
        Shred({*mCow / "a"});
        QCOMPARE(mMessages.size(), size_t{1});
        QCOMPARE(app::ShowMsg[6], int16_t(0));
        Shred({*mCow / "b"});
        QCOMPARE(mMessages.size(), size_t{0});
    }

    void theCommandLineTellsItOnceOnStandardError()
    {
        auto result = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, *mCow / "a", *mCow / "b", *mPlain / "a"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(Count(result.err, "tarnwick-shred: notice: "), 1);
        QVERIFY(result.err.find(platform::OverwriteLimitNotice(platform::OverwriteLimit::CopyOnWrite)) !=
                std::string::npos);

        result = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, *mPlain / "b"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(Count(result.err, "notice"), 0);

        // Read back, a file on copy-on-write blocks checks only its new ones, and the notice says so.
        const std::string checked = "checked the files' new blocks; their old blocks were not reached";
        QVERIFY(result.err.find(checked) == std::string::npos);
        testsupport::WriteFile(*mCow / "a", "on btrfs");
        result = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--verify", *mCow / "a"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(Count(result.err, "tarnwick-shred: notice: "), 1);
        QVERIFY(result.err.find(platform::OverwriteLimitNotice(platform::OverwriteLimit::CopyOnWrite) +
                                "  Reading the last pass back " + checked) != std::string::npos);
    }
};

QTEST_MAIN(OverwriteNoticeTest)
#include "OverwriteNoticeTest.moc"
