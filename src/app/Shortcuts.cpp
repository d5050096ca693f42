#include "Shortcuts.h"

#include "common/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/ShellLink.h"
#include "platform/Win32.h"

#include <optional>

namespace app {

bool ShortcutExists(const std::string& folder, const std::string& name)
{
    try {
        const std::optional<platform::ShellPlace> place = platform::ShellPlaceOfProfileFolder(folder);
        return place && platform::ShellLinkExists(*place, name);
    } catch (...) {
        return false;
    }
}

bool UpdateShortcut(const std::string& name, const std::string& target, bool desktop, bool programsMenu, bool startup,
                    bool startMenu, bool sendTo, bool quickLaunch)
{
    struct Place
    {
        bool wanted;
        const char* folder; // relative to the Programs folder of the Start menu, as the shortcut library takes it
        const char* createFailed;
        const char* removeFailed;
    };
    const Place places[] = {
        {quickLaunch, "..\\..\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch",
         "Couldn't Create QuickLaunch Shortcut", "Couldn't Remove QuickLaunch Shortcut"},
        {desktop, "..\\..\\Desktop", "Couldn't Create Desktop Shortcut", "Couldn't Remove Desktop Shortcut"},
        {programsMenu, "", "Couldn't Create Program Menu Shortcut", "Couldn't Remove Program Menu Shortcut"},
        {startup, "\\Startup", "Couldn't Create Startup Shortcut", "Couldn't Remove Startup Shortcut"},
        {startMenu, "..\\..\\Start Menu", "Couldn't Create Start Menu Shortcut", "Couldn't Remove Start Menu Shortcut"},
        {sendTo, "..\\..\\SendTo", "Couldn't Create 'SendTo' Shortcut", "Couldn't Remove 'SendTo' Shortcut"},
    };
    std::string message;
    for (const Place& place : places) {
        bool done = false;
        try {
            done = place.wanted ? platform::fCreateShellLink(place.folder, name, target, "")
                                : platform::fRemoveShellLink(place.folder, name);
        } catch (...) {
            done = false;
        }
        if (!done)
            message += std::string(place.wanted ? place.createFailed : place.removeFailed) + "\n";
    }
    if (!message.empty())
        platform::MessageBoxA(message, ProgramTitle(), platform::MB_ICONSTOP);
    return true;
}

} // namespace app
