// Help topics: a topic is an HTML page in the help/ folder beside the program, opened in the user's default browser
// (LoadWebBrowser, in its own header) like any web page.
#pragma once

#include <string>
#include <vector>

namespace app {

// The topics the program opens.
inline const std::vector<std::string> kHelpTopics = {
    "index.htm",        "warnings.htm",         "tabshredlevel.htm",  "tabmisc.htm",       "tabpassword.htm",
    "tabautoshred.htm", "tabsystemoptions.htm", "templatecreate.htm", "freediskspace.htm",
};

// Opens `topic` (a plain file name) from the help/ folder beside the program. When no ordinary file of that name is
// there (a hidden name, a folder or nothing), it shows "Help Topic Not Found!" and starts nothing.
void ShowHelpTopic(const std::string& topic);

// The same for a given program folder (with its trailing "/"): the topic is `programFolder` + "help/" + `topic`, or
// the page of the help language in "help/LANGUAGE/" where there is one.
void ShowHelpTopicIn(const std::string& programFolder, const std::string& topic);

// The language the windows speak ("de", "en"): its pages, where the help has them, are the ones opened. The pages in
// help/ itself are this system's English.
void SetHelpLanguage(const std::string& language);

} // namespace app
