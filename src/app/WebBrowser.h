// Opening a web address or a local page in the user's default browser. The owner is the window the call is made
// for; the browser is a program of its own, so nothing here needs the windows.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace app {

// Opens `target`, a web address or the full path of a local page, in the desktop's default handler: the one for
// https addresses, or for HTML files when the target is a local page. No handler gives "Could not find Web
// Browser!"; a handler that cannot be started gives "Web Page Not Opened" titled "URL Failed". True when it ran to
// its end (also after telling the user one of those); false after an error it caught and reported. It does not
// wait for the browser. `owner` is only passed through.
bool LoadWebBrowser(QWidget* owner, const std::string& target);

// Where a local page goes when no browser takes it (none is set, or the one set cannot be started): the windows
// install a help window of the program's own, and the user is then told nothing of the browser. True when the
// viewer showed the page. Web addresses always keep the browser's messages.
using LocalPageViewer = std::function<bool(const std::string& path)>;
void SetLocalPageViewer(LocalPageViewer viewer);

} // namespace app
