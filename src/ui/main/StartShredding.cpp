// The shredding run: every row of the list from the top down, files through the engine, folders once emptied,
// free space last (the list's order sees to that). A shredded row leaves the list at once; a failed one keeps a
// status word. The run yields to the event loop every UpdateScreen rows, and a cancel is seen between rows.
#include "app/Settings.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "engine/FreeSpace.h"
#include "engine/OverwriteLimitWatch.h"
#include "engine/Progress.h"
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "frmFreeShred.h"
#include "frmMain.h"
#include "platform/Files.h"
#include "platform/FolderWalk.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "ui/messages/frmMessage.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <QApplication>
#include <QProgressBar>
#include <QTableView>

namespace mainwindow {

namespace {

// The number of rows between two yields, within the bounds the options dialog sets.
int RowsPerYield()
{
    return std::clamp<int>(app::UpdateScreen, 1, 100);
}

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

const QString& FileStatus(int16_t result)
{
    switch (result) {
    case engine::SHRED_FILE_OPEN:
        return kStatusFileOpen;
    case engine::SHRED_NOT_FOUND:
        return kStatusNotFound;
    default:
        return kStatusError;
    }
}

// A file row; one that waits for another object fails untouched while that object is there.
int16_t ShredFileRow(const ShredRow& row, const std::string& record, engine::RunState& run)
{
    if (!row.after.empty()) {
        if (platform::LStatA(row.after).kind != platform::FileKind::Missing)
            return engine::SHRED_FAILED;
        // The object's removal is on the disk before this row's is: a crash never leaves it without its info.
        run.SyncAll();
    }
    return engine::ShredFile(row.text, record, false, row.listed, &run);
}

// Adds owner read and write to the folder that holds a Trash entry, through the handle of the very folder the
// entry was listed in: a folder swapped in under its path since is never changed.
void OpenUpTrashFolder(const ShredRow& row)
{
    if (!row.listed.folder.Known())
        return;
    std::string name;
    const platform::FolderHandle folder = platform::FolderHandle::OpenParentOf(row.text, name, row.listed.folder);
    if (folder.valid())
        (void)folder.AllowOwnerWrite();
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

        engine::TemplateFields fields;
        (void)engine::ParseTemplate(record, fields); // a record that does not parse fails each file on its own

        engine::VerifyLastPass = app::VerifyLastPass != 0;
        BeginRun();
        running = true;
        engine::OverwriteLimitWatch limits;
        const int rowsPerYield = RowsPerYield();
        const int total = RowCount();
        if (total > 0) {
            ProgressBar1->setRange(0, total);
            // Each folder's removals reach the disk once, not once a file, and all of them before the summary; the
            // rows of one folder share its handle.
            engine::RunState run;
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
            PaintInterval progressGate;
            const platform::BeforeYield beforeYield([&done, &paintGate] {
                if (paintGate.Open())
                    done.Flush();
            });
            for (int j = 1; j <= total; ++j) {
                current = j;
                if (AbortRequested) {
                    AbortRequested = false;
                    done.Flush();
                    run.SyncAll();
                    paintGate.Release();
                    if (!mbUnloading)
                        platform::MessageBoxA(tr("Shredding Aborted."), tr("Abort"),
                                              platform::MB_OK | platform::MB_ICONINFORMATION);
                    RefreshObjectCount();
                    EnableListCommands(true);
                    EndRun();
                    return true;
                }
                // The bar paints itself at once when it moves: between yields, only as often as the list may.
                const bool yielding = j % rowsPerYield == 0;
                if (yielding || progressGate.Due())
                    ProgressBar1->setValue(j);
                mShredList->SetStatus(done.PositionOf(j), kStatusShredding);
                if (yielding)
                    platform::DoEvents();
                // The row is read after the yield; nothing adds or removes rows while the run goes on. The engine
                // may yield too, so the row's position is looked up again after it.
                const ShredRow row = Row(done.PositionOf(j));
                bool shredded = false;
                const QString* status = nullptr;
                // A Trash entry's permissions are opened up only now (the entry's own by the shredding), and so
                // are those of the folder that holds it, which may be a trashed folder, so that it can go.
                if (row.kind == kKindRecycleBin)
                    OpenUpTrashFolder(row);
                switch (KindOf(row)) {
                case RowKind::Folder: {
                    const int16_t result = engine::RemoveFolder(row.text, row.listed, fields.renameCount, &run);
                    shredded = result == engine::FOLDER_REMOVED;
                    status = result == engine::FOLDER_NOT_EMPTY ? &kStatusNotEmpty : &kStatusError;
                    break;
                }
                case RowKind::FreeSpace: {
                    const std::string drive(1, row.kind.back());
                    const int16_t result =
                        ShredFreeSpace(drive, record, app::FreeBuffer, this, app::TrimFreeSpace != 0);
                    shredded = result == engine::FREE_SPACE_DONE;
                    status = result == engine::FREE_SPACE_CANCELLED ? &kStatusCancelled : &kStatusError;
                    break;
                }
                case RowKind::File: {
                    const int16_t result = ShredFileRow(row, record, run);
                    shredded = result == engine::SHRED_DONE;
                    status = &FileStatus(result);
                    break;
                }
                }
                if (shredded)
                    done.Add(done.PositionOf(j));
                else
                    mShredList->SetStatus(done.PositionOf(j), *status);
            }
            done.Flush();
            run.SyncAll();
            paintGate.Release();

            if (QApplication::overrideCursor() != nullptr)
                QApplication::restoreOverrideCursor();
            const int remaining = RowCount();
            const QString warning = tr("Warning!  ") + QString::number(remaining) +
                                    tr(" object(s) could not be shredded.  Please review the list.");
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
            SetObjectCount(remaining);
            // Once per run, after the summary: where the drive may keep what the overwrites could not reach. Not at
            // the end of a session, which no box may hold up.
            if (!mbUnloading && !mbLogoffRun && limits.First() != platform::OverwriteLimit::None)
                messages::ShowSuppressibleMessage(this, 6, platform::OverwriteLimitNotice(limits.First()));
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
