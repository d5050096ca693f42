/*
 * Answers the version query from the kernel's release text, which one pointer walks from left to
 * right. With "6.8.0-45-generic" the three calls of NextNumber give 6, 8 and 0, and "-45-generic"
 * is left for szCSDVersion.
 */
#include "Version.h"

#include <cstdlib>
#include <cstring>

#include <sys/utsname.h>

namespace platform {

namespace {

// The number at the start of `text`, moving past it and one following dot.
uint32_t NextNumber(const char*& text)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // Without digits the pointer stays put: "6.8-rc1" gives build 0 and keeps "-rc1" as the rest.
    if (end == text)
        return 0;
    text = *end == '.' ? end + 1 : end;
    return static_cast<uint32_t>(value);
}

} // namespace

int GetVersionExA(OSVERSIONINFOA* info)
{
    if (info == nullptr || info->dwOSVersionInfoSize != 148)
        return 0;
    struct utsname names = {};
    if (::uname(&names) != 0)
        return 0;
    const char* release = names.release;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->dwMajorVersion = NextNumber(release);
    info->dwMinorVersion = NextNumber(release);
    info->dwBuildNumber = NextNumber(release);
    std::strncpy(info->szCSDVersion, release, sizeof info->szCSDVersion - 1);
    info->szCSDVersion[sizeof info->szCSDVersion - 1] = '\0';
    return 1;
}

} // namespace platform
