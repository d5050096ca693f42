#include "ShreddingRun.h"

#include "engine/FreeSpace.h"
#include "engine/RunState.h"
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "platform/Files.h"
#include "platform/Translate.h"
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

std::string OutcomeReason(RowOutcome outcome, bool freeSpace)
{
    const char* reason = nullptr;
    switch (outcome) {
    case RowOutcome::Shredded:
        return {};
    case RowOutcome::FileOpen:
        reason = QT_TRANSLATE_NOOP("app::ShreddingRun", "access to it was refused");
        break;
    case RowOutcome::NotFound:
        reason = QT_TRANSLATE_NOOP("app::ShreddingRun", "it no longer exists");
        break;
    case RowOutcome::NotEmpty:
        reason = QT_TRANSLATE_NOOP("app::ShreddingRun", "the folder still holds files or folders");
        break;
    case RowOutcome::Cancelled:
        reason = QT_TRANSLATE_NOOP("app::ShreddingRun", "the shredding of the free space was cancelled");
        break;
    case RowOutcome::Error:
        reason = freeSpace ? QT_TRANSLATE_NOOP("app::ShreddingRun", "the free space could not be shredded")
                           : QT_TRANSLATE_NOOP("app::ShreddingRun", "it could not be shredded, for a reason not told");
        break;
    }
    return platform::Translate("app::ShreddingRun", reason);
}

namespace {

// A report's description without the object's quoted path, which the object's line or row names already.
std::string WithoutPath(const std::string& description, const std::string& path)
{
    std::string reason = description;
    for (const std::string& named : {" '" + path + "'", "'" + path + "' ", "'" + path + "'"}) {
        const size_t at = reason.find(named);
        if (at != std::string::npos) {
            reason.erase(at, named.size());
            break;
        }
    }
    return reason;
}

} // namespace

ObjectReasons::ObjectReasons(bool holdReports)
    : mEngine([this](const std::string& path, const std::string& reason) { Add(path, reason); }),
      mReports([this, holdReports](int16_t, const std::string& description, const std::string&,
                                   const std::string& routine, const std::optional<std::string>& additionalInfo) {
          if (routine != "ShredFile" || !additionalInfo || additionalInfo->empty())
              return false;
          Add(*additionalInfo, WithoutPath(description, *additionalInfo));
          return holdReports;
      })
{}

void ObjectReasons::Add(const std::string& path, const std::string& reason)
{
    std::string& kept = mReasons[path];
    if (kept.empty())
        mOrder.push_back(path);
    else if (kept.find(reason) == std::string::npos)
        kept += "; ";
    else
        return; // told twice (a report and the engine's reason for the same failure)
    kept += reason;
}

std::string ObjectReasons::Take(const std::string& path)
{
    const auto found = mReasons.find(path);
    if (found == mReasons.end())
        return {};
    std::string reason = std::move(found->second);
    mReasons.erase(found);
    if (mReasons.empty())
        mOrder.clear();
    return reason;
}

std::string ObjectReasons::ReasonFor(const std::string& path, RowOutcome outcome, bool freeSpace)
{
    std::string told = Take(path);
    if (outcome == RowOutcome::Shredded)
        return {};
    return told.empty() ? OutcomeReason(outcome, freeSpace) : told;
}

std::vector<std::pair<std::string, std::string>> ObjectReasons::TakeAll()
{
    std::vector<std::pair<std::string, std::string>> all;
    for (const std::string& path : mOrder) {
        const auto found = mReasons.find(path);
        if (found != mReasons.end()) {
            all.emplace_back(path, std::move(found->second));
            mReasons.erase(found);
        }
    }
    mOrder.clear();
    mReasons.clear();
    return all;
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
    RowsByFolder(const std::string& record, int16_t renameCount, engine::RunState& state, RunObserver& observer,
                 ObjectReasons& reasons)
        : mRecord(record), mRenameCount(renameCount), mState(state), mObserver(observer), mReasons(reasons)
    {}

    // The next row was begun (the rows begin in order).
    void Begun() { mOutcomes.emplace_back(); }

    // The outcome of row `index`, whose object is `path`, is known: told once every row before it was.
    void Done(int index, const std::string& path, RowOutcome outcome, bool freeSpace = false)
    {
        mOutcomes[static_cast<size_t>(index - mTold)] = Told{outcome, mReasons.ReasonFor(path, outcome, freeSpace)};
        while (!mOutcomes.empty() && mOutcomes.front().has_value()) {
            const Told told = std::move(*mOutcomes.front());
            mOutcomes.pop_front();
            mObserver.RowDone(mTold++, told.outcome, told.reason);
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
            Done(index, row.text, FileOutcome(result));
            return;
        }
        mOpen->rows.emplace_back(index, row.text);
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
        std::vector<std::pair<int, std::string>> rows; // the rows waiting, with their paths, in the order they came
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
            Done(open->rows[k].first, open->rows[k].second, removed[k] ? RowOutcome::Shredded : RowOutcome::Error);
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
    ObjectReasons& mReasons;
    std::unique_ptr<OpenFolder> mOpen;
    std::vector<std::pair<int, RunRow>> mDeferred;
    bool mWorkingDeferred = false;
    struct Told
    {
        RowOutcome outcome;
        std::string reason;
    };
    std::deque<std::optional<Told>> mOutcomes; // of the rows begun and not yet told, from mTold on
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
    // What is told about each object becomes its row's reason; the reports are still shown as they are made.
    ObjectReasons reasons;
    RowsByFolder rows(mRecord, fields.renameCount, state, observer, reasons);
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
            rows.Done(j, row.text,
                      FolderOutcome(engine::RemoveFolder(row.text, row.listed, fields.renameCount, &state)));
            break;
        case RunRowKind::FreeSpace: {
            // The files before it are gone, and their space free, before it is filled.
            rows.Settle();
            int16_t result = 0;
            {
                // The filling's own files end on a full drive, as they should: nothing about them is a reason.
                const engine::ReasonWatch unheard({});
                result = observer.ShredFreeSpace(row.drive, mRecord);
            }
            rows.Done(j, row.text,
                      result == engine::FREE_SPACE_DONE        ? RowOutcome::Shredded
                      : result == engine::FREE_SPACE_CANCELLED ? RowOutcome::Cancelled
                                                               : RowOutcome::Error,
                      true);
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
