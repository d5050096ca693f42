// Every read and write of the registry goes through here. Callers name a root and a key path; each operation
// opens and closes its key itself. Values are texts (REG_SZ, written with their NUL) or 32-bit numbers (REG_DWORD).
#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace app {

using platform::HKEY;
using platform::HKEY_LOCAL_MACHINE;
using platform::REG_DWORD;
using platform::REG_SZ;

// The product's keys under HKEY_LOCAL_MACHINE.
inline const std::string kProductKey = "SOFTWARE\\Tarnwick";
inline const std::string kUserTemplatesKey = "SOFTWARE\\Tarnwick\\UserTemplates";
inline const std::string kUserFoldersKey = "SOFTWARE\\Tarnwick\\UserFolders";

// A tagged value: nothing, a text or a 32-bit number.
using RegValue = std::variant<std::monostate, std::string, int32_t>;

// The value as text: a number in decimal, nothing as the empty text.
std::string RegValueText(const RegValue& value);

bool RegKeyExist(HKEY root, const std::string& keyPath);
// True once the create call was made; its result is not examined.
bool CreateNewKey(HKEY root, const std::string& keyPath);
// True once the write was attempted; writing under a key that cannot be opened changes nothing.
bool SetKeyValue(HKEY root, const std::string& keyPath, const std::string& valueName, const RegValue& value,
                 uint32_t type);
long SetValueEx(HKEY key, const std::string& valueName, uint32_t type, const RegValue& value);
// True when the value exists, which is then in `value`; false leaves `value` as it was.
bool QueryValue(HKEY root, const std::string& keyPath, const std::string& valueName, RegValue& value);
// 0 read; 5 no such value; -1 a type other than REG_SZ and REG_DWORD; another code: the read failed.
long QueryValueData(HKEY key, const std::string& valueName, RegValue& value);
// Reads the value, or creates it with the default. Into a 16-bit integer, a text that is not a number is a
// reported error ("RegistryAPI", "GetSetRegValue") and false.
bool GetSetRegValue(HKEY root, const std::string& keyPath, const std::string& valueName,
                    const std::string& defaultValue, std::string& value);
bool GetSetRegValue(HKEY root, const std::string& keyPath, const std::string& valueName,
                    const std::string& defaultValue, int16_t& value);
bool GetSetRegValue(HKEY root, const std::string& keyPath, const std::string& valueName,
                    const std::string& defaultValue, RegValue& value);
bool RegDeleteKeyEx(HKEY root, const std::string& keyPath);

// Writes several texts (REG_SZ, name then text) under one key in one transaction of the hive, creating the key
// when it is missing: a reader, or a crash half-way, sees all of them or none. With `replaceOthers` the key then
// holds exactly these values. 0 when written, otherwise the Win32 code of the failure (nothing written).
long SetKeyValuesAtOnce(HKEY root, const std::string& keyPath,
                        const std::vector<std::pair<std::string, std::string>>& values, bool replaceOthers);

// The texts of several keys under `root`, all in one transaction: a failure, or a crash half-way, leaves the hive as
// it was. Each key is made when missing; one with `replaceOthers` then holds exactly its texts. 0 when written,
// otherwise the Win32 code of the failure.
struct KeyTexts
{
    std::string keyPath;
    std::vector<std::pair<std::string, std::string>> values;
    bool replaceOthers = false;
};
long SetKeysValuesAtOnce(HKEY root, const std::vector<KeyTexts>& keys);

} // namespace app
