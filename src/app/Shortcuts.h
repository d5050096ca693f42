// The program's shortcuts in the six places of the desktop, as the options dialog shows and saves them: whether each
// one is there, and bringing all six in line with the user's choice at once.
#pragma once

#include <string>

namespace app {

// The folders (under the user's profile) that name the six places when their shortcuts are looked for, in the order
// of the System Options boxes: start-up, desktop, Start menu, programs menu, Send To, Quick Launch.
inline const std::string kStartupFolder = "Start Menu\\Programs\\Startup";
inline const std::string kDesktopFolder = "Desktop";
inline const std::string kStartMenuFolder = "Start Menu";
inline const std::string kProgramsMenuFolder = "Start Menu\\Programs";
inline const std::string kSendToFolder = "SendTo";
inline const std::string kQuickLaunchFolder = "Application Data\\Microsoft\\Internet Explorer\\Quick Launch";

// True when the shortcut `name` is in the place that `folder` names (one of the folders above): an ordinary file
// (hidden files do not count; the Send To entry may be a link). Never fails: an unknown folder or a place whose
// location cannot be known is false.
bool ShortcutExists(const std::string& folder, const std::string& name);

// Makes the shortcut `name` to `target` in every place whose flag is true and removes it from every other, in the
// order Quick Launch, desktop, programs menu, start-up, Start menu, Send To; a place without a shortcut is removed
// all the same. The Send To place also places or removes "Shred with Tarnwick" in Caja and Thunar, and counts as
// failed when any part of it failed. The places that could not be made or removed are named in one stop box, a line
// each ending in a line feed, after the last place was done. Always true.
bool UpdateShortcut(const std::string& name, const std::string& target, bool desktop, bool programsMenu, bool startup,
                    bool startMenu, bool sendTo, bool quickLaunch);

} // namespace app
