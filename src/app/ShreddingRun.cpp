#include "ShreddingRun.h"

#include "engine/FreeSpace.h"
#include "engine/RunState.h"
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "platform/Files.h"
#include "platform/Yield.h"

#include <algorithm>
#include <utility>

namespace app {

RowOutcome FileOutcome(int16_t result)
{
    switch (result) {
    case engine::SHRED_DONE:
        return RowOutcome::Shredded;
    case engine::SHRED_FILE_OPEN:
        return RowOutcome::FileOpen;
    case engine::SHRED_NOT_FOUND:
        return RowOutcome::NotFound;
    default:
        return RowOutcome::Error;
    }
}

RowOutcome FolderOutcome(int16_t result)
{
    switch (result) {
    case engine::FOLDER_REMOVED:
        return RowOutcome::Shredded;
    case engine::FOLDER_NOT_EMPTY:
        return RowOutcome::NotEmpty;
    default:
        return RowOutcome::Error;
    }
}

namespace {

// A file row; one that waits for another object fails untouched while that object is there.
int16_t ShredFileRow(const RunRow& row, const std::string& record, engine::RunState& state)
{
    if (!row.after.empty()) {
        if (platform::LStatA(row.after).kind != platform::FileKind::Missing)
            return engine::SHRED_FAILED;
        // The object's removal is on the disk before this row's is: a crash never leaves it without its info.
        state.SyncAll();
    }
    return engine::ShredFile(row.text, record, false, row.listed, &state);
}

// Adds owner read and write to the folder that holds a Trash entry, through the handle of the very folder the
// entry was listed in: a folder swapped in under its path since is never changed.
void OpenUpTrashFolder(const RunRow& row)
{
    if (!row.listed.folder.Known())
        return;
    std::string name;
    const platform::FolderHandle folder = platform::FolderHandle::OpenParentOf(row.text, name, row.listed.folder);
    if (folder.valid())
        (void)folder.AllowOwnerWrite();
}

} // namespace

const char* StatusWord(RowOutcome outcome)
{
    switch (outcome) {
    case RowOutcome::Shredded:
        return "";
    case RowOutcome::FileOpen:
        return "FILE OPEN";
    case RowOutcome::NotFound:
        return "NOT FOUND";
    case RowOutcome::NotEmpty:
        return "NOT EMPTY!";
    case RowOutcome::Cancelled:
        return "CANCELLED";
    case RowOutcome::Error:
        break;
    }
    return "ERROR!";
}

ShreddingRun::ShreddingRun(std::string record, int rowsPerYield)
    : mRecord(std::move(record)), mRowsPerYield(RowsPerYieldOf(rowsPerYield))
{}

int ShreddingRun::RowsPerYieldOf(int updateScreen)
{
    return std::clamp(updateScreen, 1, 100);
}

bool ShreddingRun::Run(int count, RunObserver& observer)
{
    engine::TemplateFields fields;
    (void)engine::ParseTemplate(mRecord, fields); // a record that does not parse fails each file on its own
    // Each folder's removals reach the disk once, not once a file, and all of them before the run ends; the rows of
    // one folder share its handle.
    engine::RunState state;
    for (int j = 0; j < count; ++j) {
        if (observer.StopRequested()) {
            observer.RowsEnded();
            state.SyncAll();
            return false;
        }
        const bool yielding = (j + 1) % mRowsPerYield == 0;
        observer.RowBegun(j, yielding);
        if (yielding)
            platform::DoEvents();
        // The row is read after the yield; nothing adds or removes rows while the run goes on.
        const RunRow row = observer.Row(j);
        // A Trash entry's permissions are opened up only now (the entry's own by the shredding), and so are those of
        // the folder that holds it, which may be a trashed folder, so that it can go.
        if (row.trashEntry)
            OpenUpTrashFolder(row);
        RowOutcome outcome = RowOutcome::Error;
        switch (row.kind) {
        case RunRowKind::Folder: {
            outcome = FolderOutcome(engine::RemoveFolder(row.text, row.listed, fields.renameCount, &state));
            break;
        }
        case RunRowKind::FreeSpace: {
            const int16_t result = observer.ShredFreeSpace(row.drive, mRecord);
            outcome = result == engine::FREE_SPACE_DONE        ? RowOutcome::Shredded
                      : result == engine::FREE_SPACE_CANCELLED ? RowOutcome::Cancelled
                                                               : RowOutcome::Error;
            break;
        }
        case RunRowKind::File:
            outcome = FileOutcome(ShredFileRow(row, mRecord, state));
            break;
        }
        observer.RowDone(j, outcome);
    }
    observer.RowsEnded();
    state.SyncAll();
    return true;
}

} // namespace app
