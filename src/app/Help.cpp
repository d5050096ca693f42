// Help topics: pages in the help/ folder beside the program, opened in the default browser like any web page.
#include "Help.h"

#include "Utility.h"
#include "WebBrowser.h"
#include "common/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/Translate.h"
#include "platform/Win32.h"

#include <algorithm>

#include <sys/stat.h>

namespace app {

namespace {

// An ordinary file: a regular file (a link to one will do: opening a help page destroys nothing) whose name does not
// begin with ".".
bool IsOrdinaryFile(const std::string& folder, const std::string& name)
{
    if (name.empty() || name.front() == '.')
        return false;
    struct stat info
    {
    };
    return ::stat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string& HelpLanguage()
{
    static std::string language;
    return language;
}

} // namespace

void SetHelpLanguage(const std::string& language)
{
    // Only a plain language code names a folder.
    const bool plain = !language.empty() && language.size() <= 8 &&
                       std::all_of(language.begin(), language.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    HelpLanguage() = plain ? language : std::string();
}

void ShowHelpTopic(const std::string& topic)
{
    ShowHelpTopicIn(GetWindowsFolder(), topic);
}

void ShowHelpTopicIn(const std::string& programFolder, const std::string& topic)
{
    try {
        // Without the program's folder there is no help beside it; a relative path would look in the current folder.
        const std::string folder = programFolder.empty() ? std::string() : AddBackslash(programFolder) + "help/";
        if (folder.empty() || !IsOrdinaryFile(folder, topic)) {
            platform::MessageBoxA(platform::Translate("app::Help", "Help Topic Not Found!"), ProgramTitle(),
                                  platform::MB_ICONEXCLAMATION);
            return;
        }
        const std::string translated = HelpLanguage().empty() ? std::string() : folder + HelpLanguage() + "/";
        LoadWebBrowser(nullptr,
                       (!translated.empty() && IsOrdinaryFile(translated, topic) ? translated : folder) + topic);
    } catch (...) {
        ReportCurrentError("Utilities", "ShowHelpTopic", topic);
    }
}

} // namespace app
