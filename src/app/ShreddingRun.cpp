#include "ShreddingRun.h"

#include "engine/FreeSpace.h"
#include "engine/Results.h"
#include "engine/ShredRun.h"
#include "platform/Files.h"
#include "platform/Translate.h"
#include "platform/Yield.h"

#include <algorithm>
#include <deque>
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

// The outcomes of the rows, told to the observer in the rows' order: the run tells a file row of a group once the
// group's names are gone, after later rows were begun, and the rows after it wait with theirs.
class OutcomesInOrder
{
public:
    OutcomesInOrder(RunObserver& observer, ObjectReasons& reasons) : mObserver(observer), mReasons(reasons) {}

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

private:
    RunObserver& mObserver;
    ObjectReasons& mReasons;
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
    // What is told about each object becomes its row's reason; the reports are still shown as they are made.
    ObjectReasons reasons;
    OutcomesInOrder outcomes(observer, reasons);
    // The engine's run: the template parsed once, each folder's removals on the disk once, not once a file, and all
    // of them before the run ends; the file rows of one folder share its handle and their rounds of renames.
    engine::ShredRun run(mRecord, false, [&outcomes](const engine::TreeOutcome& told) {
        outcomes.Done(static_cast<int>(told.object), told.path,
                      told.folder ? FolderOutcome(told.result) : FileOutcome(told.result));
    });
    for (int j = 0; j < count; ++j) {
        if (observer.StopRequested()) {
            // The rows begun are finished: none is left with its passes done and its name still there.
            run.Settle();
            observer.RowsEnded();
            run.SyncAll();
            return false;
        }
        const bool yielding = (j + 1) % mRowsPerYield == 0;
        observer.RowBegun(j, yielding);
        outcomes.Begun();
        if (yielding)
            platform::DoEvents();
        // The row is read after the yield; nothing adds or removes rows while the run goes on.
        RunRow row = observer.Row(j);
        const auto object = static_cast<size_t>(j);
        switch (row.kind) {
        case RunRowKind::Folder:
            // A Trash entry's permissions are opened up only now (the entry's own by its removal), and so are those
            // of the folder that holds it, which may be a trashed folder, so that it can go.
            if (row.trashEntry)
                OpenUpTrashFolder(row);
            run.EmptiedFolder(object, row.text, row.listed);
            break;
        case RunRowKind::FreeSpace: {
            // The files before it are gone, and their space free, before it is filled.
            run.Settle();
            const int16_t result = observer.ShredFreeSpace(row.drive, mRecord);
            outcomes.Done(j, row.text,
                          result == engine::FREE_SPACE_DONE        ? RowOutcome::Shredded
                          : result == engine::FREE_SPACE_CANCELLED ? RowOutcome::Cancelled
                                                                   : RowOutcome::Error,
                          true);
            break;
        }
        case RunRowKind::File:
            // A Trash entry's folder is opened up through the handle the run holds for the folder's rows.
            run.File(object, engine::ListedFile{std::move(row.text), row.listed, std::move(row.after), row.trashEntry});
            break;
        }
    }
    run.Settle();
    observer.RowsEnded();
    run.SyncAll();
    return true;
}

} // namespace app
