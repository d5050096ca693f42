// tarnwick-shred --free-space: shredding the free space of one drive without windows.
#pragma once

#include <string>

namespace cli {

// The line under every usage error.
inline constexpr const char* kTryHelp = "Try 'tarnwick-shred --help' for more information.";

// True for a drive argument the command takes: one letter, C to Z in either case.
bool IsDriveLetter(const std::string& text);

// Shreds the free space of the drive with the template record and the "FreeBuffer" setting (the settings loaded
// by the caller, with the registry layout that holds the marker). Progress goes to
// standard error at most once a second, and so does the outcome of trimming the free space afterwards (the
// "TrimFreeSpace" setting); a run that did not shred the free space says why there, with the bytes its filling got
// to and the free bytes it began with; a last line gives the bytes shredded in all. The result is one line on
// standard output (with `nullTerminated`, one record ended by a NUL): SHREDDED (only when the filling reached a full
// drive), CANCELLED or ERROR!, a tab and the drive letter. An interrupt or termination request (SIGINT, SIGTERM)
// cancels like the window's Cancel: the file being shredded is finished, then everything is cleaned up. Returns the
// exit status: 0 when the free space was shredded, 1 otherwise, 2 (a usage error, nothing done) for a letter the drive
// table lacks.
int RunFreeSpaceCommand(const std::string& drive, const std::string& record, bool nullTerminated = false);

} // namespace cli
