#include "Template.h"

#include "common/ErrorReport.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Positions are 16-bit: a field beyond 32,767 cannot be reached.
int32_t Position(int64_t value)
{
    // Callers add up in 64 bits, so the sum arrives here whole instead of wrapping first. Two
    // lengths given as "3e4" ask for position 30000 + 30000 + 7 = 60007 and end here.
    if (value > std::numeric_limits<int16_t>::max() || value < std::numeric_limits<int16_t>::min())
        throw platform::RuntimeError(platform::ERR_OVERFLOW, "Overflow");
    return static_cast<int32_t>(value);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A three-digit length field.
std::string Field3(size_t value)
{
    std::string text = std::to_string(value);
    // 11 becomes "011". The value must not exceed 999: with four digits the unsigned 3 - size
    // would wrap to a huge count of zeros.
    return std::string(3 - text.size(), '0') + text;
}

std::string Record(const std::string& name, const std::string& description, const char* tail)
{
    // The lengths are taken from the texts themselves, in bytes, so a reworded description keeps
    // its record in step. The tail carries everything from the pass count on.
    return Field3(name.size()) + name + Field3(description.size()) + description + tail;
}

} // namespace

int16_t NumericValue(const std::string& field)
{
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    // Summed as a double, so long digit strings do not wrap; the range is judged once, at the end.
    // "2.5" gives 2 and "3.5" gives 4, both going to the even neighbour.
    double value = 0;
    bool any = false;
    while (i < field.size() && IsDigit(field[i])) {
        value = value * 10 + (field[i] - '0');
        any = true;
        ++i;
    }
    if (i < field.size() && field[i] == '.') {
        double scale = 0.1;
        for (++i; i < field.size() && IsDigit(field[i]); ++i, scale /= 10) {
            value += (field[i] - '0') * scale;
            any = true;
        }
    }
    if (!any)
        return 0;
    // The letter counts only with a character after it, which also makes field[j] below a valid
    // read. "5e" is therefore plain 5, and so is "5e+", where no digit follows the sign.
    if (i + 1 < field.size() && (field[i] == 'e' || field[i] == 'E' || field[i] == 'd' || field[i] == 'D')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (field[j] == '-' || field[j] == '+') {
            negativeExponent = field[j] == '-';
            ++j;
        }
        int exponent = 0;
        bool digits = false;
        // Stopping once the exponent reaches 400 keeps the int small: the largest it can become is
        // 399 * 10 + 9 = 3999.
        for (; j < field.size() && IsDigit(field[j]) && exponent < 400; ++j) {
            exponent = exponent * 10 + (field[j] - '0');
            digits = true;
        }
        if (digits)
            value *= std::pow(10.0, negativeExponent ? -exponent : exponent);
    }
    if (negative)
        value = -value;
    const double rounded = std::nearbyint(value); // the default rounding mode: halves to the even neighbour
    // Tested while still a double, because casting one that does not fit is undefined. 32767.4
    // rounds to 32767 and passes; 32767.5 rounds to 32768 and throws.
    if (rounded > std::numeric_limits<int16_t>::max() || rounded < std::numeric_limits<int16_t>::min())
        throw platform::RuntimeError(platform::ERR_OVERFLOW, "Overflow");
    return static_cast<int16_t>(rounded);
}

std::string MidText(const std::string& text, int32_t start, int32_t length)
{
    if (start < 1 || length < 0)
        throw platform::RuntimeError(platform::ERR_INVALID_CALL, "Invalid procedure call or argument");
    const size_t from = static_cast<size_t>(start - 1);
    // Keeps substr from throwing for a start past the end; a length that runs past it is cut by
    // substr itself. Position 4, length 4 of "abcde" gives "de".
    if (from >= text.size())
        return std::string();
    return text.substr(from, static_cast<size_t>(length));
}

bool ParseTemplate(const std::string& record, TemplateFields& fields)
{
    std::string& name = fields.name;
    std::string& description = fields.description;
    int16_t& passCount = fields.passCount;
    std::vector<std::string>& passes = fields.passes;
    int16_t& renameCount = fields.renameCount;
    bool& truncate = fields.truncate;
    std::string& version = fields.version;
    if (record.empty())
        return false;
    try {
        const int16_t n = NumericValue(MidText(record, 1, 3));
        name = MidText(record, 4, n);
        const int32_t dAt = Position(int64_t{n} + 4);
        const int16_t d = NumericValue(MidText(record, dAt, 3));
        description = MidText(record, Position(int64_t{n} + 7), d);
        const int32_t pAt = Position(int64_t{n} + d + 7);
        passCount = NumericValue(MidText(record, pAt, 3));
        const int32_t first = Position(int64_t{n} + d + 10);
        int32_t next = first;
        if (passCount > 0) {
            std::vector<std::string> entries;
            entries.reserve(static_cast<size_t>(passCount));
            for (int32_t k = 1; k <= passCount; ++k)
                entries.push_back(MidText(record, Position(int64_t{first} + 4 * (k - 1)), 4));
            passes = std::move(entries);
            next = Position(int64_t{first} + 4 * int64_t{passCount});
        }
        renameCount = NumericValue(MidText(record, next, 3));
        truncate = NumericValue(MidText(record, Position(int64_t{next} + 3), 1)) == 1;
        version = MidText(record, Position(int64_t{next} + 4), 3);
        return true;
    } catch (...) {
        app::ReportCurrentError("Application", "Invalid Template", record);
        return false;
    }
}

std::optional<std::string> TemplateRecordProblem(const std::string& record)
{
    size_t position = 0; // 0-based; messages count from 1
    const auto digits = [&](size_t width, const std::string& field, long& value) -> std::optional<std::string> {
        const std::string at = " at character " + std::to_string(position + 1);
        if (record.size() < position + width)
            return "the record ends before its " + field + at;
        value = 0;
        for (size_t i = position; i < position + width; ++i) {
            if (!IsDigit(record[i]))
                return "the " + field + at + " is not " + std::to_string(width) + " digits";
            value = value * 10 + (record[i] - '0');
        }
        position += width;
        return std::nullopt;
    };
    long length = 0;
    if (auto problem = digits(3, "name length", length))
        return problem;
    position += static_cast<size_t>(length);
    if (auto problem = digits(3, "description length", length))
        return problem;
    position += static_cast<size_t>(length);
    long passes = 0;
    if (auto problem = digits(3, "pass count", passes))
        return problem;
    for (long k = 1; k <= passes; ++k) {
        if (record.size() >= position + 4 && record.compare(position, 4, "????") == 0) {
            position += 4;
            continue;
        }
        long value = 0;
        if (auto problem = digits(4, "entry of pass " + std::to_string(k), value))
            return *problem + " or ????";
        if (value > 255)
            return "pass " + std::to_string(k) + " writes byte " + std::to_string(value) + ", above 255";
    }
    long rename = 0;
    if (auto problem = digits(3, "rename count", rename))
        return problem;
    if (position >= record.size() || (record[position] != '0' && record[position] != '1'))
        return "the truncate flag at character " + std::to_string(position + 1) + " is not 0 or 1";
    ++position;
    if (record.compare(position, std::string::npos, "1.0") != 0)
        return "the record does not end in its version 1.0 at character " + std::to_string(position + 1);
    return std::nullopt;
}

std::string TemplateRecordName(const std::string& record)
{
    if (record.size() < 3 || !std::all_of(record.begin(), record.begin() + 3, IsDigit))
        return {};
    const size_t length = static_cast<size_t>(std::stoi(record.substr(0, 3)));
    if (record.size() < 3 + length)
        return {};
    return record.substr(3, length);
}

const std::vector<BuiltInTemplate>& BuiltInTemplates()
{
    // The table below keeps bare pointers into these strings, so they must be static and outlive
    // every caller's use of it. The tail reads 001 pass, 0000, rename count 001, truncate 1,
    // version 1.0.
    static const std::string basic = Record(
        "Basic Shred",
        "This template overwrites your file one time with all bits 'off' (00000000)--also known as the NUL "
        "character.  Then, the file is truncated to zero bytes.  This will protect you against all software-based "
        "recovery methods, but it will not protect you against hardware-based recovery methods.  This is also a "
        "very fast method of shredding, and is sufficient for most users.  If you don't expect someone to take "
        "physical possession of your hard drive, then this is the template you should use.",
        "001000000111.0");
    // With a pass count of 000 the rename count follows at once: 000, 000, truncate 0, version
    // 1.0.
    static const std::string quick = Record(
        "Quick Shred",
        "The only difference between this method of deletion and the normal Windows method is that this method "
        "does not send the file to the recycle bin.  Since there is no extra time copying the file to the recycle "
        "bin, this process is extremly fast.  On the other hand, this template does not protect you against "
        "software methods of recovery, such as an undelete utility or a disk sector editor.  It only makes it so "
        "someone cannot use the Recycle Bin to restore your file.",
        "00000001.0");
    // The tail reads 007 passes, three of 0085, three of 0255, one of 0178, then rename count 007,
    // truncate 1, version 1.0.
    static const std::string dodA = Record(
        "Department Of Defense - Type A",
        "This template complies with one of the Department Of Defense's standards for data removal.  It "
        "overwrites the file 3 times with alternating bits, 3 more times with byte 255, and 1 more time with byte "
        "178.  It then truncates the file to zero bytes.  This will protect you against all software-based "
        "recovery methods and should protect you against hardware-based recovery methods.",
        "007008500850085025502550255017800711.0");
    static const std::string dodB = Record(
        "Department Of Defense - Type B",
        "This method complies with one of the Department Of Defense's standards for data removal.  It overwrites "
        "the file 7 times with alternating bits and truncates the file to 0 bytes.  This will protect you against "
        "all software-based recovery methods and should protect you against hardware-based recovery methods.",
        "007008500850085008500850085008500711.0");
    // Each name is a second copy of the one inside its record, and nothing ties the two together:
    // rename both.
    static const std::vector<BuiltInTemplate> templates = {
        {"Basic Shred", basic.c_str()},
        {"Quick Shred", quick.c_str()},
        {"Department Of Defense - Type A", dodA.c_str()},
        {"Department Of Defense - Type B", dodB.c_str()},
    };
    return templates;
}

} // namespace engine
