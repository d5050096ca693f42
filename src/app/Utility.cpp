// Small utilities for texts, drives, the environment and the libraries of the process. None reports an error.
#include "Utility.h"

#include "platform/Drives.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include <dlfcn.h>

extern char** environ;

namespace app {

std::string UserProfilePath;

std::string ByteToBinary(uint8_t value)
{
    std::string digits = "00000000";
    for (int bit = 7; bit >= 0; --bit) {
        if ((value >> bit) & 1)
            digits[static_cast<size_t>(7 - bit)] = '1';
    }
    return digits;
}

void CopyArray(const std::vector<std::string>& source, std::vector<std::string>& destination)
{
    destination.clear();
    for (size_t i = 1; i < source.size(); ++i) {
        destination.resize(i + 1);
        destination[i] = source[i];
    }
}

std::string GetEnvironmentValue(const std::string& name)
{
    // The profile folder is the home folder here.
    const std::string wanted = name == "USERPROFILE" ? std::string("HOME") : name;
    for (char** entry = environ; entry != nullptr && *entry != nullptr && **entry != '\0'; ++entry) {
        const char* text = *entry;
        if (std::strncmp(text, wanted.c_str(), wanted.size()) == 0 && text[wanted.size()] == '=')
            return text + wanted.size() + 1;
    }
    return std::string();
}

std::string DriveTypeOf(const std::string& text)
{
    if (text.empty())
        return std::string();
    return std::to_string(platform::GetDriveTypeA(std::string(1, text[0]) + ":\\"));
}

std::string ListFixedDrives()
{
    // One look at the table answers for every letter, as DriveTypeOf would one by one.
    std::string letters;
    for (const platform::DriveInfo& drive : platform::GetDriveTable()) {
        if (drive.letter >= 'C' && drive.letter <= 'Z' && !drive.root.empty() && drive.type == platform::DRIVE_FIXED)
            letters += drive.letter;
    }
    return letters;
}

void FindUserProfile()
{
    UserProfilePath = GetEnvironmentValue("USERPROFILE");
}

} // namespace app
