#include "FileManagerActions.h"

#include "ShellFiles.h"
#include "ShellLink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include <fcntl.h>
#include <glib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using namespace shellfiles;

constexpr const char* kActionName = "Shred with Tarnwick";
constexpr const char* kActionDescription = "Overwrite the selected files and folders, then delete them";
// Thunar shows the name and description of the desktop's language where the action has them.
constexpr const char* kGermanActionName = "Mit Tarnwick vernichten";
constexpr const char* kGermanActionDescription = "Die gewählten Dateien und Ordner überschreiben und dann löschen";

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

struct DocumentFree
{
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

bool IsElement(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, Xml(name)) == 0;
}

// The text of an element's first child element `name`, its blanks at either end left off.
std::string ChildText(const xmlNode* element, const char* name)
{
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (!IsElement(child, name))
            continue;
        xmlChar* content = xmlNodeGetContent(child);
        std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return {};
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }
    return {};
}

// Thunar's actions file as a tree, or nothing when it is not one: not well-formed, or not rooted in <actions>. No
// entity is expanded and nothing is fetched from the network.
Document ReadActions(const std::string& path)
{
    Document document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document)
        return nullptr;
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (root == nullptr || !IsElement(root, "actions"))
        return nullptr;
    return document;
}

bool HasOurAction(const xmlNode* root)
{
    for (const xmlNode* child = root->children; child != nullptr; child = child->next)
        if (IsElement(child, "action") && ChildText(child, "unique-id") == kThunarActionId)
            return true;
    return false;
}

// Takes every action of ours out of the tree, with the blank text before each. True when there was one.
bool RemoveOurActions(xmlNode* root)
{
    bool removed = false;
    xmlNode* child = root->children;
    while (child != nullptr) {
        xmlNode* next = child->next;
        if (IsElement(child, "action") && ChildText(child, "unique-id") == kThunarActionId) {
            xmlNode* before = child->prev;
            if (before != nullptr && xmlIsBlankNode(before)) {
                xmlUnlinkNode(before);
                xmlFreeNode(before);
            }
            xmlUnlinkNode(child);
            xmlFreeNode(child);
            removed = true;
        }
        child = next;
    }
    return removed;
}

// The command Thunar runs: the program's path as one word of a command line (Thunar puts each chosen path in
// instead of %F, quoted as the shell quotes, and splits the line into words as the shell does; "%%" is a percent
// sign). The word is the one a desktop entry's Exec holds, with the key file's escapes undone.
std::string ThunarCommand(const std::string& target)
{
    const std::string data = "[Entry]\nExec=" + DesktopEntryExec(target, "", "%F") + "\n";
    GKeyFile* file = g_key_file_new();
    std::string command;
    if (g_key_file_load_from_data(file, data.c_str(), data.size(), G_KEY_FILE_NONE, nullptr)) {
        gchar* value = g_key_file_get_string(file, "Entry", "Exec", nullptr);
        if (value != nullptr)
            command = value;
        g_free(value);
    }
    g_key_file_free(file);
    return command;
}

void AddOurAction(xmlNode* root, const std::string& target)
{
    const std::string command = ThunarCommand(target);
    const std::string icon = FolderOf(target) + "/tarnwick.svg";
    xmlAddChild(root, xmlNewText(Xml("\n")));
    xmlNode* action = xmlNewChild(root, nullptr, Xml("action"), nullptr);
    const std::pair<const char*, std::string> fields[] = {
        {"icon", icon},       {"name", kActionName},
        {"submenu", ""},      {"unique-id", kThunarActionId},
        {"command", command}, {"description", kActionDescription},
    };
    for (const auto& [name, value] : fields) {
        xmlAddChild(action, xmlNewText(Xml("\n\t")));
        xmlNewTextChild(action, nullptr, Xml(name), Xml(value.c_str()));
        const char* german = std::strcmp(name, "name") == 0          ? kGermanActionName
                             : std::strcmp(name, "description") == 0 ? kGermanActionDescription
                                                                     : nullptr;
        if (german != nullptr) {
            xmlAddChild(action, xmlNewText(Xml("\n\t")));
            xmlNodeSetLang(xmlNewTextChild(action, nullptr, Xml(name), Xml(german)), Xml("de"));
        }
    }
    // Offered for folders and for files of every kind.
    for (const char* kind : {"directories", "audio-files", "image-files", "other-files", "text-files", "video-files"}) {
        xmlAddChild(action, xmlNewText(Xml("\n\t")));
        xmlNewChild(action, nullptr, Xml(kind), nullptr);
    }
    xmlAddChild(action, xmlNewText(Xml("\n")));
    xmlAddChild(root, xmlNewText(Xml("\n")));
}

bool WriteActions(const std::string& path, xmlDoc* document, mode_t mode)
{
    xmlChar* data = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(document, &data, &size, "UTF-8");
    if (data == nullptr || size < 0) {
        xmlFree(data);
        return false;
    }
    const bool ok = WriteFileWhole(path, reinterpret_cast<const char*>(data), static_cast<size_t>(size), mode);
    xmlFree(data);
    return ok;
}

// The system's actions file that Thunar shows while the user has none of their own; empty when there is none.
std::string SystemActionsFile()
{
    std::string dirs = Environment("XDG_CONFIG_DIRS");
    if (dirs.empty())
        dirs = "/etc/xdg";
    std::stringstream list(dirs);
    std::string folder;
    while (std::getline(list, folder, ':')) {
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string file = folder + "/Thunar/uca.xml";
        struct stat st = {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return file;
    }
    return {};
}

bool PlaceThunarAction(const std::string& target)
{
    const std::string path = ThunarActionsFile();
    if (path.empty() || !MakeFolders(FolderOf(path)))
        return false;
    struct stat st = {};
    Document document;
    mode_t mode = 0644;
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return false;
        mode = st.st_mode & 07777;
        document = ReadActions(path);
        if (!document)
            return false;
    } else if (errno != ENOENT) {
        return false;
    } else {
        const std::string system = SystemActionsFile();
        if (!system.empty())
            document = ReadActions(system);
        if (!document) {
            document.reset(xmlNewDoc(Xml("1.0")));
            xmlDocSetRootElement(document.get(), xmlNewNode(nullptr, Xml("actions")));
        }
    }
    xmlNode* root = xmlDocGetRootElement(document.get());
    RemoveOurActions(root);
    AddOurAction(root, target);
    return WriteActions(path, document.get(), mode);
}

bool RemoveThunarAction()
{
    const std::string path = ThunarActionsFile();
    if (path.empty())
        return false;
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    if (S_ISLNK(st.st_mode)) {
        // Written through, the link would lead the write elsewhere: ours counts as removed only when the file it
        // names holds none.
        Document linked = ReadActions(path);
        return !linked || !HasOurAction(xmlDocGetRootElement(linked.get()));
    }
    if (!S_ISREG(st.st_mode))
        return true; // not a file of actions: no action of ours can be in it
    Document document = ReadActions(path);
    if (!document)
        return true; // a file Thunar cannot read either holds no action of ours that Thunar would show
    if (!RemoveOurActions(xmlDocGetRootElement(document.get())))
        return true;
    return WriteActions(path, document.get(), st.st_mode & 07777);
}

} // namespace

std::string CajaScriptFile(const std::string& name)
{
    const std::string config = ConfigHome();
    if (config.empty() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {};
    return config + "/caja/scripts/" + name;
}

std::string ThunarActionsFile()
{
    const std::string config = ConfigHome();
    return config.empty() ? std::string() : config + "/Thunar/uca.xml";
}

bool PlaceFileManagerActions(const std::string& name, const std::string& target)
{
    const std::string script = CajaScriptFile(name);
    const bool caja =
        !script.empty() && !target.empty() && MakeFolders(FolderOf(script)) && MakeLinkWhole(script, target);
    const bool thunar = !target.empty() && PlaceThunarAction(target);
    return caja && thunar;
}

bool RemoveFileManagerActions(const std::string& name)
{
    const std::string script = CajaScriptFile(name);
    const bool caja = !script.empty() && (::unlink(script.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR);
    const bool thunar = RemoveThunarAction();
    return caja && thunar;
}

} // namespace platform
