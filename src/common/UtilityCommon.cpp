// The three small utilities that the uninstaller shares: a trailing "/", the program's own folder, and texts
// without the NULs that fixed-size buffers leave at their end.
#include "UtilityCommon.h"

#include "platform/Drives.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace app {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The functions our own layer provides in place of each system library; asking for one of them needs no loading.
struct ProvidedLibrary
{
    const char* name;
    std::vector<const char*> functions;
};

const std::vector<ProvidedLibrary>& ProvidedLibraries()
{
    static const std::vector<ProvidedLibrary> libraries = {
        {"kernel32",
         {"CreateFileA", "WriteFile", "SetFilePointer", "SetEndOfFile", "FlushFileBuffers", "CloseHandle",
          "GetDriveTypeA", "GetDiskFreeSpaceExA", "GetVersionExA"}},
        {"advapi32",
         {"RegOpenKeyExA", "RegCreateKeyExA", "RegSetValueExA", "RegQueryValueExA", "RegDeleteKeyA", "RegCloseKey"}},
    };
    return libraries;
}

// The provided library a name stands for ("kernel32", "KERNEL32.DLL"), or null.
const ProvidedLibrary* ProvidedLibraryNamed(const std::string& library)
{
    std::string name = library;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.resize(name.size() - 4);
    for (const ProvidedLibrary& provided : ProvidedLibraries()) {
        if (name == provided.name)
            return &provided;
    }
    return nullptr;
}

} // namespace

std::string AddBackslash(const std::string& path)
{
    if (!path.empty() && path.back() == '/')
        return path;
    return path + "/";
}

std::string GetWindowsFolder()
{
    // The running program's own file; a path of any length is read whole.
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0)
            return std::string();
        if (static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            break;
        }
        buffer.assign(buffer.size() * 2, '\0');
    }
    const auto slash = buffer.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return AddBackslash(buffer.substr(0, slash));
}

std::string StripNulls(const std::string& text)
{
    const auto last = text.find_last_not_of('\0');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

bool IsApiAvailable(const std::string& library, const std::string& function)
{
    if (const ProvidedLibrary* provided = ProvidedLibraryNamed(library)) {
        return std::any_of(provided->functions.begin(), provided->functions.end(),
                           [&](const char* name) { return function == name; });
    }
    if (library.empty() || function.empty())
        return false;
    // A library already in the process is looked in without loading it again (RTLD_NOLOAD takes a reference that
    // dlclose gives back, so nothing is unloaded); any other is loaded for the look-up and released.
    void* handle = ::dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle == nullptr)
        handle = ::dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
    const bool found = ::dlsym(handle, function.c_str()) != nullptr;
    ::dlclose(handle);
    return found;
}

uint64_t GetDiskFreeBytes(const std::string& drive)
{
    if (drive.empty() || !IsApiAvailable("kernel32", "GetDiskFreeSpaceExA"))
        return 0;
    uint64_t available = 0;
    uint64_t total = 0;
    uint64_t totalFree = 0;
    if (!platform::GetDiskFreeSpaceExA(std::string(1, drive[0]) + ":\\", available, total, totalFree))
        return 0;
    return available;
}

// A text read into a whole-number variable: blanks around it, a sign, digits with an optional fraction and
// exponent ("12", " -3 ", "2.5", "1E3"), rounded half to even. A text that is not a number is a type mismatch
// (13); a number outside [low, high] an overflow (6).
int64_t TextToInteger(const std::string& text, int64_t low, int64_t high)
{
    size_t i = 0;
    size_t end = text.size();
    while (i < end && IsBlank(text[i]))
        ++i;
    while (end > i && IsBlank(text[end - 1]))
        --end;
    const platform::RuntimeError mismatch(platform::ERR_TYPE_MISMATCH, "Type mismatch");
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long double value = 0;
    bool digits = false;
    for (; i < end && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        digits = true;
    }
    if (i < end && text[i] == '.') {
        long double scale = 0.1L;
        for (++i; i < end && IsDigit(text[i]); ++i, scale /= 10) {
            value += (text[i] - '0') * scale;
            digits = true;
        }
    }
    if (!digits)
        throw mismatch;
    if (i < end && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == '-' || text[i] == '+')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        int exponent = 0;
        bool exponentDigits = false;
        for (; i < end && IsDigit(text[i]); ++i) {
            exponent = exponent < 10000 ? exponent * 10 + (text[i] - '0') : exponent;
            exponentDigits = true;
        }
        if (!exponentDigits)
            throw mismatch;
        value *= std::pow(10.0L, static_cast<long double>(negativeExponent ? -exponent : exponent));
    }
    if (i != end)
        throw mismatch;
    if (negative)
        value = -value;
    const long double rounded = std::nearbyint(value);
    if (!(rounded >= static_cast<long double>(low) && rounded <= static_cast<long double>(high)))
        throw platform::RuntimeError(platform::ERR_OVERFLOW, "Overflow");
    return static_cast<int64_t>(rounded);
}

} // namespace app
