#include "ShreddingRun.h"

#include "engine/FreeSpace.h"
#include "engine/RunState.h"
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "platform/Files.h"
#include "platform/Yield.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

namespace {

// The file rows of one folder that follow each other share each round of renames and its one sync of the folder,
// as the files of a folder walked do: their passes are done one by one, and their names go together once a row of
// another folder (or a folder, or free space) comes, kMostRowsWaiting of them wait, or the run ends. Their outcomes
// wait until then, and the rows after them wait with theirs: the observer hears every row in the rows' order, and a row
// only once its name is gone from the disk. A row that waits for another object while the rows of a folder wait with
// their names (a Trash item's info file, while the item waits) is worked once they went, and its object's removal is on
// the disk.
class RowsByFolder
{
public:
    RowsByFolder(const std::string& record, int16_t renameCount, engine::RunState& state, RunObserver& observer)
        : mRecord(record), mRenameCount(renameCount), mState(state), mObserver(observer)
    {}

    // The next row was begun (the rows begin in order).
    void Begun() { mOutcomes.emplace_back(); }

    // The outcome of row `index` is known: told once every row before it was.
    void Done(int index, RowOutcome outcome)
    {
        mOutcomes[static_cast<size_t>(index - mTold)] = outcome;
        while (!mOutcomes.empty() && mOutcomes.front().has_value()) {
            const RowOutcome told = *mOutcomes.front();
            mOutcomes.pop_front();
            mObserver.RowDone(mTold++, told);
        }
    }

    void File(int index, const RunRow& row)
    {
        if (!row.after.empty() && !mWorkingDeferred && Holding() &&
            platform::LStatA(row.after).kind != platform::FileKind::Missing) {
            mDeferred.emplace_back(index, row);
            return;
        }
        const platform::FileIdentity& folder = row.listed.folder;
        while (mOpen != nullptr && folder.Known() && mOpen->identity != folder)
            Close();
        if (mOpen == nullptr && folder.Known())
            Open(row);
        const size_t before = mOpen != nullptr ? mOpen->files->Waiting() : 0;
        const int16_t result = ShredFileRow(row, mRecord, mState);
        if (mOpen == nullptr || mOpen->files->Waiting() == before) {
            Done(index, FileOutcome(result));
            return;
        }
        mOpen->rows.push_back(index);
        if (mOpen->rows.size() == ShreddingRun::kMostRowsWaiting)
            Close();
    }

    // Every row begun is finished and told: the names waiting are gone, the rows that waited for them worked.
    void Settle()
    {
        while (mOpen != nullptr)
            Close();
    }

private:
    struct OpenFolder
    {
        platform::FileIdentity identity; // as the rows list it
        platform::FolderHandle handle;
        std::unique_ptr<engine::FolderOfShreddedFiles> files;
        std::vector<int> rows; // the rows waiting, in the order they came
    };

    bool Holding() const { return mOpen != nullptr && mOpen->files->Waiting() > 0; }

    // Opens the folder of the row, as it was listed, for the rows of that folder; nothing when it cannot be opened
    // (the row's own shredding then says why).
    void Open(const RunRow& row)
    {
        std::string name;
        platform::FolderHandle handle = platform::FolderHandle::OpenParentOf(row.text, name, row.listed.folder);
        if (!handle.valid())
            return;
        auto open = std::make_unique<OpenFolder>();
        open->identity = row.listed.folder;
        open->handle = std::move(handle);
        open->files = std::make_unique<engine::FolderOfShreddedFiles>(open->handle, mRenameCount, true, mState);
        mOpen = std::move(open);
    }

    // The waiting rows of the open folder go, and are told; then the rows that waited for them are worked.
    void Close()
    {
        const std::unique_ptr<OpenFolder> open = std::move(mOpen);
        const std::vector<bool> removed = open->files->RemoveAll();
        for (size_t k = 0; k < open->rows.size(); ++k)
            Done(open->rows[k], removed[k] ? RowOutcome::Shredded : RowOutcome::Error);
        if (mWorkingDeferred || mDeferred.empty())
            return;
        mWorkingDeferred = true;
        const std::vector<std::pair<int, RunRow>> deferred = std::exchange(mDeferred, {});
        for (const auto& [index, row] : deferred)
            File(index, row);
        mWorkingDeferred = false;
    }

    const std::string& mRecord;
    int16_t mRenameCount;
    engine::RunState& mState;
    RunObserver& mObserver;
    std::unique_ptr<OpenFolder> mOpen;
    std::vector<std::pair<int, RunRow>> mDeferred;
    bool mWorkingDeferred = false;
    std::deque<std::optional<RowOutcome>> mOutcomes; // of the rows begun and not yet told, from mTold on
    int mTold = 0;
};

} // namespace

bool ShreddingRun::Run(int count, RunObserver& observer)
{
    engine::TemplateFields fields;
    (void)engine::ParseTemplate(mRecord, fields); // a record that does not parse fails each file on its own
    // Each folder's removals reach the disk once, not once a file, and all of them before the run ends; the rows of
    // one folder share its handle and their rounds of renames.
    engine::RunState state;
    RowsByFolder rows(mRecord, fields.renameCount, state, observer);
    for (int j = 0; j < count; ++j) {
        if (observer.StopRequested()) {
            // The rows begun are finished: none is left with its passes done and its name still there.
            rows.Settle();
            observer.RowsEnded();
            state.SyncAll();
            return false;
        }
        const bool yielding = (j + 1) % mRowsPerYield == 0;
        observer.RowBegun(j, yielding);
        rows.Begun();
        if (yielding)
            platform::DoEvents();
        // The row is read after the yield; nothing adds or removes rows while the run goes on.
        const RunRow row = observer.Row(j);
        // A Trash entry's permissions are opened up only now (the entry's own by the shredding), and so are those of
        // the folder that holds it, which may be a trashed folder, so that it can go.
        if (row.trashEntry)
            OpenUpTrashFolder(row);
        switch (row.kind) {
        case RunRowKind::Folder:
            // Its files went first.
            rows.Settle();
            rows.Done(j, FolderOutcome(engine::RemoveFolder(row.text, row.listed, fields.renameCount, &state)));
            break;
        case RunRowKind::FreeSpace: {
            // The files before it are gone, and their space free, before it is filled.
            rows.Settle();
            const int16_t result = observer.ShredFreeSpace(row.drive, mRecord);
            rows.Done(j, result == engine::FREE_SPACE_DONE        ? RowOutcome::Shredded
                         : result == engine::FREE_SPACE_CANCELLED ? RowOutcome::Cancelled
                                                                  : RowOutcome::Error);
            break;
        }
        case RunRowKind::File:
            rows.File(j, row);
            break;
        }
    }
    rows.Settle();
    observer.RowsEnded();
    state.SyncAll();
    return true;
}

} // namespace app
