// Help topics and web pages: a topic is an HTML page in the help/ folder beside the program, opened in the user's
// default browser like any web address. The browser is the desktop's default handler (xdg-mime), started from its
// desktop entry as an argument vector, never through a shell. No windows here: the owner window is passed through.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace app {

// The topics the program opens.
inline const std::vector<std::string> kHelpTopics = {
    "index.htm",        "warnings.htm",         "tabshredlevel.htm",  "tabmisc.htm",       "tabpassword.htm",
    "tabautoshred.htm", "tabsystemoptions.htm", "templatecreate.htm", "freediskspace.htm",
};

// Opens `topic` (a plain file name) from the help/ folder beside the program. When no ordinary file of that name is
// there (a hidden name, a folder or nothing), it shows "Help Topic Not Found!" and starts nothing.
void ShowHelpTopic(const std::string& topic);

// The same for a given program folder (with its trailing "/"): the topic is `programFolder` + "help/" + `topic`.
void ShowHelpTopicIn(const std::string& programFolder, const std::string& topic);

// Opens `target`, a web address or the full path of a local page, in the default browser. No handler for the kind
// of target gives "Could not find Web Browser!"; a handler that cannot be started gives "Web Page Not Opened"
// titled "URL Failed". True when it ran to its end (also after telling the user one of those); false after an
// error it caught and reported. It does not wait for the browser. `owner` is only passed through.
bool LoadWebBrowser(QWidget* owner, const std::string& target);

// The argument vector a desktop entry's Exec value (already read from the file, string escapes undone) gives for
// one target: quoting as the Desktop Entry rules say, %f %F %u %U the target, %i "--icon" and the icon, %c the name,
// %k the entry's path, %% a percent sign; deprecated and unknown codes dropped. Without a file or address code the
// target is added as the last argument. Empty when the line cannot be split (an open quote, nothing to run).
std::optional<std::vector<std::string>> ExpandExecLine(const std::string& exec, const std::string& target,
                                                       const std::string& icon, const std::string& name,
                                                       const std::string& entryPath);

} // namespace app
