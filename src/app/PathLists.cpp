#include "PathLists.h"

#include "Utility.h"
#include "common/ErrorReport.h"

namespace app {

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

} // namespace

std::string StripBackslash(const std::string& text)
{
    if (text.empty() || text.back() != '/')
        return text;
    return text.substr(0, text.size() - 1);
}

bool ParseExtendedFiles(const std::string& text, char separator, std::vector<std::string>& paths)
{
    try {
        paths.clear();
        const std::string buffer = StripNulls(text);
        if (buffer.empty())
            return true;
        std::vector<std::string> parts = Split(buffer, separator);
        if (parts.size() == 1) {
            paths.push_back(parts[0]);
            return true;
        }
        const std::string folder = StripBackslash(parts[0]);
        for (size_t i = 1; i < parts.size(); ++i)
            paths.push_back(folder + "/" + parts[i]);
        return true;
    } catch (...) {
        ReportCurrentError("Application", "ParseExtendedFiles");
        return false;
    }
}

bool ParseCmdLineFiles(const std::string& text, char separator, std::vector<std::string>& pieces)
{
    try {
        pieces.clear();
        const std::string line = StripNulls(text);
        if (!line.empty())
            pieces = Split(line, separator);
        return true;
    } catch (...) {
        ReportCurrentError("Application", "ParseCmdLineFiles", text);
        return false;
    }
}

} // namespace app
