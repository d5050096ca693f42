// Shredding an object with everything beneath it: files first, each folder once emptied. The tree is gone down by
// folder handles from the object named, so nothing outside it is ever reached: links are deleted as themselves, and
// a folder that is swapped for a link or for another folder while the walk goes on is refused, not entered.
#pragma once

#include "RunState.h"
#include "ShredRun.h"

#include <string>
#include <vector>

namespace engine {

// Shreds `path` with the template `record`: a file (or a link, or anything that is not a folder) as ShredFile does,
// a real folder with everything beneath it, then the folder itself (kept, like the files, with `keep`). Links on
// the way to `path` are the user's own choice; below it nothing is followed. `told` hears every object in the
// order it was done. True when every object was shredded. With a `run`, the objects belong to it (RunState);
// without one, the walk is a run of its own, all on the disk when it returns. The files of one folder are renamed
// and removed together once their passes are done (FolderOfShreddedFiles), and told then.
bool ShredTree(const std::string& path, const std::string& record, bool keep, const OutcomeTeller& told,
               RunState* run = nullptr);

// ShredTree for each path in turn, in one run (ShredRun::Tree); but files named one after another in the same folder
// share their renames and removal as the files of one folder walked do (FolderOfShreddedFiles), and are told once
// they went.
bool ShredTrees(const std::vector<std::string>& paths, const std::string& record, bool keep, const OutcomeTeller& told,
                RunState* run = nullptr);

} // namespace engine
