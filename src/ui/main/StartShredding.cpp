// The shredding run: every row of the list from the top down, files through the engine, folders once emptied,
// free space last (the list's order sees to that). A shredded row leaves the list at once; a failed one keeps a
// status word. The run yields to the event loop every UpdateScreen rows, and a cancel is seen between rows.
#include "app/Settings.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "engine/FreeSpace.h"
#include "engine/OverwriteLimitWatch.h"
#include "engine/ShredFile.h"
#include "engine/frmFreeShred.h"
#include "frmMain.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "ui/messages/frmMessage.h"

#include <algorithm>

#include <QApplication>
#include <QProgressBar>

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
int16_t ShredFileRow(const ShredRow& row, const std::string& record)
{
    if (!row.after.empty() && platform::LStatA(row.after).kind != platform::FileKind::Missing)
        return engine::SHRED_FAILED;
    return engine::ShredFile(row.text, record, false, row.listed);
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
    try {
        if (app::ShowDeletePrompt == 1 &&
            platform::MessageBoxA("Are you sure you want to delete these?", app::ProgramTitle(),
                                  platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
                platform::IDYES)
            return false;
        const std::string record = DefaultTemplateRecord();
        if (record.empty()) {
            platform::MessageBoxA("No Default Template Was Found.  Set Default Template From The Tools|Options menu.",
                                  app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }

        BeginRun();
        running = true;
        engine::OverwriteLimitWatch limits;
        const int rowsPerYield = RowsPerYield();
        const int total = RowCount();
        if (total > 0) {
            ProgressBar1->setRange(0, total);
            int removed = 0;
            for (int j = 1; j <= total; ++j) {
                if (AbortRequested) {
                    AbortRequested = false;
                    if (!mbUnloading)
                        platform::MessageBoxA("Shredding Aborted.", "Abort",
                                              platform::MB_OK | platform::MB_ICONINFORMATION);
                    RefreshObjectCount();
                    EnableListCommands(true);
                    EndRun();
                    return true;
                }
                ProgressBar1->setValue(j);
                const int position = j - 1 - removed;
                mShredList->SetStatus(position, kStatusShredding);
                if (j % rowsPerYield == 0)
                    platform::DoEvents();
                // The row is read after the yield; nothing adds or removes rows while the run goes on.
                const ShredRow row = Row(position);
                bool shredded = false;
                // A Trash entry's permissions are opened up only now (the entry's own by the shredding), and so
                // are those of the folder that holds it, which may be a trashed folder, so that it can go.
                if (row.kind == kKindRecycleBin)
                    platform::SetFileAttributesA(platform::ParentFolder(row.text), platform::FILE_ATTRIBUTE_NORMAL);
                switch (KindOf(row)) {
                case RowKind::Folder: {
                    const int16_t result = engine::RemoveFolder(row.text, row.listed);
                    shredded = result == engine::FOLDER_REMOVED;
                    if (!shredded)
                        mShredList->SetStatus(position,
                                              result == engine::FOLDER_NOT_EMPTY ? kStatusNotEmpty : kStatusError);
                    break;
                }
                case RowKind::FreeSpace: {
                    const std::string drive(1, row.kind.back());
                    const int16_t result =
                        engine::ShredFreeSpace(drive, record, app::FreeBuffer, this, app::TrimFreeSpace != 0);
                    shredded = result == engine::FREE_SPACE_DONE;
                    if (!shredded)
                        mShredList->SetStatus(position,
                                              result == engine::FREE_SPACE_CANCELLED ? kStatusCancelled : kStatusError);
                    break;
                }
                case RowKind::File: {
                    const int16_t result = ShredFileRow(row, record);
                    shredded = result == engine::SHRED_DONE;
                    if (!shredded)
                        mShredList->SetStatus(position, FileStatus(result));
                    break;
                }
                }
                if (shredded) {
                    mShredList->RemoveRow(position);
                    ++removed;
                }
            }

            if (QApplication::overrideCursor() != nullptr)
                QApplication::restoreOverrideCursor();
            const int remaining = RowCount();
            const std::string warning =
                "Warning!  " + std::to_string(remaining) + " object(s) could not be shredded.  Please review the list.";
            if (mbUnloading) {
                // The window is gone: nobody is left to read a summary.
            } else if (app::ShowFinishedPrompt == 1) {
                if (remaining == 0)
                    platform::MessageBoxA("All Objects Shredded Successfully.", app::ProgramTitle(),
                                          platform::MB_OK | platform::MB_ICONINFORMATION);
                else
                    platform::MessageBoxA(warning, app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            } else if (HasCommandLine() && remaining > 0) {
                platform::MessageBoxA(warning, app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            }
            SetObjectCount(remaining);
            // Once per run, after the summary: where the drive may keep what the overwrites could not reach.
            if (!mbUnloading && limits.First() != platform::OverwriteLimit::None)
                messages::ShowSuppressibleMessage(this, 6, platform::OverwriteLimitNotice(limits.First()));
        }
        EndRun();
        return true;
    } catch (...) {
        app::ReportCurrentError("frmMain", "StartShredding");
        if (running) {
            // Back to the idle state, with the rows the run left.
            SetObjectCount(RowCount());
            EndRun();
        }
        return false;
    }
}

} // namespace mainwindow
