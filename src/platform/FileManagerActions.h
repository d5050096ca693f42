// "Shred with Tarnwick" for the current user in the file managers that take it from the user's own folders, beside
// the Nautilus script that the scripts-menu shortcut is: Caja's scripts folder holds a link to the program, and
// Thunar's custom actions ($XDG_CONFIG_HOME/Thunar/uca.xml) hold an action of ours among the user's own. Both pass
// the chosen paths to the program as separate arguments. Every location comes from the environment; no link is
// followed and no path is handed to a shell.
#pragma once

#include <string>

namespace platform {

// The unique-id that marks our action in Thunar's file.
inline constexpr const char* kThunarActionId = "tarnwick-shred";

// $XDG_CONFIG_HOME/caja/scripts/NAME; empty when the name cannot be a file name or the folder cannot be known.
std::string CajaScriptFile(const std::string& name);

// $XDG_CONFIG_HOME/Thunar/uca.xml; empty when it cannot be known.
std::string ThunarActionsFile();

// Places Caja's script `name` (a link to `target`, replacing an earlier one) and merges our action, starting
// `target` with the chosen paths, into Thunar's file: an earlier action of ours is replaced, everything else in the
// file stays as it was. Without a file of the user's, it starts from the system's (the first Thunar/uca.xml of
// $XDG_CONFIG_DIRS, as Thunar itself does), so the user keeps the actions Thunar showed before. A file that is not
// Thunar's actions as XML, or that is a link, is left alone and counts as a failure. True when both are in place.
bool PlaceFileManagerActions(const std::string& name, const std::string& target);

// Removes Caja's script `name` (the link or file of that name only) and every action of ours from Thunar's file,
// leaving the user's actions and the rest of the file as they were; a file without an action of ours is not
// written, and neither is a link in the file's place (false when the file it names holds an action of ours). What
// is not there counts as removed. True when neither is left.
bool RemoveFileManagerActions(const std::string& name);

} // namespace platform
