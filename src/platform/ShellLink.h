// Shortcuts to a program in the six places of the desktop: the autostart folder, the desktop, the applications menu
// (at its top and in a folder of the product's own), the file manager's scripts menu (the "Send To" of the
// file manager) and a quick-launch folder that a panel launcher can be pointed at. A shortcut is a desktop entry;
// the scripts menu holds a link to the program itself. Every location comes from the environment (HOME and the
// XDG folders); nothing here follows a link or hands a path to a shell.
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class ShellPlace
{
    QuickLaunch,  // $XDG_DATA_HOME/tarnwick/quicklaunch/NAME.desktop
    Desktop,      // <desktop folder>/NAME.desktop, executable and marked trusted
    ProgramsMenu, // $XDG_DATA_HOME/applications/NAME/NAME.desktop
    Startup,      // $XDG_CONFIG_HOME/autostart/NAME.desktop, started without files
    StartMenu,    // $XDG_DATA_HOME/applications/NAME.desktop
    SendTo        // $XDG_DATA_HOME/nautilus/scripts/NAME, a link to the program
};

// The place a folder names, given relative to the Programs folder of the Start menu as the shortcut library takes
// it: "" (the Programs folder itself), "\Startup", "..\..\Desktop", "..\..\Start Menu", "..\..\SendTo" and
// "..\..\Application Data\Microsoft\Internet Explorer\Quick Launch". Case and the kind of slash do not matter.
std::optional<ShellPlace> ShellPlaceOfLinkFolder(const std::string& folder);

// The place a folder names, given relative to the user's profile: "Start Menu\Programs\Startup", "Desktop",
// "Start Menu", "Start Menu\Programs", "SendTo" and "Application Data\Microsoft\Internet Explorer\Quick Launch".
std::optional<ShellPlace> ShellPlaceOfProfileFolder(const std::string& folder);

// The desktop folder: XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs with its quoting undone, else
// $HOME/Desktop. Empty when HOME is not set.
std::string DesktopFolder();

// The file that holds the shortcut `name` at a place; empty when the name cannot be a file name (empty, ".", "..",
// holding "/") or the place's folder cannot be known (HOME not set).
std::string ShellLinkFile(ShellPlace place, const std::string& name);

// True when the shortcut `name` is at the place: a regular file (the scripts menu: a link or a regular file) that is
// not hidden. Never fails; links are not followed.
bool ShellLinkExists(ShellPlace place, const std::string& name);

// The value of a desktop entry's Exec key that starts `program` with `arguments` (words separated by blanks), then
// `fieldCode` ("%F", or empty for none). Every word that needs it is quoted and escaped, so a program path holding
// blanks, quotes, backslashes, dollars or percent signs still starts as itself.
std::string DesktopEntryExec(const std::string& program, const std::string& arguments, const std::string& fieldCode);

// Makes the shortcut `name` to `target` (started with `arguments`) in the place that `folder` names (relative to
// the Programs folder, see ShellPlaceOfLinkFolder), creating missing folders and replacing an earlier shortcut of
// that name. The file appears whole or not at all; a link in its place is replaced, never followed. The desktop
// copy is made executable and, where the `gio` tool is installed, marked trusted so the desktop starts it.
// False when the shortcut could not be made: an unknown folder, a name that cannot be a file name, a folder that
// cannot be created or a file that cannot be written (the scripts menu takes no arguments: a link cannot carry them).
bool fCreateShellLink(const std::string& folder, const std::string& name, const std::string& target,
                      const std::string& arguments);

// Removes the shortcut `name` from the place that `folder` names; a shortcut that is not there counts as removed,
// and the product's own menu folder goes too once it is empty. Only the shortcut's own name is removed: a link there
// is removed as itself and a folder there is left alone. False when it could not be removed, or for an unknown
// folder or a name that cannot be a file name.
bool fRemoveShellLink(const std::string& folder, const std::string& name);

// Takes the mark that lets the desktop start the launcher at `path` without asking out of the desktop's metadata
// store, where it is kept by path and would pass to any later file of that name. Where the desktop keeps no metadata
// there is no mark, and nothing happens. Never follows a link; never fails.
void ForgetTrustedMark(const std::string& path);

} // namespace platform
