// The settings store: the registry layout under HKEY_LOCAL_MACHINE "SOFTWARE\Tarnwick", made on first use with the
// built-in templates, and the process-wide settings, each named after its registry value.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace app {

inline const std::string kProductKey = "SOFTWARE\\Tarnwick";
inline const std::string kUserTemplatesKey = "SOFTWARE\\Tarnwick\\UserTemplates";
inline const std::string kUserFoldersKey = "SOFTWARE\\Tarnwick\\UserFolders";

// Process-wide settings, loaded by LoadGlobalsFromRegistry.
inline int16_t Toolbar = 1;
inline int16_t ShowDeletePrompt = 1;
inline int16_t ShowFinishedPrompt = 1;
inline int16_t AutoShred = 0;
inline int16_t UpdateScreen = 25;
inline std::string Password;                                // the stored password verifier; empty means no password
inline std::array<int16_t, 6> ShowMsg = {0, 1, 1, 1, 1, 1}; // elements 1 to 5
inline std::string FreeBuffer = "2000000";
inline int16_t SelectedTemplate = 1;

// Start-up values.
inline const std::string ProductName = "Tarnwick";
inline bool FirstRun = false;
inline bool IsWindowsNT = false;

bool CreateRegKeys();
bool LoadGlobalsFromRegistry();
std::string GetSelectedTemplateName(int16_t number);

} // namespace app
