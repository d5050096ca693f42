#include "DroppedFiles.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <unistd.h>

namespace platform {

namespace {

// One "%XX" pair of a URI as its byte; -1 when it is not two hexadecimal digits.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path of a local file:// URI, its escaped bytes decoded, exactly as the file manager names the file; nothing
// for any other URI. A URI whose path holds a NUL names no file: the path would end there for the system.
std::optional<std::string> LocalFilePath(const std::string& uri)
{
    const std::string scheme = "file:";
    if (uri.size() <= scheme.size() || uri.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    std::string rest = uri.substr(scheme.size());
    if (rest.compare(0, 2, "//") == 0) {
        const size_t slash = rest.find('/', 2);
        if (slash == std::string::npos)
            return std::nullopt;
        const std::string host = rest.substr(2, slash - 2);
        char name[256] = {};
        const bool ownHost = ::gethostname(name, sizeof name - 1) == 0 && host == name;
        if (!host.empty() && host != "localhost" && !ownHost)
            return std::nullopt;
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/')
        return std::nullopt;
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '?' || rest[i] == '#')
            return std::nullopt;
        if (rest[i] != '%') {
            path.push_back(rest[i]);
            continue;
        }
        const int high = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        path.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return path;
}

} // namespace

std::optional<std::vector<std::string>> DroppedFiles(const QMimeData* data)
{
    const QString format = QStringLiteral("text/uri-list");
    if (data == nullptr || !data->hasFormat(format))
        return std::nullopt;
    const QByteArray list = data->data(format);
    std::vector<std::string> paths;
    for (QByteArray line : list.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        std::optional<std::string> path = LocalFilePath(line.toStdString());
        if (!path)
            return std::nullopt;
        paths.push_back(std::move(*path));
    }
    if (paths.empty())
        return std::nullopt;
    return paths;
}

} // namespace platform
