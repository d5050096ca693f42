/*
 * Keeps the numbered template records and their count in the registry, and builds and measures the
 * text of a single record. ComposeTemplate and TemplateRecordLength are the two halves of one
 * format, so a change to a field in one has to be made in the other. Registry writes go through
 * SetKeyValuesAtOnce; append and replace turn its failure code into an exception, while the full
 * rewrite returns the code to its caller.
 */
#include "TemplateStore.h"

#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "engine/Template.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace options {

namespace {

constexpr int kLargestField = 999; // what three digits can count

// Pads with zeros on the left but does not shorten: a value with more digits than `width` comes
// back whole, so callers have to limit it first.
std::string Digits(int value, size_t width)
{
    std::string text = std::to_string(value);
    return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

// 42 becomes "042"; 1000 throws, because a fourth digit would shift everything the reader parses
// after it.
std::string Field3(size_t value)
{
    if (value > static_cast<size_t>(kLargestField))
        throw platform::RuntimeError(platform::ERR_OVERFLOW, "Overflow");
    return Digits(static_cast<int>(value), 3);
}

bool AllDigits(const std::string& text, size_t at, size_t count)
{
    // The bounds test comes first, so the parser may probe a position at or past the end and
    // simply gets "no digits".
    if (at + count > text.size())
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                       text.begin() + static_cast<std::ptrdiff_t>(at + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The three-digit field at `at`, or -1 when there is none.
int Field3At(const std::string& text, size_t at)
{
    if (!AllDigits(text, at, 3))
        return -1;
    return (text[at] - '0') * 100 + (text[at + 1] - '0') * 10 + (text[at + 2] - '0');
}

bool IsPassCode(const std::string& text, size_t at)
{
    if (at + 4 > text.size())
        return false;
    if (text.compare(at, 4, "????") == 0)
        return true;
    if (!AllDigits(text, at, 4))
        return false;
    // Four digits are certain here, so stoi cannot fail; "0255" passes and "0256" does not.
    const int value = std::stoi(text.substr(at, 4));
    return value <= 255;
}

} // namespace

int16_t StoredTemplateCount()
{
    app::RegValue value;
    if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, "", value))
        return 0;
    const int16_t count = engine::NumericValue(app::RegValueText(value));
    return count < 0 ? int16_t{0} : count;
}

std::string StoredTemplate(int16_t number)
{
    app::RegValue value;
    if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, std::to_string(number), value))
        return std::string();
    return app::RegValueText(value);
}

int16_t AppendStoredTemplate(const std::string& record)
{
    const int16_t count = StoredTemplateCount();
    // Tested before adding, since 32767 + 1 does not fit the int16_t that numbers the templates.
    if (count == std::numeric_limits<int16_t>::max())
        throw platform::RuntimeError(platform::ERR_OVERFLOW, "Overflow");
    const auto number = static_cast<int16_t>(count + 1);
    const std::string name = std::to_string(number);
    const long rc =
        app::SetKeyValuesAtOnce(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, {{"", name}, {name, record}}, false);
    if (rc != 0)
        throw TemplateWriteError(rc);
    return number;
}

void ReplaceStoredTemplate(int16_t number, const std::string& record)
{
    if (number < 1 || number > StoredTemplateCount())
        throw platform::RuntimeError(platform::ERR_INVALID_CALL, "Invalid procedure call or argument");
    const long rc = app::SetKeyValuesAtOnce(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey,
                                            {{std::to_string(number), record}}, false);
    if (rc != 0)
        throw TemplateWriteError(rc);
}

long RewriteStoredTemplates(const std::vector<std::string>& records)
{
    // Element 0 is unused, so a vector of four holds three records; the empty case is split off
    // because size() - 1 would wrap around.
    const size_t count = records.empty() ? 0 : records.size() - 1;
    std::vector<std::pair<std::string, std::string>> values;
    values.reserve(count + 1);
    values.emplace_back("", std::to_string(count));
    for (size_t i = 1; i <= count; ++i)
        values.emplace_back(std::to_string(i), records[i]);
    return app::SetKeyValuesAtOnce(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, values, true);
}

platform::RuntimeError TemplateWriteError(long code)
{
    const std::string description =
        "The template list could not be written to the registry (error " + std::to_string(code) + ")";
    return platform::RuntimeError(platform::ERR_PATH_ACCESS, description);
}

// For example "002Ab" "000" "001" "0255" "003" "1" "1.0", joined together, gives 5 + 3 + 3 + 4 + 3
// + 1 + 3 = 22.
size_t TemplateRecordLength(const std::string& text)
{
    size_t at = 0;
    const int nameLength = Field3At(text, at);
    if (nameLength < 0)
        return 0;
    // A length that runs past the end is not tested here; the next Field3At finds no digits there
    // and the record is refused.
    at += 3 + static_cast<size_t>(nameLength);
    const int descriptionLength = Field3At(text, at);
    if (descriptionLength < 0)
        return 0;
    at += 3 + static_cast<size_t>(descriptionLength);
    const int passCount = Field3At(text, at);
    if (passCount < 0)
        return 0;
    at += 3;
    for (int pass = 0; pass < passCount; ++pass, at += 4) {
        if (!IsPassCode(text, at))
            return 0;
    }
    if (Field3At(text, at) < 0)
        return 0;
    at += 3;
    if (at >= text.size() || (text[at] != '0' && text[at] != '1'))
        return 0;
    at += 1;
    // The character before `at` exists, so `at` is at most text.size() and compare cannot throw; a
    // short tail just compares unequal.
    if (text.compare(at, 3, "1.0") != 0)
        return 0;
    return at + 3;
}

std::string ComposeTemplate(const std::string& name, const std::string& description,
                            const std::vector<std::string>& passCodes, int renameCount, bool truncate)
{
    std::string record = Field3(name.size()) + name + Field3(description.size()) + description;
    record += Field3(passCodes.size());
    for (const std::string& code : passCodes) {
        if (code.size() != 4)
            throw platform::RuntimeError(platform::ERR_INVALID_CALL, "Invalid procedure call or argument");
        record += code;
    }
    // Unlike the lengths, an out-of-range rename count is pulled into range: 1500 is stored as
    // "999" and -2 as "000".
    record += Digits(std::clamp(renameCount, 0, kLargestField), 3);
    record += truncate ? "1" : "0";
    record += "1.0";
    return record;
}

std::string TrimSpaces(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    // Text of nothing but spaces leaves here, before the subtraction below would work with npos.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace options
