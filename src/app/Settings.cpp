#include "Settings.h"

#include "app/Crypt.h"
#include "app/PasswordVerifier.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "engine/ReadBack.h"
#include "engine/Template.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Translate.h"
#include "platform/Win32.h"

#include <vector>

#include <limits.h>
#include <unistd.h>

namespace app {

namespace {

const std::string kModule = "Application";

login::Crypt PasswordCipher()
{
    login::Crypt crypt;
    crypt.msKey = CryptKey;
    crypt.mlMagic1 = CryptMagic1;
    crypt.mlMagic2 = CryptMagic2;
    return crypt;
}

// The full path of the running program file; empty when the system does not tell it.
std::string ProgramFilePath()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

// Reads one value into its setting, which changes only when the read succeeds.
template <typename T>
bool Load(const std::string& name, const std::string& defaultValue, T& setting)
{
    T value = setting;
    if (!GetSetRegValue(HKEY_LOCAL_MACHINE, kProductKey, name, defaultValue, value))
        return false;
    setting = value;
    return true;
}

// A value that nothing in memory holds: read (and so created when missing) and dropped.
bool Touch(const std::string& name, const std::string& defaultValue)
{
    RegValue scratch;
    return GetSetRegValue(HKEY_LOCAL_MACHINE, kProductKey, name, defaultValue, scratch);
}

void ShowKeyError(const std::string& text)
{
    platform::MessageBoxA(text, platform::Translate("app::Settings", "Error"), platform::MB_OK | platform::MB_ICONSTOP);
}

} // namespace

bool CreateRegKeys()
{
    try {
        if (!RegKeyExist(HKEY_LOCAL_MACHINE, kProductKey) && !CreateNewKey(HKEY_LOCAL_MACHINE, kProductKey)) {
            ShowKeyError(platform::Translate("app::Settings", "Couldn't Create Registry Key!"));
            return false;
        }
        // Only a missing key gets the built-in templates: an existing one, even holding other templates, stays.
        if (!RegKeyExist(HKEY_LOCAL_MACHINE, kUserTemplatesKey)) {
            if (!CreateNewKey(HKEY_LOCAL_MACHINE, kUserTemplatesKey)) {
                ShowKeyError(platform::Translate("app::Settings", "Couldn't Create User Templates Key!"));
                return false;
            }
            const auto& builtIns = engine::BuiltInTemplates();
            SetKeyValue(HKEY_LOCAL_MACHINE, kUserTemplatesKey, "", std::to_string(builtIns.size()), REG_SZ);
            for (size_t i = 0; i < builtIns.size(); ++i)
                SetKeyValue(HKEY_LOCAL_MACHINE, kUserTemplatesKey, std::to_string(i + 1),
                            std::string(builtIns[i].record), REG_SZ);
        }
        return true;
    } catch (...) {
        ReportCurrentError(kModule, "CreateRegKeys");
        return false;
    }
}

bool LoadGlobalsFromRegistry()
{
    try {
        if (!Load("Toolbar", "1", Toolbar) || !Touch("ShredLevel", "1") ||
            !Load("ShowDeletePrompt", "1", ShowDeletePrompt) || !Load("ShowFinishedPrompt", "1", ShowFinishedPrompt) ||
            !Touch("UserOverwriteTimes", "10") || !Touch("UserOverwriteMethod", "2") || !Touch("UserTruncate", "1") ||
            !Load("AutoShred", "0", AutoShred) || !Load("UpdateScreen", "25", UpdateScreen))
            return false;

        // The password is kept in memory only as a verifier, also when the registry still holds the cipher text of
        // an earlier version; the next save of the options stores that verifier in its place.
        std::string stored = Password;
        if (!Load("Password", "", stored))
            return false;
        Password = stored.empty() || login::IsPasswordVerifier(stored)
                       ? stored
                       : login::VerifierFromCipherText(PasswordCipher(), stored);

        if (!Touch("FreeShreddingDriveInProc", ""))
            return false;
        for (size_t digit = 1; digit < ShowMsg.size(); ++digit) {
            if (!Load("ShowMsg" + std::to_string(digit), "1", ShowMsg[digit]))
                return false;
        }
        int16_t verify = engine::VerifyLastPass ? 1 : 0;
        if (!Load("TrimFreeSpace", "1", TrimFreeSpace) || !Load("VerifyLastPass", "0", verify) ||
            !Load("ShredTraces", "1", ShredTraces))
            return false;
        engine::VerifyLastPass = verify != 0;
        if (!Load("FreeBuffer", "2000000", FreeBuffer) || !Load("SelectedTemplate", "1", SelectedTemplate))
            return false;

        if (SelectedTemplate == 0) {
            SelectedTemplate = 1;
            SetKeyValue(HKEY_LOCAL_MACHINE, kProductKey, "SelectedTemplate", std::string("1"), REG_SZ);
        }
        return true;
    } catch (...) {
        ReportCurrentError(kModule, "LoadGlobalsFromRegistry");
        return false;
    }
}

bool StoreProgramPath()
{
    try {
        const std::string program = ProgramFilePath();
        if (program.empty())
            return false;
        RegValue stored;
        if (QueryValue(HKEY_LOCAL_MACHINE, kProductKey, "Path", stored) && RegValueText(stored) == program)
            return true;
        return SetKeyValue(HKEY_LOCAL_MACHINE, kProductKey, "Path", program, REG_SZ);
    } catch (...) {
        ReportCurrentError(kModule, "StoreProgramPath");
        return false;
    }
}

void TellHiveState()
{
    static bool toldReadOnly = false;
    try {
        const std::string aside = platform::TakeSetAsideHive();
        if (!aside.empty())
            platform::MessageBoxA(
                platform::Translate("app::Settings",
                                    "Tarnwick's settings file could not be read and has been set aside as:\r\n\r\n") +
                    aside + platform::Translate("app::Settings", "\r\n\r\nTarnwick starts again with new settings."),
                ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        if (!toldReadOnly && !platform::RegistryHiveWritable()) {
            toldReadOnly = true;
            platform::MessageBoxA(
                platform::Translate("app::Settings", "Tarnwick cannot write its settings file:\r\n\r\n") +
                    platform::RegistryHivePath() +
                    platform::Translate(
                        "app::Settings",
                        "\r\n\r\nThe settings it holds are used, but changes made now will not be kept."),
                ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
    } catch (...) {
        ReportCurrentError(kModule, "TellHiveState");
    }
}

void StoreLoadedPasswordVerifier()
{
    try {
        RegValue stored;
        if (!QueryValue(HKEY_LOCAL_MACHINE, kProductKey, "Password", stored))
            return;
        const std::string text = RegValueText(stored);
        if (text.empty() || login::IsPasswordVerifier(text) || !login::IsPasswordVerifier(Password))
            return;
        SetKeyValue(HKEY_LOCAL_MACHINE, kProductKey, "Password", Password, REG_SZ);
    } catch (...) {
        ReportCurrentError(kModule, "StoreLoadedPasswordVerifier");
    }
}

std::string GetSelectedTemplateName(int16_t number)
{
    try {
        RegValue value;
        if (!QueryValue(HKEY_LOCAL_MACHINE, kUserTemplatesKey, std::to_string(number), value))
            return {};
        engine::TemplateFields fields;
        if (!engine::ParseTemplate(RegValueText(value), fields))
            return {};
        return fields.name;
    } catch (...) {
        ReportCurrentError(kModule, "GetSelectedTemplateName");
        return {};
    }
}

std::string PasswordValueFromEntry(const std::string& entry)
{
    if (entry == kPasswordPlaceholder)
        return Password;
    try {
        return login::MakePasswordVerifier(entry);
    } catch (...) {
        ReportCurrentError(kModule, "PasswordValueFromEntry");
        return Password;
    }
}

} // namespace app
