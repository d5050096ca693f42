// Small utilities for texts, paths, drives, the environment and the shell. None keeps state except
// FindUserProfile; none reports an error. Paths use "/" as their separator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace app {

std::string ByteToBinary(uint8_t value);
// The folder picker; empty when cancelled. Needs the windows (Qt Widgets).
std::string BrowseForFolder(QWidget* owner, const std::string& prompt);
// Destination := source (1-based arrays: element 0 is never read or written).
void CopyArray(const std::vector<std::string>& source, std::vector<std::string>& destination);
std::string GetEnvironmentValue(const std::string& name);
bool IsApiAvailable(const std::string& library, const std::string& function);
std::string StripNulls(const std::string& text);
// The drive-type number of the drive whose letter the text starts with, as decimal text; empty for empty text.
std::string DriveTypeOf(const std::string& text);
// The path with a trailing "/".
std::string AddBackslash(const std::string& path);
// The program's own folder, with a trailing "/"; empty when it cannot be found.
std::string GetWindowsFolder();
// The letters of the fixed drives, C to Z, run together.
std::string ListFixedDrives();
void FindUserProfile();
// The free bytes available to the user on the drive named by the text's first character; 0 when the query fails.
uint64_t GetDiskFreeBytes(const std::string& drive);

// A text read into a whole-number variable: blanks around it, a sign, digits with an optional fraction and
// exponent ("12", " -3 ", "2.5", "1E3"), rounded half to even. Throws platform::RuntimeError: a text that is not a
// number is a type mismatch (13), a number outside [low, high] an overflow (6).
int64_t TextToInteger(const std::string& text, int64_t low, int64_t high);

// The user's profile folder without a trailing "/"; set by FindUserProfile.
extern std::string UserProfilePath;

} // namespace app
