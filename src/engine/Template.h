// The shredding template record: name, description, one four-character code per pass ("????" for random bytes,
// otherwise a byte value "0000" to "0255"), a reserved rename count, a truncate flag and the version "1.0",
// run together with three-digit length and count fields. ParseTemplate is its one parser.
#pragma once

#include <cstdint>
#include <optional>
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

// The parsed fields of a record. A parsed record travels whole, as one of these.
struct TemplateFields
{
    std::string name;
    std::string description;
    int16_t passCount = 0;
    std::vector<std::string> passes; // pass 1 first
    int16_t renameCount = 0;
    bool truncate = false;
    std::string version;
};

// Takes a record apart into `fields`. False for an empty record (no report) and after a reported error
// ("Application", "Invalid Template", the record as additional info). Fields the parse did not reach keep the
// caller's values; `passes` holds pass 1 first and is left untouched when the count is 0 or less.
bool ParseTemplate(const std::string& record, TemplateFields& fields);

// Why `record` is not a well-formed template record, or nothing when it is: every length, count and pass entry in
// digits, each pass "????" or a byte up to 255, the truncate flag 0 or 1 and "1.0" at its very end. ParseTemplate
// takes anything (a field without digits reads as 0), so a torn or garbled record would shred as a template of no
// passes, a plain delete: every record a run is to shred with is checked here first. Positions in the text count
// from 1. Never reports.
std::optional<std::string> TemplateRecordProblem(const std::string& record);

// The name of a record that may be damaged: the name field when the length before it is three digits and the record
// holds that many characters after them, otherwise the empty text. Never reports.
std::string TemplateRecordName(const std::string& record);

struct BuiltInTemplate
{
    const char* name;
    const char* record;
};

// The four templates every new installation starts with, in their order: "Basic Shred", "Quick Shred",
// "Department Of Defense - Type A", "Department Of Defense - Type B".
const std::vector<BuiltInTemplate>& BuiltInTemplates();

} // namespace engine
