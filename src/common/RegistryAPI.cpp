// The registry layer's writing side: keys that exist, new keys, values written, and values read or created with
// a default. Texts go to the registry as REG_SZ with their terminating NUL; numbers as REG_DWORD.
#include "RegistryAPI.h"

#include "ErrorReport.h"
#include "UtilityCommon.h"
#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/Translate.h"
#include "platform/Win32.h"

#include <limits>

namespace app {

namespace {

// A tagged value stored into a variable of the caller's type, as an assignment would: nothing becomes 0 or the
// empty text; a number that does not fit, or a text that is not a number, is a runtime error.
void Assign(const RegValue& value, std::string& out)
{
    out = RegValueText(value);
}

void Assign(const RegValue& value, int16_t& out)
{
    int64_t number = 0;
    if (const auto* text = std::get_if<std::string>(&value))
        number = TextToInteger(*text, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
    else if (const auto* whole = std::get_if<int32_t>(&value))
        number = *whole;
    if (number < std::numeric_limits<int16_t>::min() || number > std::numeric_limits<int16_t>::max())
        throw platform::RuntimeError(platform::ERR_OVERFLOW, "Overflow");
    out = static_cast<int16_t>(number);
}

void Assign(const RegValue& value, RegValue& out)
{
    out = value;
}

template <typename T>
bool GetSetValue(HKEY root, const std::string& keyPath, const std::string& valueName, const std::string& defaultValue,
                 T& value)
{
    try {
        RegValue read;
        if (QueryValue(root, keyPath, valueName, read)) {
            if (const auto* text = std::get_if<std::string>(&read); text != nullptr && *text == std::string(1, '\0'))
                read = std::string();
            Assign(read, value);
            return true;
        }
        if (SetKeyValue(root, keyPath, valueName, defaultValue, REG_SZ)) {
            Assign(RegValue(defaultValue), value);
            return true;
        }
        platform::MessageBoxA(platform::Translate("RegistryAPI", "Couldn't Set Key Value In Registry!"),
                              platform::Translate("RegistryAPI", "Error"), platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    } catch (...) {
        ReportCurrentError("RegistryAPI", "GetSetRegValue");
        return false;
    }
}

} // namespace

bool RegKeyExist(HKEY root, const std::string& keyPath)
{
    try {
        HKEY key = 0;
        if (platform::RegOpenKeyExA(root, keyPath, 0, platform::KEY_ALL_ACCESS_0x3F, &key) != platform::ERROR_SUCCESS)
            return false;
        platform::RegCloseKey(key);
        return true;
    } catch (...) {
        ReportCurrentError("RegistryAPI", "RegKeyExist");
        return false;
    }
}

bool CreateNewKey(HKEY root, const std::string& keyPath)
{
    try {
        HKEY key = 0;
        uint32_t disposition = 0;
        platform::RegCreateKeyExA(root, keyPath, 0, nullptr, platform::REG_OPTION_NON_VOLATILE,
                                  platform::KEY_ALL_ACCESS_0x3F, nullptr, &key, &disposition);
        platform::RegCloseKey(key);
        return true;
    } catch (...) {
        ReportCurrentError("RegistryAPI", "CreateNewKey");
        return false;
    }
}

bool SetKeyValue(HKEY root, const std::string& keyPath, const std::string& valueName, const RegValue& value,
                 uint32_t type)
{
    try {
        HKEY key = 0;
        platform::RegOpenKeyExA(root, keyPath, 0, platform::KEY_ALL_ACCESS_0x3F, &key);
        SetValueEx(key, valueName, type, value);
        platform::RegCloseKey(key);
        return true;
    } catch (...) {
        ReportCurrentError("RegistryAPI", "SetKeyValue");
        return false;
    }
}

long SetValueEx(HKEY key, const std::string& valueName, uint32_t type, const RegValue& value)
{
    try {
        if (type == REG_SZ) {
            const std::string data = RegValueText(value) + '\0';
            return platform::RegSetValueExA(key, valueName, 0, REG_SZ, data.data(), static_cast<uint32_t>(data.size()));
        }
        if (type == REG_DWORD) {
            int64_t number = 0;
            if (const auto* text = std::get_if<std::string>(&value))
                number = TextToInteger(*text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
            else if (const auto* whole = std::get_if<int32_t>(&value))
                number = *whole;
            const auto bits = static_cast<uint32_t>(static_cast<int32_t>(number));
            const unsigned char data[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                           static_cast<unsigned char>(bits >> 16),
                                           static_cast<unsigned char>(bits >> 24)};
            return platform::RegSetValueExA(key, valueName, 0, REG_DWORD, data, sizeof data);
        }
        return 0;
    } catch (...) {
        ReportCurrentError("RegistryAPI", "SetValueEx");
        return 0;
    }
}

bool GetSetRegValue(HKEY root, const std::string& keyPath, const std::string& valueName,
                    const std::string& defaultValue, std::string& value)
{
    return GetSetValue(root, keyPath, valueName, defaultValue, value);
}

bool GetSetRegValue(HKEY root, const std::string& keyPath, const std::string& valueName,
                    const std::string& defaultValue, int16_t& value)
{
    return GetSetValue(root, keyPath, valueName, defaultValue, value);
}

bool GetSetRegValue(HKEY root, const std::string& keyPath, const std::string& valueName,
                    const std::string& defaultValue, RegValue& value)
{
    return GetSetValue(root, keyPath, valueName, defaultValue, value);
}

namespace {

// Text values as the registry layer writes them: each a REG_SZ with its closing NUL.
std::vector<platform::RegistryValue> TextValues(const std::vector<std::pair<std::string, std::string>>& values)
{
    std::vector<platform::RegistryValue> texts;
    texts.reserve(values.size());
    for (const auto& [name, text] : values)
        texts.push_back(platform::RegistryValue{name, REG_SZ, text + '\0'});
    return texts;
}

} // namespace

long SetKeyValuesAtOnce(HKEY root, const std::string& keyPath,
                        const std::vector<std::pair<std::string, std::string>>& values, bool replaceOthers)
{
    try {
        HKEY key = 0;
        uint32_t disposition = 0;
        const long opened = platform::RegCreateKeyExA(root, keyPath, 0, nullptr, platform::REG_OPTION_NON_VOLATILE,
                                                      platform::KEY_ALL_ACCESS_0x3F, nullptr, &key, &disposition);
        if (opened != platform::ERROR_SUCCESS)
            return opened;
        const long written = platform::RegWriteValues(key, TextValues(values), replaceOthers);
        platform::RegCloseKey(key);
        return written;
    } catch (const std::bad_alloc&) {
        return platform::ERROR_NOT_ENOUGH_MEMORY;
    }
}

long SetKeysValuesAtOnce(HKEY root, const std::vector<KeyTexts>& keys)
{
    try {
        std::vector<platform::RegistryKeyValues> writes;
        writes.reserve(keys.size());
        for (const KeyTexts& key : keys) {
            platform::RegistryKeyValues& write = writes.emplace_back();
            write.subKey = key.keyPath;
            write.replaceOthers = key.replaceOthers;
            write.values = TextValues(key.values);
        }
        return platform::RegWriteKeys(root, writes);
    } catch (const std::bad_alloc&) {
        return platform::ERROR_NOT_ENOUGH_MEMORY;
    }
}

} // namespace app
