#include "FillFile.h"

#include "Passes.h"
#include "RandomSource.h"
#include "ReadBack.h"
#include "Template.h"
#include "common/ErrorReport.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <cerrno>
#include <optional>
#include <vector>

namespace engine {

namespace {

// The first pass of a new file, from nothing: as far as `size`, or as far as the filesystem has room, to its last
// block. Without passes, the file is made of blanks and a carriage return and line feed in the same way.
int16_t FirstPass(const platform::FolderHandle& folder, const std::string& name, const TemplateFields& fields,
                  int64_t size, int64_t& written, const FillOptions& options)
{
    const bool flush = options.flushLastPass;
    RunBuffers& buffers = *options.buffers;
    int& stopError = *options.stopError;
    const std::string path = folder.PathOf(name);
    platform::FileHandle handle = folder.CreateFile(name, true);
    stopError = handle.lastError;
    if (!handle.valid()) {
        if (IsFull(handle.lastError))
            return SHRED_DISK_FULL;
        const platform::RuntimeError error = platform::ErrnoError(handle.lastError, "Create file", path);
        app::ReportError(error.number(), error.description(), "Utilities", "CreateEmptyFile " + path);
        return SHRED_FAILED;
    }
    const bool blanks = fields.passCount <= 0;
    PassBytes bytes;
    if (blanks)
        bytes.value = ' ';
    else if (!DecodePass(fields.passes.front(), bytes))
        return SHRED_FAILED;
    const bool verify = VerifyLastPass && fields.passCount == 1;
    // Past the page cache: the free space is filled as fast as the device takes it, and the cache stays free for
    // other programs.
    (void)platform::BypassCache(handle);
    bool complete = WritePassToTheLastBlock(handle, blanks ? size - 2 : size, bytes, buffers);
    if (complete && blanks)
        complete = platform::WriteFile(handle, "\r\n", 2) != 0;
    written = handle.position;
    stopError = handle.lastError;
    if (!complete && !IsFull(handle.lastError))
        return SHRED_FAILED;
    // What the pass got onto the filesystem goes to the disk, also when it ran out of room; a pass to be read back
    // is read from there.
    if ((flush || verify || fields.passCount > 1) && !platform::FlushFileBuffers(handle)) {
        stopError = handle.lastError;
        return IsFull(handle.lastError) ? SHRED_DISK_FULL : SHRED_FAILED;
    }
    if (complete && verify) {
        const platform::FileInfo seen = folder.Stat(name);
        if (!ReadBack(folder, name, seen, bytes, buffers))
            return SHRED_FAILED;
    }
    if (!platform::CloseHandle(handle)) {
        stopError = handle.lastError;
        return SHRED_FAILED;
    }
    return complete ? SHRED_DONE : SHRED_DISK_FULL;
}

} // namespace

int16_t FillFileIn(const platform::FolderHandle& folder, const std::string& name, const std::string& record,
                   int64_t size, int64_t& written, const FillOptions& options)
{
    written = 0;
    int ignored = 0;
    int& error = options.stopError != nullptr ? *options.stopError : ignored;
    error = 0;
    try {
        std::optional<RunBuffers> own;
        RunBuffers& used = options.buffers != nullptr ? *options.buffers : own.emplace();
        TemplateFields fields;
        if (!ParseTemplate(record, fields))
            return SHRED_FAILED;
        if (fields.passCount > 0 && fields.passes.empty())
            return SHRED_FAILED;
        if (fields.passCount <= 0 && size < 2) {
            app::ReportError(platform::ERR_INVALID_CALL, "Invalid procedure call or argument", "Utilities",
                             "CreateEmptyFile " + folder.PathOf(name));
            return SHRED_FAILED;
        }
        const int16_t first = FirstPass(folder, name, fields, size, written, {options.flushLastPass, &used, &error});
        if (first != SHRED_DONE || fields.passCount <= 1)
            return first;
        const platform::FileInfo seen = folder.Stat(name);
        if (seen.kind != platform::FileKind::Regular) {
            error = seen.kind == platform::FileKind::Missing ? ENOENT : ESTALE;
            return SHRED_FAILED;
        }
        // The later passes overwrite the file as it is, kept.
        TemplateFields later = fields;
        later.passCount = static_cast<int16_t>(fields.passCount - 1);
        later.passes.erase(later.passes.begin());
        later.truncate = false;
        errno = 0;
        const int16_t result = OverwritePasses({folder, name, seen}, later, true, used);
        // The later passes tell no errno of their own; the one their failing call left is the best there is.
        if (result != SHRED_DONE)
            error = errno;
        return result;
    } catch (...) {
        app::ReportCurrentError("Application", "ShredFile", folder.PathOf(name));
        return SHRED_FAILED;
    }
}

} // namespace engine
