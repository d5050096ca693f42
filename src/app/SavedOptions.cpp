#include "SavedOptions.h"

#include "Settings.h"
#include "Shortcuts.h"
#include "common/RegistryAPI.h"
#include "common/UtilityCommon.h"

#include <cstdint>

namespace app {

namespace {

void Store(const std::string& name, const std::string& text)
{
    SetKeyValue(HKEY_LOCAL_MACHINE, kProductKey, name, text, REG_SZ);
}

std::string Flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

bool SaveOptions(const OptionChoices& choices)
{
    Store("ShredLevel", "0");
    Store("StartUpMode", "1");
    Store("ShowDeletePrompt", Flag(choices.showDeletePrompt));
    Store("ShowFinishedPrompt", Flag(choices.showFinishedPrompt));
    Store("AutoShred", Flag(choices.autoShred));
    Store("VerifyLastPass", Flag(choices.verifyLastPass));
    Store("TrimFreeSpace", Flag(choices.trimFreeSpace));
    Store("ShredTraces", Flag(choices.shredTraces));
    Store("UpdateScreen", std::to_string(TextToInteger(choices.updateScreen, INT16_MIN, INT16_MAX)));
    Store("Password", PasswordValueFromEntry(choices.passwordEntry));
    Store("AutoShredFreeDiskSpace", Flag(choices.freeDiskSpace));
    Store("AutoShredFreeDiskSpaceDrives", choices.freeDiskSpaceDrives);
    Store("AutoShredRecycleBin", Flag(choices.recycleBin));
    Store("AutoShredUserDefined", Flag(choices.userDefined));
    Store("SelectedTemplate", std::to_string(choices.selectedTemplate));

    LoadGlobalsFromRegistry();

    UpdateShortcut(ProductName, choices.program, choices.desktopShortcut, choices.programsMenuShortcut,
                   choices.startupShortcut, choices.startMenuShortcut, choices.sendToShortcut,
                   choices.quickLaunchShortcut);

    RegDeleteKeyEx(HKEY_LOCAL_MACHINE, kUserFoldersKey);
    CreateNewKey(HKEY_LOCAL_MACHINE, kUserFoldersKey);
    if (!RegKeyExist(HKEY_LOCAL_MACHINE, kUserFoldersKey))
        return false;
    SetKeyValue(HKEY_LOCAL_MACHINE, kUserFoldersKey, "", std::to_string(choices.userFolders.size()), REG_SZ);
    for (size_t index = 0; index < choices.userFolders.size(); ++index)
        SetKeyValue(HKEY_LOCAL_MACHINE, kUserFoldersKey, std::to_string(index + 1), choices.userFolders[index], REG_SZ);
    return true;
}

} // namespace app
