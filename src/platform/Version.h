// The system's version as the version check asks for it. Linux is a multi-user system with profiles and
// privileges, so it answers as the NT family, with the kernel's major and minor version.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr uint32_t VER_PLATFORM_WIN32s = 0;
inline constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA
{
    uint32_t dwOSVersionInfoSize = 148; // the caller sets it; any other size fails the call
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    char szCSDVersion[128] = {};
};

// Fills the record from uname: platform 2, the kernel release's first two numbers as major and minor version, its
// third as the build number, the rest of the release text as szCSDVersion. Nonzero on success; 0 when the size
// field is not 148 or uname fails.
int GetVersionExA(OSVERSIONINFOA* info);

} // namespace platform
