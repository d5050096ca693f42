// The stored template list (the count and the numbered records under "SOFTWARE\Tarnwick\UserTemplates") and the
// building and checking of one record. An append writes the record and the new count in one transaction of the
// hive, and a rewrite replaces the whole list in one, so a crash half-way leaves the old list or the new one.
#pragma once

#include "platform/Errors.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace options {

// The number of stored templates: the numeric value of the key's default value. A missing value, a text with no
// number in it and a negative number count as 0. Throws platform::RuntimeError (overflow) for a count beyond 32767.
int16_t StoredTemplateCount();

// The record stored as template `number`; empty when there is none.
std::string StoredTemplate(int16_t number);

// Stores the record as template N + 1 together with the count N + 1, and gives the new number. Throws
// platform::RuntimeError when it cannot; nothing is stored then.
int16_t AppendStoredTemplate(const std::string& record);

// Writes the record over template `number`, which must be stored already (1 to N). Throws platform::RuntimeError.
void ReplaceStoredTemplate(int16_t number, const std::string& record);

// Makes the stored list exactly these records (1-based: element 0 is not stored), numbered in their order, with
// their count. 0 when written, otherwise the Win32 code of the failure; the stored list is then as it was.
long RewriteStoredTemplates(const std::vector<std::string>& records);

// The error that a failed registry write with this Win32 code is reported as.
platform::RuntimeError TemplateWriteError(long code);

// The length of the template record that `text` begins with, or 0 when it does not begin with a whole one: a
// three-digit name length, the name, a three-digit description length, the description, a three-digit pass count,
// one entry per pass ("????" or a byte value "0000" to "0255"), a three-digit rename count, "0" or "1", and "1.0".
// What follows the record is not looked at.
size_t TemplateRecordLength(const std::string& text);

// The record for these fields, taken as they are (the caller trims them). `passCodes` holds pass 1 first.
// Throws platform::RuntimeError (overflow) when the name, the description or the pass list is longer than its
// three-digit field can count, or for a pass code that is not four characters.
std::string ComposeTemplate(const std::string& name, const std::string& description,
                            const std::vector<std::string>& passCodes, int renameCount, bool truncate);

// The text without the blanks (spaces) at either end.
std::string TrimSpaces(const std::string& text);

} // namespace options
