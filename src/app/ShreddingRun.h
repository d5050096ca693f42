// The shredding run: every row of the list from the top down, files through the engine, folders once emptied, free
// space last (the list's order sees to that). It takes its rows one at a time from whoever holds the list and tells
// each row's outcome back, in the rows' order, so that a window (or anything else) shows them; it shows nothing
// itself. The file rows of one folder that follow each other are renamed and removed together, and told once their
// names are gone. The run yields to the event loop every few rows, and a request to stop is seen between rows.
#pragma once

#include "common/ErrorReport.h"
#include "engine/Reasons.h"
#include "engine/ShredRun.h"
#include "platform/FolderWalk.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace app {

// How a row is shredded.
enum class RunRowKind
{
    File,
    Folder,
    FreeSpace
};

// One row as the run needs it.
struct RunRow
{
    RunRowKind kind = RunRowKind::File;
    std::string text;  // the path's bytes; for a free-space row, its label
    std::string drive; // a free-space row's drive letter
    // A Trash entry: the folder that holds it (which may be a trashed folder) is opened up just before it goes.
    bool trashEntry = false;
    // What the path named, and the folder that held it, when the row was listed.
    platform::ListedIdentity listed = {};
    // The object this row waits for: the row fails, untouched, while that object is there; once it is gone, its
    // removal reaches the disk before this row's does. Empty for a row that waits for nothing.
    std::string after = {};
};

// What became of a row.
enum class RowOutcome
{
    Shredded,
    FileOpen,
    NotFound,
    NotEmpty,
    Cancelled,
    Error
};

// The status words the list shows: that of a row being worked on, and that of a row the run left.
inline constexpr const char* kStatusShredding = "SHREDDING...";
const char* StatusWord(RowOutcome outcome); // empty for a shredded row, which leaves the list

// The outcome of engine::ShredFile's result, and of engine::RemoveFolder's.
RowOutcome FileOutcome(int16_t result);
RowOutcome FolderOutcome(int16_t result);

// The reason an outcome gives by itself, for an object that nothing more was told about, in the user's language
// (a free-space row's failure has a wording of its own); empty for a shredded one.
std::string OutcomeReason(RowOutcome outcome, bool freeSpace = false);

// While it lives, what is told about each object of a run is kept by the object's path: the reasons the engine tells
// (engine::ReasonWatch), and the error reports that name their object (routine "ShredFile", the object's path as
// additional info), their description without the quoted path. With `holdReports`, such a report is not shown or
// handed on when it is made: whoever asks for the object's reason tells it with the object's outcome.
class ObjectReasons
{
public:
    explicit ObjectReasons(bool holdReports = false);
    ObjectReasons(const ObjectReasons&) = delete;
    ObjectReasons& operator=(const ObjectReasons&) = delete;

    // Everything told about `path` since it was last asked, joined by "; ", and forgotten; empty when nothing was.
    std::string Take(const std::string& path);
    // The reason of an object that ended with `outcome`: what was told about it, or else what the outcome gives.
    // Empty for a shredded one (what was told about it is forgotten).
    std::string ReasonFor(const std::string& path, RowOutcome outcome, bool freeSpace = false);
    // Whatever has not been asked for, by path, in the order first told; forgotten.
    std::vector<std::pair<std::string, std::string>> TakeAll();

private:
    void Add(const std::string& path, const std::string& reason);

    std::unordered_map<std::string, std::string> mReasons;
    std::vector<std::string> mOrder; // the paths, as first told; some may have been taken
    engine::ReasonWatch mEngine;
    ErrorReportWatch mReports;
};

// The side of the run that holds the rows and shows what happens to them.
class RunObserver
{
public:
    virtual ~RunObserver() = default;

    // Asked before each row: true ends the run there, the row not begun.
    virtual bool StopRequested() = 0;
    // Row `index` (0-based) is begun; with `yielding`, the run yields to the event loop right after.
    virtual void RowBegun(int index, bool yielding) = 0;
    // Row `index` as it stands now (after the yield, and after whatever the engine's yields did).
    virtual RunRow Row(int index) = 0;
    // Row `index` is finished: told in the rows' order, a file row once its name is gone, which may be after later
    // rows were begun (those of its folder share their renames). `reason` tells why a row that was not shredded was
    // left (ObjectReasons::ReasonFor); empty for a shredded one.
    virtual void RowDone(int index, RowOutcome outcome, const std::string& reason) = 0;
    // Shreds the free space of `drive` with the template `record`, showing its progress: engine::ShredFreeSpace's
    // result.
    virtual int16_t ShredFreeSpace(const std::string& drive, const std::string& record) = 0;
    // No more rows are worked on (all done, or stopped); the folders' syncs follow.
    virtual void RowsEnded() {}
};

class ShreddingRun
{
public:
    // The most file rows of one folder that wait with their names for their shared rounds of renames: past it they
    // go, and the next rows of the folder begin a new round, so that what waits stays small whatever the folder's
    // size and the list keeps moving.
    static constexpr size_t kMostRowsWaiting = engine::ShredRun::kMostWaiting;
    // `record` is the template every row is shredded with. The run yields once every `rowsPerYield` rows (1 to 100).
    ShreddingRun(std::string record, int rowsPerYield);

    // The number of rows between two yields for the "UpdateScreen" setting, within the bounds the options set.
    static int RowsPerYieldOf(int updateScreen);

    // Works rows 0 to `count` - 1 in order. Every removal is on the disk when it returns. False when stopped; every
    // row begun is finished then too.
    bool Run(int count, RunObserver& observer);

private:
    std::string mRecord;
    int mRowsPerYield;
};

} // namespace app
