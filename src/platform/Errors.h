// Runtime errors: the failures that a procedure catches at its own boundary and turns into its result or an
// error report. They carry a 16-bit number and a description, as the error report shows them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// Error numbers that callers tell apart; every other failure gets a number of its own kind below.
inline constexpr int16_t ERR_INVALID_CALL = 5;      // an argument outside what the operation takes
inline constexpr int16_t ERR_OVERFLOW = 6;          // a number that does not fit its type
inline constexpr int16_t ERR_OUT_OF_MEMORY = 7;     // an allocation failed
inline constexpr int16_t ERR_TYPE_MISMATCH = 13;    // a text that is not a number where one was needed
inline constexpr int16_t ERR_FILE_NOT_FOUND = 53;   // file or path not found
inline constexpr int16_t ERR_DISK_FULL = 61;        // no space left on the filesystem
inline constexpr int16_t ERR_PATH_ACCESS = 75;      // path or file access refused
inline constexpr int16_t ERR_PATH_NOT_FOUND = 76;   // a folder on the way does not exist
inline constexpr int16_t ERR_DEVICE_IO = 57;        // the device failed
inline constexpr int16_t ERR_BAD_FILE_NAME = 64;    // a name or path the system cannot take (too long)
inline constexpr int16_t ERR_DIALOG_CANCEL = 32755; // a file dialog closed with Cancel

class RuntimeError : public std::runtime_error
{
public:
    RuntimeError(int16_t number, const std::string& description) : std::runtime_error(description), mNumber(number) {}
    int16_t number() const { return mNumber; }
    std::string description() const { return what(); }

private:
    int16_t mNumber;
};

// The error number and description for an errno value, naming the operation and the file.
RuntimeError ErrnoError(int err, const std::string& operation, const std::string& path);

// Throws the RuntimeError for the current errno.
[[noreturn]] void ThrowErrno(const std::string& operation, const std::string& path);

} // namespace platform
