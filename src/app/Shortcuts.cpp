#include "Shortcuts.h"

#include "common/ErrorReport.h"
#include "platform/FileManagerActions.h"
#include "platform/MessageBox.h"
#include "platform/ShellLink.h"
#include "platform/Translate.h"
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
        bool sendTo = false;
    };
    const Place places[] = {
        {quickLaunch, "..\\..\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch",
         QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Create QuickLaunch Shortcut"),
         QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Remove QuickLaunch Shortcut")},
        {desktop, "..\\..\\Desktop", QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Create Desktop Shortcut"),
         QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Remove Desktop Shortcut")},
        {programsMenu, "", QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Create Program Menu Shortcut"),
         QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Remove Program Menu Shortcut")},
        {startup, "\\Startup", QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Create Startup Shortcut"),
         QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Remove Startup Shortcut")},
        {startMenu, "..\\..\\Start Menu", QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Create Start Menu Shortcut"),
         QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Remove Start Menu Shortcut")},
        {sendTo, "..\\..\\SendTo", QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Create 'SendTo' Shortcut"),
         QT_TRANSLATE_NOOP("app::Shortcuts", "Couldn't Remove 'SendTo' Shortcut"), true},
    };
    std::string message;
    for (const Place& place : places) {
        bool done = false;
        try {
            done = place.wanted ? platform::fCreateShellLink(place.folder, name, target, "")
                                : platform::fRemoveShellLink(place.folder, name);
            // The scripts menu's shortcut brings "Shred with Tarnwick" into Caja and Thunar too; every part is tried.
            if (place.sendTo)
                done = (place.wanted ? platform::PlaceFileManagerActions(name, target)
                                     : platform::RemoveFileManagerActions(name)) &&
                       done;
        } catch (...) {
            done = false;
        }
        if (!done)
            message +=
                platform::Translate("app::Shortcuts", place.wanted ? place.createFailed : place.removeFailed) + "\n";
    }
    if (!message.empty())
        platform::MessageBoxA(message, ProgramTitle(), platform::MB_ICONSTOP);
    return true;
}

} // namespace app
