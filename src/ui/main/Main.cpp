#include "Main.h"

#include "app/Settings.h"
#include "app/SiteAddresses.h"
#include "app/Utility.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "engine/FreeSpace.h"
#include "engine/RunState.h"
#include "platform/Drives.h"
#include "platform/Instance.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Translate.h"
#include "platform/Version.h"
#include "platform/Win32.h"
#include "ui/login/frmLogin.h"
#include "ui/messages/frmMessage.h"

#include <optional>

#include <QDateTime>

#include <sys/stat.h>

namespace mainwindow {

namespace {

// The running program's file (a link to it, which stat follows).
const char* const kRunningProgram = "/proc/self/exe";

// A reminder is due once the program file is older than this many calendar days.
constexpr int64_t kReminderDays = 180;

} // namespace

std::string WelcomeText()
{
    return std::string() + "\n" + "\n" +
           platform::Translate("mainwindow::Main",
                               "This appears to be your first time running Tarnwick.  A few things to remember:\n") +
           "\n" +
           platform::Translate("mainwindow::Main",
                               "     -Help is always available from the menu or by pressing F1.\n") +
           platform::Translate("mainwindow::Main", "     -The Tarnwick web site is ") + app::ProductSiteAddress +
           ".\n" +
           platform::Translate("mainwindow::Main",
                               "     -Tarnwick's powerful options are available from the 'Tools' menu.\n") +
           "\n" + platform::Translate("mainwindow::Main", "Thanks for using Tarnwick!");
}

std::string VersionReminderText()
{
    return platform::Translate(
               "mainwindow::Main",
               "This version of Tarnwick appears to be about 6 months old.\r\n\r\nWe suggest you check the "
               "Tarnwick web site (") +
           app::ProductSiteAddress + platform::Translate("mainwindow::Main", ") for a newer version.");
}

bool CheckWindowsVersion(bool& isNT)
{
    isNT = false;
    try {
        platform::OSVERSIONINFOA info;
        info.dwOSVersionInfoSize = 148;
        if (platform::GetVersionExA(&info) == 0)
            return false;
        switch (info.dwPlatformId) {
        case platform::VER_PLATFORM_WIN32s:
            return false;
        case platform::VER_PLATFORM_WIN32_WINDOWS:
            return true;
        case platform::VER_PLATFORM_WIN32_NT:
            if (info.dwMajorVersion < 4)
                return false;
            isNT = true;
            return true;
        default:
            return true;
        }
    } catch (...) {
        return false;
    }
}

bool DaysSinceModified(const std::string& path, int64_t& days)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    const QDate modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).date();
    days = modified.daysTo(QDate::currentDate());
    return true;
}

std::unique_ptr<frmMain> Main(const StartupOptions& options)
{
    // A run holds a folder's files open in batches while their passes go to the disk together; the more
    // descriptors, the larger the batches (a limit that cannot be raised leaves them smaller).
    (void)engine::RaiseDescriptorLimit();
    try {
        // The first look at the hive is where a damaged one is set aside: the user hears of that, and of a hive that
        // cannot be written, before anything else.
        const bool keysExist = app::RegKeyExist(app::HKEY_LOCAL_MACHINE, app::kProductKey);
        app::TellHiveState();
        if (!keysExist) {
            app::FirstRun = true;
            platform::MessageBoxA(WelcomeText(), platform::Translate("mainwindow::Main", "Welcome!"),
                                  platform::MB_OK | platform::MB_ICONINFORMATION);
        }

        bool isNT = false;
        if (!CheckWindowsVersion(isNT)) {
            platform::MessageBoxA(
                platform::Translate("mainwindow::Main", "Tarnwick Requires Windows95 or 98 or NT(4.0 or higher)."),
                platform::Translate("mainwindow::Main", "System Requirement Message"),
                platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return nullptr;
        }
        app::IsWindowsNT = isNT;
        if (app::IsWindowsNT)
            app::FindUserProfile();

        // The settings are read in one transaction of the hive.
        std::optional<platform::RegistryBatch> batch(std::in_place);
        if (!app::CreateRegKeys())
            return nullptr;
        const bool loaded = app::LoadGlobalsFromRegistry();
        batch.reset();
        if (!loaded) {
            platform::MessageBoxA(platform::Translate("mainwindow::Main", "Couldn't Load/Set Registry Options!"),
                                  app::ProgramTitle(), platform::MB_OK | platform::MB_ICONSTOP);
            return nullptr;
        }
        // Where the uninstaller will look for the product folder; a start that cannot store it still goes on.
        app::StoreProgramPath();

        // Every mount keeps the letter it has now, so that the drives chosen in the options are the same next time.
        platform::KeepDriveLetters();

        // A second copy is never asked for the password: the first one was.
        if (!platform::AnotherCopyRunning() && !app::Password.empty()) {
            bool success = false;
            {
                login::frmLogin window;
                window.msPassword = app::Password;
                window.exec();
                success = window.mbSuccess;
            }
            if (!success)
                return nullptr;
            app::StoreLoadedPasswordVerifier();
        }

        if (app::ShowMsg[4] != 0) {
            // A program file that cannot be looked at counts as old.
            int64_t days = 0;
            const std::string file = options.programFile.empty() ? kRunningProgram : options.programFile;
            if (!DaysSinceModified(file, days) || days > kReminderDays)
                messages::ShowSuppressibleMessage(nullptr, 4, VersionReminderText());
        }

        engine::CleanUpFreeSpaceFiles();

        auto window = std::make_unique<frmMain>();
        window->Form_Load();
        window->show();
        return window;
    } catch (...) {
        app::ReportCurrentError("Application", "Main");
        return nullptr;
    }
}

} // namespace mainwindow
