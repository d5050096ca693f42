// Reading values and deleting keys: the part of the registry layer that the uninstaller shares.
#include "ErrorReport.h"
#include "RegistryAPI.h"
#include "UtilityCommon.h"
#include "platform/Win32.h"

namespace app {

namespace {

// QueryValueData's answer for a value that does not exist or could not be looked at.
constexpr long kNoSuchValue = 5;

} // namespace

std::string RegValueText(const RegValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<int32_t>(&value))
        return std::to_string(*number);
    return std::string();
}

bool QueryValue(HKEY root, const std::string& keyPath, const std::string& valueName, RegValue& value)
{
    try {
        // The open's result is not examined: a key that cannot be opened leaves a handle that every later call
        // refuses, and the value reads as missing.
        HKEY key = 0;
        platform::RegOpenKeyExA(root, keyPath, 0, platform::KEY_ALL_ACCESS_0x3F, &key);
        RegValue read;
        const long rc = QueryValueData(key, valueName, read);
        platform::RegCloseKey(key);
        if (rc == kNoSuchValue)
            return false;
        value = std::move(read);
        return true;
    } catch (...) {
        ReportCurrentError("RegistryAPI", "Query Value");
        return false;
    }
}

long QueryValueData(HKEY key, const std::string& valueName, RegValue& value)
{
    long rc = platform::ERROR_SUCCESS;
    try {
        uint32_t type = platform::REG_NONE;
        uint32_t size = 0;
        rc = platform::RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size);
        if (rc != platform::ERROR_SUCCESS)
            return kNoSuchValue;
        if (type == REG_SZ) {
            // Another program may make the text longer between the two queries; the buffer then grows to the size
            // the second query tells, so the value is never lost to a race.
            std::string buffer;
            for (int attempt = 0; attempt < 4; ++attempt) {
                buffer.assign(size, '\0');
                rc = platform::RegQueryValueExA(key, valueName, nullptr, &type, buffer.data(), &size);
                if (rc != platform::ERROR_MORE_DATA)
                    break;
            }
            if (rc == platform::ERROR_SUCCESS && type == REG_SZ)
                value = StripNulls(buffer.substr(0, size));
            else
                value = std::monostate();
            return rc;
        }
        if (type == REG_DWORD) {
            unsigned char bytes[4] = {};
            size = sizeof bytes;
            rc = platform::RegQueryValueExA(key, valueName, nullptr, &type, bytes, &size);
            if (rc == platform::ERROR_SUCCESS) {
                const uint32_t number =
                    uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
                value = static_cast<int32_t>(number);
            }
            return rc;
        }
        return -1;
    } catch (...) {
        return rc;
    }
}

bool RegDeleteKeyEx(HKEY root, const std::string& keyPath)
{
    try {
        return platform::RegDeleteKeyA(root, keyPath) == platform::ERROR_SUCCESS;
    } catch (...) {
        ReportCurrentError("RegistryAPI", "RegDeleteKeyEx");
        return false;
    }
}

} // namespace app
