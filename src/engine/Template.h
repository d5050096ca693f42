// The shredding template record: name, description, one four-character code per pass ("????" for random bytes,
// otherwise a byte value "0000" to "0255"), a reserved rename count, a truncate flag and the version "1.0",
// run together with three-digit length and count fields. ParseTemplate is its one parser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The numeric value of a field: leading blanks skipped, reading stopped at the first character that cannot go
// on with the number (sign, digits, a decimal point, an exponent), no digits read as 0, rounded half to even. Throws
// platform::RuntimeError (overflow) when the result does not fit 16 signed bits.
int16_t NumericValue(const std::string& field);

// The characters of `text` from the 1-based position `start`, at most `length` of them; past the end gives
// fewer or none. Throws platform::RuntimeError for a start below 1 or a negative length.
std::string MidText(const std::string& text, int32_t start, int32_t length);

// Takes a record apart. False for an empty record (no report) and after a reported error ("Application",
// "Invalid Template", the record as additional info). Outputs the parse did not reach keep the caller's values;
// `passes` holds pass 1 first and is left untouched when the count is 0 or less.
bool ParseTemplate(const std::string& record, std::string& name, std::string& description, int16_t& passCount,
                   std::vector<std::string>& passes, int16_t& renameCount, bool& truncate, std::string& version);

// The parsed fields of a record, for callers that start from nothing.
struct TemplateFields
{
    std::string name;
    std::string description;
    int16_t passCount = 0;
    std::vector<std::string> passes;
    int16_t renameCount = 0;
    bool truncate = false;
    std::string version;
};

bool ParseTemplate(const std::string& record, TemplateFields& fields);

struct BuiltInTemplate
{
    const char* name;
    const char* record;
};

// The four templates every new installation starts with, in their order: "Basic Shred", "Quick Shred",
// "Department Of Defense - Type A", "Department Of Defense - Type B".
const std::vector<BuiltInTemplate>& BuiltInTemplates();

} // namespace engine
