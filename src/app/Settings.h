// The settings store: the registry layout under HKEY_LOCAL_MACHINE "SOFTWARE\Tarnwick", made on first use with the
// built-in templates, and the process-wide settings, each named after its registry value.
#pragma once

#include "common/RegistryAPI.h"

#include <array>
#include <cstdint>
#include <string>

namespace app {

// Process-wide settings, loaded by LoadGlobalsFromRegistry.
inline int16_t Toolbar = 1;
inline int16_t ShowDeletePrompt = 1;
inline int16_t ShowFinishedPrompt = 1;
inline int16_t AutoShred = 0;
inline int16_t UpdateScreen = 25;
inline std::string Password;                                   // the stored password verifier; empty means no password
inline std::array<int16_t, 7> ShowMsg = {0, 1, 1, 1, 1, 1, 1}; // elements 1 to 6
inline int16_t TrimFreeSpace = 1; // a free-space run ends by discarding the filesystem's free blocks
// "VerifyLastPass" is loaded into engine::VerifyLastPass, the one place it lives.
inline int16_t ShredTraces = 1; // a shredded file's thumbnails and recent-files entries go with it
inline std::string FreeBuffer = "2000000";
inline int16_t SelectedTemplate = 1;

// The password cipher that earlier versions stored the password with: its key text and two numbers, fixed for an
// installation. Only a password saved by an earlier version is deciphered with them; nothing is enciphered any more.
inline std::string CryptKey = "Tw!9kQ#Tarnwick$x2Lr";
inline int32_t CryptMagic1 = 271828;
inline int32_t CryptMagic2 = 7;

// Start-up values.
inline const std::string ProductName = "Tarnwick";
inline bool FirstRun = false;
// Set at start-up from the system's version: GetVersionExA answers every Linux kernel as platform 2, so this is true
// whenever the version could be read.
inline bool IsWindowsNT = false;

// Makes "SOFTWARE\Tarnwick" and, when it is missing, "UserTemplates" with the built-in templates and their count.
// An existing UserTemplates key is left as it is. True when the keys exist or were made.
bool CreateRegKeys();

// Reads every setting, writing each missing value with its default on the way ("Path" excepted: see
// StoreProgramPath). A stored "SelectedTemplate" of 0 becomes 1, in memory and in the registry. A password saved by an
// earlier version (a cipher text) is held in memory as a verifier; the registry keeps the cipher text until the login
// accepts the password (StoreLoadedPasswordVerifier) or the options are saved. False as soon as one value cannot be
// read: the settings read before keep their new values, the rest their old ones.
bool LoadGlobalsFromRegistry();

// Tells the user, at most once a run each, that the settings file was damaged and has been moved aside (naming where
// the old file now is), and that the settings file cannot be written (naming it: its settings are read, changes made
// now are not kept). Shows nothing when neither holds.
void TellHiveState();

// Once the login has accepted the password: a password that the hive still holds as an earlier version's cipher text
// is replaced there by the verifier held in memory (Password), so the cipher text does not stay behind until the
// options are saved. Nothing is written when the hive holds a verifier or no password.
void StoreLoadedPasswordVerifier();

// Makes "Path" hold the full path of the running program (links resolved) when it is missing or names another
// file, so that the uninstaller finds the product folder. Only the main program calls it: the command-line program
// lies in the product folder too, but a copy started from elsewhere must not move the uninstaller away from it.
// True when "Path" names the running program afterwards.
bool StoreProgramPath();

// The name of the template stored under this number; empty when there is none or it does not parse.
std::string GetSelectedTemplateName(int16_t number);

// What the options dialog's password box shows while a password is set: the stored verifier cannot be shown. It is
// made of characters that no keyboard types, so no password the user chooses can be mistaken for it.
inline const std::string kPasswordPlaceholder(8, '\x01');

// The "Password" value to store for what the options dialog's password box holds: the placeholder keeps the current
// value (Password), the empty text means no password, anything else is a new password and gives its verifier. Never
// the password itself. When the verifier cannot be made the error is reported and the current value kept.
std::string PasswordValueFromEntry(const std::string& entry);

} // namespace app
