#include "ShellLink.h"

#include "Paths.h"
#include "ShellFiles.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using namespace shellfiles;

constexpr const char* kEntryGroup = "Desktop Entry";

// Lower case, "\" for every slash, no slash at either end.
std::string NormalFolder(const std::string& folder)
{
    std::string text;
    for (char c : folder) {
        if (c == '/')
            c = '\\';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        text += c;
    }
    const size_t first = text.find_first_not_of('\\');
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of('\\');
    return text.substr(first, last - first + 1);
}

bool IsFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Marks a desktop entry as one the user trusts, in the desktop's metadata of the file, so that the desktop starts it
// without asking first. Where the desktop keeps no metadata (or its service does not answer), the file stays
// unmarked and the desktop asks the user once.
void MarkTrusted(const std::string& path)
{
    GFile* file = g_file_new_for_path(path.c_str());
    (void)g_file_set_attribute_string(file, "metadata::trusted", "true", G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    g_object_unref(file);
}

// A desktop entry of one group, built by GLib's key files, which escape each value as the format asks.
class EntryFile
{
public:
    EntryFile() : mFile(g_key_file_new()) {}
    ~EntryFile() { g_key_file_free(mFile); }
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;

    void Set(const char* key, const std::string& value)
    {
        g_key_file_set_string(mFile, kEntryGroup, key, value.c_str());
    }
    // The value of `key` as it stands in the file.
    std::string Raw(const char* key) const
    {
        gchar* raw = g_key_file_get_value(mFile, kEntryGroup, key, nullptr);
        std::string text = raw != nullptr ? raw : "";
        g_free(raw);
        return text;
    }
    std::string Text() const
    {
        gsize length = 0;
        gchar* data = g_key_file_to_data(mFile, &length, nullptr);
        std::string text(data != nullptr ? data : "", data != nullptr ? length : 0);
        g_free(data);
        return text;
    }

private:
    GKeyFile* mFile;
};

// One word of an Exec line: quoted when it holds a character that the launcher would
// read as something other than itself, with `"`, "`", "$" and "\" escaped inside the quotes. A percent sign is
// doubled everywhere, so it is never taken for a field code.
std::string ExecWord(const std::string& word)
{
    static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = word.empty() || word.find_first_of(kReserved) != std::string::npos;
    std::string text = quote ? "\"" : "";
    for (char c : word) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            text += '\\';
        text += c;
        if (c == '%')
            text += '%';
    }
    if (quote)
        text += '"';
    return text;
}

// The Exec line of a program with its arguments, each word quoted for the launcher as needed.
std::string ExecLine(const std::string& program, const std::string& arguments, const std::string& fieldCode)
{
    std::string line = ExecWord(program);
    size_t at = 0;
    while ((at = arguments.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = arguments.find(' ', at);
        line += " " + ExecWord(arguments.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    if (!fieldCode.empty())
        line += " " + fieldCode;
    return line;
}

std::string DesktopEntry(ShellPlace place, const std::string& name, const std::string& target,
                         const std::string& arguments)
{
    EntryFile entry;
    entry.Set("Type", "Application");
    entry.Set("Version", "1.0");
    entry.Set("Name", name);
    entry.Set("Comment", "Shred files, folders, the Trash and free disk space");
    entry.Set("Exec", ExecLine(target, arguments, place == ShellPlace::Startup ? "" : "%F"));
    // The icon lies beside the program, as its help pages do.
    entry.Set("Icon", FolderOf(target) + "/tarnwick.svg");
    entry.Set("Terminal", "false");
    if (place == ShellPlace::StartMenu || place == ShellPlace::ProgramsMenu)
        entry.Set("Categories", "Utility;");
    return entry.Text();
}

} // namespace

std::optional<ShellPlace> ShellPlaceOfLinkFolder(const std::string& folder)
{
    const std::string text = NormalFolder(folder);
    if (text == "..\\..\\application data\\microsoft\\internet explorer\\quick launch")
        return ShellPlace::QuickLaunch;
    if (text == "..\\..\\desktop")
        return ShellPlace::Desktop;
    if (text.empty())
        return ShellPlace::ProgramsMenu;
    if (text == "startup")
        return ShellPlace::Startup;
    if (text == "..\\..\\start menu")
        return ShellPlace::StartMenu;
    if (text == "..\\..\\sendto")
        return ShellPlace::SendTo;
    return std::nullopt;
}

std::optional<ShellPlace> ShellPlaceOfProfileFolder(const std::string& folder)
{
    const std::string text = NormalFolder(folder);
    if (text == "application data\\microsoft\\internet explorer\\quick launch")
        return ShellPlace::QuickLaunch;
    if (text == "desktop")
        return ShellPlace::Desktop;
    if (text == "start menu\\programs")
        return ShellPlace::ProgramsMenu;
    if (text == "start menu\\programs\\startup")
        return ShellPlace::Startup;
    if (text == "start menu")
        return ShellPlace::StartMenu;
    if (text == "sendto")
        return ShellPlace::SendTo;
    return std::nullopt;
}

std::string DesktopFolder()
{
    const std::string home = Environment("HOME");
    if (home.empty())
        return {};
    std::string desktop = home + "/Desktop";
    const std::string config = ConfigHome();
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    // The file is written as shell assignments: XDG_DESKTOP_DIR="$HOME/Desktop", the value in double quotes,
    // starting with $HOME/ or "/", a backslash taking the next character as it stands. A later line wins.
    while (!config.empty() && std::getline(file, line)) {
        size_t at = line.find_first_not_of(" \t");
        const std::string key = "XDG_DESKTOP_DIR";
        if (at == std::string::npos || line.compare(at, key.size(), key) != 0)
            continue;
        at = line.find_first_not_of(" \t", at + key.size());
        if (at == std::string::npos || line[at] != '=')
            continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line[at] != '"')
            continue;
        ++at;
        std::string value;
        if (line.compare(at, 5, "$HOME") == 0 && (at + 5 < line.size()) &&
            (line[at + 5] == '/' || line[at + 5] == '"')) {
            value = home;
            at += 5;
        } else if (at >= line.size() || line[at] != '/') {
            continue;
        }
        bool closed = false;
        for (; at < line.size(); ++at) {
            if (line[at] == '\\' && at + 1 < line.size()) {
                value += line[++at];
            } else if (line[at] == '"') {
                closed = true;
                break;
            } else {
                value += line[at];
            }
        }
        value = WithoutTrailingSlashes(value);
        if (closed && !value.empty())
            desktop = value;
    }
    return desktop;
}

std::string ShellLinkFile(ShellPlace place, const std::string& name)
{
    if (!IsFileName(name))
        return {};
    std::string folder;
    std::string file = name + ".desktop";
    switch (place) {
    case ShellPlace::QuickLaunch:
        folder = DataHome().empty() ? "" : DataHome() + "/tarnwick/quicklaunch";
        break;
    case ShellPlace::Desktop:
        folder = DesktopFolder();
        break;
    case ShellPlace::ProgramsMenu:
        folder = DataHome().empty() ? "" : DataHome() + "/applications/" + name;
        break;
    case ShellPlace::Startup:
        folder = ConfigHome().empty() ? "" : ConfigHome() + "/autostart";
        break;
    case ShellPlace::StartMenu:
        folder = DataHome().empty() ? "" : DataHome() + "/applications";
        break;
    case ShellPlace::SendTo:
        folder = DataHome().empty() ? "" : DataHome() + "/nautilus/scripts";
        file = name;
        break;
    }
    if (folder.empty())
        return {};
    return folder + "/" + file;
}

bool ShellLinkExists(ShellPlace place, const std::string& name)
{
    const std::string path = ShellLinkFile(place, name);
    if (path.empty() || name[0] == '.')
        return false;
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) || (place == ShellPlace::SendTo && S_ISLNK(st.st_mode));
}

std::string DesktopEntryExec(const std::string& program, const std::string& arguments, const std::string& fieldCode)
{
    EntryFile entry;
    entry.Set("Exec", ExecLine(program, arguments, fieldCode));
    return entry.Raw("Exec");
}

bool fCreateShellLink(const std::string& folder, const std::string& name, const std::string& target,
                      const std::string& arguments)
{
    const std::optional<ShellPlace> place = ShellPlaceOfLinkFolder(folder);
    if (!place || target.empty())
        return false;
    const std::string path = ShellLinkFile(*place, name);
    if (path.empty() || !MakeFolders(FolderOf(path)))
        return false;
    if (*place == ShellPlace::SendTo) {
        if (arguments.find_first_not_of(' ') != std::string::npos)
            return false;
        return MakeLinkWhole(path, target);
    }
    const bool onDesktop = *place == ShellPlace::Desktop;
    const std::string entry = DesktopEntry(*place, name, target, arguments);
    if (!WriteFileWhole(path, entry.data(), entry.size(), onDesktop ? 0755 : 0644))
        return false;
    if (onDesktop)
        MarkTrusted(path);
    return true;
}

bool fRemoveShellLink(const std::string& folder, const std::string& name)
{
    const std::optional<ShellPlace> place = ShellPlaceOfLinkFolder(folder);
    if (!place)
        return false;
    const std::string path = ShellLinkFile(*place, name);
    if (path.empty())
        return false;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        return false;
    if (*place == ShellPlace::ProgramsMenu)
        ::rmdir(FolderOf(path).c_str()); // only when empty: anything else put there stays
    return true;
}

void ForgetTrustedMark(const std::string& path)
{
    GFile* file = g_file_new_for_path(path.c_str());
    // An attribute set to "invalid" is taken out of the store rather than written.
    (void)g_file_set_attribute(file, "metadata::trusted", G_FILE_ATTRIBUTE_TYPE_INVALID, nullptr,
                               G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    g_object_unref(file);
}

} // namespace platform
