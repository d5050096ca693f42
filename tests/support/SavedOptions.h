// What the options store for the choices the options tests make, for the tests of saving them by the dialog and by
// the call the dialog makes. Header only: for tests that link the application layer.
#pragma once

#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "engine/ReadBack.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The text the hive holds for the value `name` of `key`, or "(missing)".
inline std::string StoredValue(const std::string& name, const std::string& key = app::kProductKey)
{
    app::RegValue value;
    if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, key, name, value))
        return "(missing)";
    return app::RegValueText(value);
}

// How the hive and the settings loaded from it differ from what saving these choices gives (over a stored
// "ShredLevel" of 1): an update screen of 60, automatic shredding of the Trash, no question before a run, the
// summary shown, the last pass read back, no trim of the free space, the traces kept, the free-space drives `drives`,
// template 1.
// One line for each difference; empty when there is none.
inline std::vector<std::string> DifferencesFromTheChoicesSaved(const std::string& drives)
{
    const std::pair<std::string, std::string> expected[] = {
        {"ShredLevel", "0"},
        {"StartUpMode", "1"},
        {"UpdateScreen", "60"},
        {"AutoShred", "1"},
        {"ShowDeletePrompt", "0"},
        {"ShowFinishedPrompt", "1"},
        {"VerifyLastPass", "1"},
        {"TrimFreeSpace", "0"},
        {"ShredTraces", "0"},
        {"AutoShredRecycleBin", "1"},
        {"AutoShredUserDefined", "0"},
        {"AutoShredFreeDiskSpace", "0"},
        {"AutoShredFreeDiskSpaceDrives", drives},
        {"SelectedTemplate", "1"},
    };
    std::vector<std::string> differences;
    for (const auto& [name, value] : expected) {
        const std::string stored = StoredValue(name);
        if (stored != value)
            differences.push_back(name + " is stored as \"" + stored + "\", not \"" + value + "\"");
    }
    const std::pair<const char*, bool> loaded[] = {
        {"UpdateScreen", app::UpdateScreen == 60},        {"AutoShred", app::AutoShred == 1},
        {"ShowDeletePrompt", app::ShowDeletePrompt == 0}, {"VerifyLastPass", engine::VerifyLastPass},
        {"TrimFreeSpace", app::TrimFreeSpace == 0},       {"ShredTraces", app::ShredTraces == 0},
    };
    for (const auto& [name, right] : loaded) {
        if (!right)
            differences.push_back(std::string(name) + " is not loaded as stored");
    }
    return differences;
}

} // namespace testsupport
