// Turning the texts that name several objects into lists of paths: the file dialog's buffer (a folder, then the
// chosen names, separated by NULs) and the command line.
#pragma once

#include <string>
#include <vector>

namespace app {

// The text without one trailing "/"; a lone "/" becomes empty.
std::string StripBackslash(const std::string& text);

// The dialog buffer as full paths: cut at its trailing NULs; no separator means one full path; otherwise the part
// before the first separator is the folder and each later part a name in it. True with an empty list for an empty
// buffer; false after a reported error ("Application", "ParseExtendedFiles").
bool ParseExtendedFiles(const std::string& text, char separator, std::vector<std::string>& paths);

// The pieces of the text between separators, empty pieces included; an empty text gives no pieces. False after a
// reported error ("Application", "ParseCmdLineFiles", the text as additional info).
bool ParseCmdLineFiles(const std::string& text, char separator, std::vector<std::string>& pieces);

} // namespace app
