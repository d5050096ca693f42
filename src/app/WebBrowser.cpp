// The default browser is what GIO's application registry names for https addresses or for HTML files (the desktop's
// associations in mimeapps.list, then the desktop entries that declare the type), and GIO starts it from its desktop
// entry as an argument vector, never through a shell. GIO starts the program through a small launcher of its own, so
// a start fails here when the launcher cannot be started in the entry's folder; a program that the launcher then
// cannot execute (a script whose interpreter is missing, say) starts nothing and is not told apart.
#include "WebBrowser.h"

#include "common/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/Translate.h"
#include "platform/Win32.h"

#include <memory>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace app {

namespace {

struct ObjectRelease
{
    void operator()(GAppInfo* object) const { g_object_unref(object); }
};
using AppInfoPtr = std::unique_ptr<GAppInfo, ObjectRelease>;

struct TextRelease
{
    void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, TextRelease>;

// A local page is a full path; anything else is an address for the web browser.
bool IsLocalPage(const std::string& target)
{
    return !target.empty() && target.front() == '/';
}

// The handler named, unless it is a desktop entry that says it was deleted (Hidden=true, as a user's own copy of a
// system entry does to remove it); GIO would still start such an entry's program.
AppInfoPtr DefaultHandler(bool localPage)
{
    AppInfoPtr handler(localPage ? g_app_info_get_default_for_type("text/html", FALSE)
                                 : g_app_info_get_default_for_uri_scheme("https"));
    if (handler != nullptr && G_IS_DESKTOP_APP_INFO(handler.get()) &&
        g_desktop_app_info_get_is_hidden(G_DESKTOP_APP_INFO(handler.get())))
        handler.reset();
    return handler;
}

// The handler's program runs, or it does not: the reason is not the user's concern beyond that.
bool Launch(GAppInfo* handler, const std::string& uri)
{
    std::string text = uri;
    GList uris = {};
    uris.data = text.data();
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch_uris(handler, &uris, nullptr, &error);
    if (error != nullptr)
        g_error_free(error);
    return launched != FALSE;
}

LocalPageViewer& Viewer()
{
    static LocalPageViewer viewer;
    return viewer;
}

// True when the program's own viewer showed the local page that no browser took.
bool ShownWithoutBrowser(bool localPage, const std::string& target)
{
    return localPage && Viewer() && Viewer()(target);
}

} // namespace

void SetLocalPageViewer(LocalPageViewer viewer)
{
    Viewer() = std::move(viewer);
}

bool LoadWebBrowser([[maybe_unused]] QWidget* owner, const std::string& target)
{
    try {
        const bool localPage = IsLocalPage(target);
        const AppInfoPtr handler = DefaultHandler(localPage);
        if (handler == nullptr) {
            if (ShownWithoutBrowser(localPage, target))
                return true;
            platform::MessageBoxA(platform::Translate("app::WebBrowser", "Could not find Web Browser!"), ProgramTitle(),
                                  platform::MB_ICONEXCLAMATION);
            return true;
        }
        // A local page goes as a file: URI, which GIO turns back into the path for a handler that takes paths.
        std::string uri = target;
        if (localPage) {
            const GText fileUri(g_filename_to_uri(target.c_str(), nullptr, nullptr));
            uri = fileUri != nullptr ? std::string(fileUri.get()) : std::string();
        }
        if ((uri.empty() || !Launch(handler.get(), uri)) && !ShownWithoutBrowser(localPage, target))
            platform::MessageBoxA(platform::Translate("app::WebBrowser", "Web Page Not Opened"),
                                  platform::Translate("app::WebBrowser", "URL Failed"), platform::MB_ICONEXCLAMATION);
        return true;
    } catch (...) {
        ReportCurrentError("Utilities", "LoadWebBrowser", target);
        return false;
    }
}

} // namespace app
