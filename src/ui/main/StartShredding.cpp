// The shredding run as the main window shows it (the run itself is app::ShreddingRun): the question before, the
// list and the bar while it goes, the summary after. A shredded row leaves the list at once; a failed one keeps a
// status word. Cancel is seen between rows.
#include "app/Settings.h"
#include "app/ShreddingRun.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "engine/OverwriteLimitWatch.h"
#include "engine/Progress.h"
#include "engine/ShredFile.h"
#include "frmFreeShred.h"
#include "frmMain.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "ui/messages/frmMessage.h"

#include <chrono>
#include <vector>

#include <QApplication>
#include <QProgressBar>
#include <QTableView>

namespace mainwindow {

namespace {

// The default template's record as stored, or the empty text.
std::string DefaultTemplateRecord()
{
    app::RegValue value;
    if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, std::to_string(app::SelectedTemplate), value))
        return {};
    return app::RegValueText(value);
}

// The rows a run has shredded. They leave the list together, a stretch at a time, before the list paints and when
// the run ends, so the user sees the same list as if each row had left at once, while the view lays itself out
// once a paint instead of once a row.
class ShreddedRows
{
public:
    explicit ShreddedRows(ShredListModel& list) : mList(list) {}

    // The position of the run's j-th row (1-based) in the list as it stands now.
    int PositionOf(int j) const { return j - 1 - mRemoved; }
    void Add(int position) { mPending.push_back(position); }

    // Takes the pending rows out, the lowest stretch first so that the positions above it still hold.
    void Flush()
    {
        while (!mPending.empty()) {
            const int last = mPending.back();
            int count = 1;
            mPending.pop_back();
            while (!mPending.empty() && mPending.back() == last - count) {
                mPending.pop_back();
                ++count;
            }
            mList.RemoveRows(last - count + 1, count);
            mRemoved += count;
        }
    }

private:
    ShredListModel& mList;
    std::vector<int> mPending; // ascending
    int mRemoved = 0;
};

// A fast run yields far more often than a screen can show: painting the list at every yield, and laying it out
// after every change, would cost more than the shredding. The list is let through to paint at most once in this
// interval; the other yields still handle every event (Cancel, moving the window), and the list stays as it was
// last painted.
constexpr auto kListPaintInterval = std::chrono::milliseconds(40);

class PaintInterval
{
public:
    // True once the interval has passed since it was last true.
    bool Due()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - mLast < kListPaintInterval)
            return false;
        mLast = now;
        return true;
    }

private:
    std::chrono::steady_clock::time_point mLast;
};

class ListPaintGate
{
public:
    explicit ListPaintGate(QWidget* list) : mList(list) {}
    ~ListPaintGate() { mList->setUpdatesEnabled(true); }
    ListPaintGate(const ListPaintGate&) = delete;
    ListPaintGate& operator=(const ListPaintGate&) = delete;

    // The list paints as usual again from now on (before a box is shown over it).
    void Release()
    {
        mReleased = true;
        mList->setUpdatesEnabled(true);
    }

    // Before a yield: true when the list paints in it.
    bool Open()
    {
        if (mReleased)
            return true;
        const bool due = mInterval.Due();
        if (mList->updatesEnabled() != due)
            mList->setUpdatesEnabled(due);
        return due;
    }

private:
    QWidget* mList;
    PaintInterval mInterval;
    bool mReleased = false;
};

// A row of the list as the run takes it.
app::RunRow RunRowOf(const ShredRow& row)
{
    app::RunRow taken{app::RunRowKind::File, row.text, {}, row.kind == kKindRecycleBin, row.listed, row.after};
    switch (KindOf(row)) {
    case RowKind::Folder:
        taken.kind = app::RunRowKind::Folder;
        break;
    case RowKind::FreeSpace:
        taken.kind = app::RunRowKind::FreeSpace;
        taken.drive = std::string(1, row.kind.back());
        break;
    case RowKind::File:
        break;
    }
    return taken;
}

} // namespace

void frmMain::BeginRun()
{
    mbShredding = true;
    AbortRequested = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mnuFileCancel->setEnabled(true);
    tbButtons[ButtonCancel]->setEnabled(true);
    ProgressBar1->setValue(1);
}

void frmMain::EndRun()
{
    if (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    mnuFileCancel->setEnabled(false);
    tbButtons[ButtonCancel]->setEnabled(false);
    ProgressBar1->setValue(0);
    mbShredding = false;
}

bool frmMain::StartShredding()
{
    // From the question on: a command started meanwhile (the command line's job, a drop) waits for the run.
    OperationScope shredding(*this, Operation::Shredding);
    if (!shredding)
        return false;
    bool running = false;
    ShreddedRows done(*mShredList);
    try {
        if (app::ShowDeletePrompt == 1 &&
            platform::MessageBoxA(tr("Are you sure you want to delete these?"), app::ProgramTitle(),
                                  platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
                platform::IDYES)
            return false;
        const std::string record = DefaultTemplateRecord();
        if (record.empty()) {
            platform::MessageBoxA(
                tr("No Default Template Was Found.  Set Default Template From The Tools|Options menu."),
                app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }

        engine::VerifyLastPass = app::VerifyLastPass != 0;
        BeginRun();
        running = true;
        engine::OverwriteLimitWatch limits;
        const int total = RowCount();
        if (total > 0) {
            ProgressBar1->setRange(0, total);
            // A big file shows its own progress on the bar while it takes its time, with the time it still needs;
            // the rows' count comes back once it is done.
            int current = 0;
            bool showingFile = false;
            const engine::FileProgressWatch fileProgress([&](const engine::FileProgress& file) {
                if (file.done > 0 && file.done < file.total()) {
                    ProgressBar1->setRange(0, 1000);
                    ProgressBar1->setValue(static_cast<int>(file.done * 1000 / file.total()));
                    ProgressBar1->setFormat(QString::fromStdString(engine::ProgressText(file)));
                    ProgressBar1->setTextVisible(true);
                    showingFile = true;
                } else if (showingFile && file.done == file.total()) {
                    ProgressBar1->setTextVisible(false);
                    ProgressBar1->setRange(0, total);
                    ProgressBar1->setValue(current);
                    showingFile = false;
                }
            });
            ListPaintGate paintGate(lvwShred);
            const platform::BeforeYield beforeYield([&done, &paintGate] {
                if (paintGate.Open())
                    done.Flush();
            });

            // The list and the bar follow the run: a row begun says so, a shredded one leaves the list with its
            // stretch, a failed one keeps its status word.
            class ListFollowsRun final : public app::RunObserver
            {
            public:
                ListFollowsRun(frmMain& window, ShreddedRows& done, int& current)
                    : mWindow(window), mDone(done), mCurrent(current)
                {}

                bool StopRequested() override
                {
                    if (!mWindow.AbortRequested)
                        return false;
                    mWindow.AbortRequested = false;
                    return true;
                }
                void RowBegun(int index, bool yielding) override
                {
                    const int j = index + 1;
                    mCurrent = j;
                    // The bar paints itself at once when it moves: between yields, only as often as the list may.
                    if (yielding || mProgressGate.Due())
                        mWindow.ProgressBar1->setValue(j);
                    mWindow.mShredList->SetStatus(mDone.PositionOf(j), kStatusShredding);
                }
                // The engine may yield too, so the row's position is looked up again each time.
                app::RunRow Row(int index) override { return RunRowOf(mWindow.Row(mDone.PositionOf(index + 1))); }
                void RowDone(int index, app::RowOutcome outcome) override
                {
                    const int position = mDone.PositionOf(index + 1);
                    if (outcome == app::RowOutcome::Shredded)
                        mDone.Add(position);
                    else
                        mWindow.mShredList->SetStatus(position, QString::fromLatin1(app::StatusWord(outcome)));
                }
                int16_t ShredFreeSpace(const std::string& drive, const std::string& record) override
                {
                    QString reason;
                    const int16_t result = mainwindow::ShredFreeSpace(drive, record, app::FreeBuffer, &mWindow,
                                                                      app::TrimFreeSpace != 0, &reason);
                    if (!reason.isEmpty())
                        freeSpaceReasons += QStringLiteral("\r\n\r\n") + reason;
                    return result;
                }
                // Why each free-space row the run left was not shredded, for the summary.
                QString freeSpaceReasons;
                void RowsEnded() override { mDone.Flush(); }

            private:
                frmMain& mWindow;
                ShreddedRows& mDone;
                int& mCurrent;
                PaintInterval mProgressGate;
            };
            ListFollowsRun follows(*this, done, current);
            const bool completed =
                app::ShreddingRun(record, app::ShreddingRun::RowsPerYieldOf(app::UpdateScreen)).Run(total, follows);
            paintGate.Release();
            if (!completed) {
                // The box shows over the window as the run left it: the count up to date, Cancel off.
                RefreshObjectCount();
                EnableListCommands(true);
                EndRun();
                if (!mbUnloading)
                    platform::MessageBoxA(tr("Shredding Aborted."), tr("Abort"),
                                          platform::MB_OK | platform::MB_ICONINFORMATION);
                return true;
            }

            const int remaining = RowCount();
            // The summary shows over the window as the run left it: the count up to date, Cancel off.
            SetObjectCount(remaining);
            EndRun();
            const QString warning = tr("Warning!  ") + QString::number(remaining) +
                                    tr(" object(s) could not be shredded.  Please review the list.") +
                                    follows.freeSpaceReasons;
            if (mbUnloading) {
                // The window is gone: nobody is left to read a summary.
            } else if (app::ShowFinishedPrompt == 1) {
                if (remaining == 0)
                    platform::MessageBoxA(tr("All Objects Shredded Successfully."), app::ProgramTitle(),
                                          platform::MB_OK | platform::MB_ICONINFORMATION);
                else
                    platform::MessageBoxA(warning, app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            } else if (HasCommandLine() && remaining > 0) {
                platform::MessageBoxA(warning, app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            }
            // Once per run, after the summary: where the drive may keep what the overwrites could not reach. Not at
            // the end of a session, which no box may hold up.
            if (!mbUnloading && !mbLogoffRun && !limits.Met().empty())
                messages::ShowSuppressibleMessage(this, 6, limits.Notices());
        }
        EndRun();
        return true;
    } catch (...) {
        app::ReportCurrentError("frmMain", "StartShredding");
        if (running) {
            // Back to the idle state, with the rows the run left.
            try {
                done.Flush();
            } catch (...) {
            }
            SetObjectCount(RowCount());
            EndRun();
        }
        return false;
    }
}

} // namespace mainwindow
