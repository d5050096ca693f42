// The small utilities that the uninstaller shares with the main program: a trailing "/", the program's own folder,
// texts without the NULs of fixed-size buffers, whole numbers read from setting texts, the libraries of the process
// and a drive's free bytes. None keeps state; none reports an error.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// The path with a trailing "/": the separator here is the slash, whatever the name says.
std::string AddBackslash(const std::string& path);
// The program's own folder (the running program's file resolved), with a trailing "/"; empty when it cannot be
// found. No folder of the system's, whatever the name says.
std::string GetWindowsFolder();
std::string StripNulls(const std::string& text);
// Whether `function` can be called: for "kernel32" and "advapi32" (either case, with or without ".dll"), whether the
// platform layer provides a function of that name in their place; for any other library, whether the shared library
// of that name (loaded for the look-up where it is not loaded yet) holds the symbol.
bool IsApiAvailable(const std::string& library, const std::string& function);
// The free bytes available to the user on the drive named by the text's first character; 0 when the query fails.
uint64_t GetDiskFreeBytes(const std::string& drive);

// A text read into a whole-number variable: blanks around it, a sign, digits with an optional fraction and
// exponent ("12", " -3 ", "2.5", "1E3"), rounded half to even. Throws platform::RuntimeError: a text that is not a
// number is a type mismatch (13), a number outside [low, high] an overflow (6).
int64_t TextToInteger(const std::string& text, int64_t low, int64_t high);

} // namespace app
