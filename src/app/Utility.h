// Small utilities for texts, paths, drives, the environment and the shell. None keeps state except
// FindUserProfile; none reports an error. Paths use "/" as their separator. Those the uninstaller shares live in
// the common library.
#pragma once

#include "common/UtilityCommon.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

std::string ByteToBinary(uint8_t value);
// Destination := source (1-based arrays: element 0 is never read or written).
void CopyArray(const std::vector<std::string>& source, std::vector<std::string>& destination);
std::string GetEnvironmentValue(const std::string& name);
// The drive-type number of the drive whose letter the text starts with, as decimal text; empty for empty text.
std::string DriveTypeOf(const std::string& text);
// The letters of the fixed drives, C to Z, run together.
std::string ListFixedDrives();
void FindUserProfile();

// The user's profile folder without a trailing "/"; set by FindUserProfile.
extern std::string UserProfilePath;

} // namespace app
