// The shredding run as the main window shows it (the run itself is app::ShreddingRun): the question before, the
// list and the bar while it goes, the summary after. A shredded row leaves the list at once; a failed one keeps a
// status word. Cancel is seen between rows.
#include "app/Settings.h"
#include "app/ShreddingRun.h"
#include "app/Traces.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "engine/OverwriteLimitWatch.h"
#include "engine/Progress.h"
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "frmFreeShred.h"
#include "frmMain.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "ui/messages/frmMessage.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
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

// A record that is not a template record would shred as a template of no passes, a plain delete: the run is refused
// before any row is touched, with a box that names the template.
void ShowDamagedTemplate(const std::string& record)
{
    const std::string name = engine::TemplateRecordName(record);
    const QString label =
        name.empty()
            ? frmMain::tr("number %1").arg(app::SelectedTemplate)
            : QStringLiteral("\"%1\"").arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    platform::MessageBoxA(frmMain::tr("The default template %1 is damaged: its record in the settings is not a "
                                      "template record.  Nothing was shredded.  Set another default template from "
                                      "the Tools|Options menu.")
                              .arg(label),
                          app::ProgramTitle(), platform::MB_OK | platform::MB_ICONSTOP);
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

// The summary names this many of the objects a run left, each with its reason; the rows' tooltips tell the rest.
constexpr size_t kReasonsInSummary = 10;

// The objects a run left and why, for its summary: one line each after an empty line, and how many more there are.
QString ReasonsText(const std::vector<std::pair<std::string, QString>>& left, int count)
{
    if (left.empty())
        return {};
    const QString lineBreak = QStringLiteral("\r\n");
    QString text = lineBreak;
    for (const auto& [path, why] : left)
        text += lineBreak + QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())) + QStringLiteral(": ") +
                why;
    const int more = count - static_cast<int>(left.size());
    if (more > 0)
        text += lineBreak + QCoreApplication::translate("mainwindow::frmMain", "... and %1 more (the tooltip of each "
                                                                               "row tells why).")
                                .arg(more);
    return text;
}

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

// The run's observer: the list and the bar follow the run. A row begun says so, a shredded one leaves the list with
// its stretch and takes its traces with it, a failed one keeps its status word and its reason, the first of which the
// summary names.
class ListFollowsRun final : public app::RunObserver
{
public:
    ListFollowsRun(frmMain& window, ShreddedRows& done, int& current, app::Traces& traces)
        : mWindow(window), mDone(done), mCurrent(current), mTraces(traces)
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
    app::RunRow Row(int index) override
    {
        app::RunRow row = RunRowOf(mWindow.Row(mDone.PositionOf(index + 1)));
        mTraces.Listed(row.text, row.trashEntry);
        return row;
    }
    void RowDone(int index, app::RowOutcome outcome, const std::string& reason) override
    {
        const int position = mDone.PositionOf(index + 1);
        if (outcome == app::RowOutcome::Shredded) {
            const ShredRow row = mWindow.Row(position);
            if (KindOf(row) != RowKind::FreeSpace)
                mTraces.Shredded(row.text, KindOf(row) == RowKind::Folder);
            mDone.Add(position);
            return;
        }
        // A free-space row's own words say how far its filling got; the run knows only its outcome.
        const QString why = mFreeSpaceReason.isEmpty() ? QString::fromStdString(reason) : mFreeSpaceReason;
        mFreeSpaceReason.clear();
        mWindow.mShredList->SetStatus(position, QString::fromLatin1(app::StatusWord(outcome)), why);
        ++mLeftCount;
        if (mLeft.size() < kReasonsInSummary)
            mLeft.emplace_back(mWindow.mShredList->Row(position).text, why);
    }
    // The first objects the run left, with their reasons, and how many it left in all.
    const std::vector<std::pair<std::string, QString>>& Left() const { return mLeft; }
    int LeftCount() const { return mLeftCount; }
    int16_t ShredFreeSpace(const std::string& drive, const std::string& record) override
    {
        return mainwindow::ShredFreeSpace(drive, record, app::FreeBuffer, &mWindow, app::TrimFreeSpace != 0,
                                          &mFreeSpaceReason);
    }
    void RowsEnded() override
    {
        mDone.Flush();
        mTraces.Finish();
    }

private:
    frmMain& mWindow;
    ShreddedRows& mDone;
    int& mCurrent;
    app::Traces& mTraces;
    PaintInterval mProgressGate;
    std::vector<std::pair<std::string, QString>> mLeft;
    QString mFreeSpaceReason; // of the free-space row just shredded, when it was not
    int mLeftCount = 0;
};

// The progress bar's text while a big file takes its time: its own progress, with the time it still needs; the rows'
// count comes back once it is done.
class FileProgressOnBar
{
public:
    FileProgressOnBar(QProgressBar& bar, int total, const int& current)
        : mWatch([this, &bar, total, &current](const engine::FileProgress& file) {
              if (file.done > 0 && file.done < file.total()) {
                  bar.setRange(0, 1000);
                  bar.setValue(static_cast<int>(file.done * 1000 / file.total()));
                  bar.setFormat(QString::fromStdString(engine::ProgressText(file)));
                  bar.setTextVisible(true);
                  mShowingFile = true;
              } else if (mShowingFile && file.done == file.total()) {
                  bar.setTextVisible(false);
                  bar.setRange(0, total);
                  bar.setValue(current);
                  mShowingFile = false;
              }
          })
    {}
    FileProgressOnBar(const FileProgressOnBar&) = delete;
    FileProgressOnBar& operator=(const FileProgressOnBar&) = delete;

private:
    bool mShowingFile = false;
    const engine::FileProgressWatch mWatch;
};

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
        if (engine::TemplateRecordProblem(record)) {
            ShowDamagedTemplate(record);
            return false;
        }

        BeginRun();
        running = true;
        engine::OverwriteLimitWatch limits;
        const int total = RowCount();
        if (total > 0) {
            ProgressBar1->setRange(0, total);
            int current = 0;
            const FileProgressOnBar fileProgress(*ProgressBar1, total, current);
            ListPaintGate paintGate(lvwShred);
            const platform::BeforeYield beforeYield([&done, &paintGate] {
                if (paintGate.Open())
                    done.Flush();
            });

            // No box may hold up the end of a session.
            app::Traces traces(record, app::ShredTraces != 0, [this](const std::string& text) {
                if (!mbUnloading && !mbLogoffRun)
                    platform::MessageBoxA(text, app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            });
            ListFollowsRun follows(*this, done, current, traces);
            const bool completed =
                app::ShreddingRun(record, app::ShreddingRun::RowsPerYieldOf(app::UpdateScreen)).Run(total, follows);
            paintGate.Release();
            ShowRunEnd(completed, ReasonsText(follows.Left(), follows.LeftCount()),
                       limits.Met().empty() ? std::string() : limits.Notices());
            return true;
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

void frmMain::ShowRunEnd(bool completed, const QString& reasons, const std::string& notices)
{
    if (!completed) {
        // The box shows over the window as the run left it: the count up to date, Cancel off.
        RefreshObjectCount();
        EnableListCommands(true);
        EndRun();
        if (!mbUnloading)
            platform::MessageBoxA(tr("Shredding Aborted."), tr("Abort"),
                                  platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }

    const int remaining = RowCount();
    // The summary shows over the window as the run left it: the count up to date, Cancel off.
    SetObjectCount(remaining);
    EndRun();
    const QString warning = tr("Warning!  ") + QString::number(remaining) +
                            tr(" object(s) could not be shredded.  Please review the list.") + reasons;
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
    // Once per run, after the summary: where the drive may keep what the overwrites could not reach. Not at the end
    // of a session, which no box may hold up.
    if (!mbUnloading && !mbLogoffRun && !notices.empty())
        messages::ShowSuppressibleMessage(this, 6, notices);
}

} // namespace mainwindow
