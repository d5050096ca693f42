#include "SavedOptions.h"

#include "Settings.h"
#include "Shortcuts.h"
#include "common/RegistryAPI.h"
#include "common/UtilityCommon.h"

#include <cstdint>

namespace app {

namespace {

std::string Flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

bool SaveOptions(const OptionChoices& choices)
{
    // Every text is made before anything is written: an entry that is not a number throws here, the hive untouched.
    KeyTexts product{kProductKey, {}, false};
    product.values = {
        {"ShredLevel", "0"},
        {"StartUpMode", "1"},
        {"ShowDeletePrompt", Flag(choices.showDeletePrompt)},
        {"ShowFinishedPrompt", Flag(choices.showFinishedPrompt)},
        {"AutoShred", Flag(choices.autoShred)},
        {"VerifyLastPass", Flag(choices.verifyLastPass)},
        {"TrimFreeSpace", Flag(choices.trimFreeSpace)},
        {"ShredTraces", Flag(choices.shredTraces)},
        {"UpdateScreen", std::to_string(TextToInteger(choices.updateScreen, INT16_MIN, INT16_MAX))},
        {"Password", PasswordValueFromEntry(choices.passwordEntry)},
        {"AutoShredFreeDiskSpace", Flag(choices.freeDiskSpace)},
        {"AutoShredFreeDiskSpaceDrives", choices.freeDiskSpaceDrives},
        {"AutoShredRecycleBin", Flag(choices.recycleBin)},
        {"AutoShredUserDefined", Flag(choices.userDefined)},
        {"SelectedTemplate", std::to_string(choices.selectedTemplate)},
    };
    // The folder list is written anew, whole: its count, then each folder under its place from 1.
    KeyTexts folders{kUserFoldersKey, {{"", std::to_string(choices.userFolders.size())}}, true};
    for (size_t index = 0; index < choices.userFolders.size(); ++index)
        folders.values.emplace_back(std::to_string(index + 1), choices.userFolders[index]);
    if (SetKeysValuesAtOnce(HKEY_LOCAL_MACHINE, {product, folders}) != 0)
        return false;

    LoadGlobalsFromRegistry();

    UpdateShortcut(ProductName, choices.program, choices.desktopShortcut, choices.programsMenuShortcut,
                   choices.startupShortcut, choices.startMenuShortcut, choices.sendToShortcut,
                   choices.quickLaunchShortcut);
    return true;
}

} // namespace app
