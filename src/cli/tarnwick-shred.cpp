// tarnwick-shred: the shredding engine without windows, for scripts, benchmarks and checks. Each path is shredded
// in order; a folder with everything beneath it, contents first, links never followed. One line per object:
// a status word, a tab, the path (quoted for the shell where it holds a control character), or with --null one
// record per object, ended by a NUL, the path as it is. Every object not shredded has a line with its reason on
// standard error just before its own.
#include "FreeSpaceCommand.h"
#include "app/Settings.h"
#include "app/ShreddingRun.h"
#include "app/Traces.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "engine/FreeSpace.h"
#include "engine/OverwriteLimitWatch.h"
#include "engine/Progress.h"
#include "engine/ReadBack.h"
#include "engine/RunState.h"
#include "engine/ShredFile.h"
#include "engine/ShredTree.h"
#include "engine/Template.h"
#include "platform/Drives.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Win32.h"
#include "platform/Yield.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kExitShredded = 0;
constexpr int kExitNotShredded = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "Usage: tarnwick-shred [--record TEXT | --builtin N] [--keep] [--keep-traces] [--verify] [--progress] [--null]\n"
    "                      PATH...\n"
    "       tarnwick-shred [--record TEXT | --builtin N] [--null] --free-space X\n"
    "\n"
    "Overwrites every file in place with the passes of a shredding template, then deletes it.\n"
    "A folder is shredded with everything beneath it, then removed. Links are deleted as\n"
    "themselves; what they point to is never touched.\n"
    "\n"
    "  --record TEXT  shred with this template record; one that is not a well-formed record is\n"
    "                 refused before anything is touched. A record of 0 passes only deletes\n"
    "  --builtin N    shred with built-in template N: 1 Basic Shred, 2 Quick Shred,\n"
    "                 3 Department Of Defense - Type A, 4 Department Of Defense - Type B\n"
    "                 without either, the default template of the settings is used\n"
    "  --keep         overwrite only: neither truncate nor delete\n"
    "  --keep-traces  leave the thumbnails of the files shredded and their entries in the\n"
    "                 recent-files lists (as the ShredTraces setting off does)\n"
    "  --progress     on a terminal, show the progress inside each big file and the time it still\n"
    "                 needs on standard error\n"
    "  --verify       read each file's last pass back from the disk and compare it with what was\n"
    "                 written; a file that differs is left and reported (also the VerifyLastPass setting)\n"
    "  --null         end each object's record with a NUL in place of a line break, and print\n"
    "                 paths exactly as they are (for scripts)\n"
    "  --free-space X shred the free space of drive X: temporary files of the FreeBuffer setting's\n"
    "                 size in its SSTEMP folder; prints SHREDDED, CANCELLED or ERROR!, a tab and\n"
    "                 the letter. An interrupt cancels once the file being shredded is done\n"
    "  --list-drives  list the mounted drives, one a line: letter, type (fixed, removable,\n"
    "                 remote, CD-ROM, RAM disk, no root folder or unknown), root folder, the drive\n"
    "                 list's entry and the free bytes available, tab-separated\n"
    "  --help         show this text\n"
    "\n"
    "Prints one line per object: SHREDDED, FILE OPEN, NOT FOUND, NOT EMPTY! or ERROR!, a tab, the path.\n"
    "Every object not shredded has a line on standard error just before, which says why:\n"
    "tarnwick-shred: PATH: reason.\n"
    "A path that holds a control character (a line break, a tab...) or a single quote is quoted as a\n"
    "shell reads it back: 'a'$'\\n''b' for a, a line break and b.\n"
    "Exit status: 0 every object shredded, 1 some object not shredded, 2 usage error or a damaged\n"
    "default template (nothing is touched then).\n";

struct Options
{
    std::string record;
    bool haveTemplate = false;
    bool keep = false;
    bool keepTraces = false;
    bool verify = false;
    bool progress = false;
    std::vector<std::string> paths;
    std::string freeSpaceDrive;
    bool nullTerminated = false;
};

bool gNullTerminated = false;

// The status lines go out in batches rather than one write each (a terminal still gets every line at once): standard
// output is flushed before anything is said on standard error, so that the two keep their order wherever they go
// together, once the last flush is this old when a line is added, before every yield of long work (a big file's
// passes), and at the end.
constexpr auto kStatusFlushInterval = std::chrono::milliseconds(100);
platform::YieldClock::time_point gStatusFlushed;

void FlushStatus()
{
    std::fflush(stdout);
    gStatusFlushed = platform::YieldClockNow();
}

// A line (or, without its line break, a progress line) on standard error, after the status lines before it.
[[gnu::format(printf, 1, 2)]] void Say(const char* format, ...)
{
    FlushStatus();
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fflush(stderr);
}

// A usage error: one line saying what is wrong, one saying where to look.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "tarnwick-shred: %s\n%s\n", problem.c_str(), cli::kTryHelp);
    return kExitUsage;
}

// A character that printing as it is could mislead with: a line break would make two lines of one object, an
// escape sequence would drive the terminal.
bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// A path without such a character and without a single quote (it could pass for a quoted name).
bool PrintsAsItIs(const std::string& path)
{
    return std::none_of(path.begin(), path.end(),
                        [](char c) { return IsControl(static_cast<unsigned char>(c)) || c == '\''; });
}

// The path as a shell reads it back, where printing it as it is could mislead. Printable runs go in single quotes, a
// single quote as \', and control characters as $'\n', $'\t' ... or $'\ooo' in octal. Any other path is printed as it
// is.
std::string ShellQuoted(const std::string& path)
{
    if (PrintsAsItIs(path))
        return path;
    std::string quoted;
    bool open = false; // inside a '...' run
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (!IsControl(byte) && c != '\'') {
            if (!open)
                quoted += '\'';
            open = true;
            quoted += c;
            continue;
        }
        if (open)
            quoted += '\'';
        open = false;
        if (c == '\'') {
            quoted += "\\'";
            continue;
        }
        quoted += "$'";
        switch (c) {
        case '\a':
            quoted += "\\a";
            break;
        case '\b':
            quoted += "\\b";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\v':
            quoted += "\\v";
            break;
        case '\f':
            quoted += "\\f";
            break;
        case '\r':
            quoted += "\\r";
            break;
        default: {
            const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                                  static_cast<char>('0' + ((byte >> 3) & 7)), static_cast<char>('0' + (byte & 7)),
                                  '\0'};
            quoted += octal;
        }
        }
        quoted += '\'';
    }
    if (open)
        quoted += '\'';
    return quoted;
}

void PrintStatus(const char* word, const std::string& path)
{
    const auto put = [](const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); };
    std::fputs(word, stdout);
    std::fputc('\t', stdout);
    if (gNullTerminated || PrintsAsItIs(path))
        put(path);
    else
        put(ShellQuoted(path));
    std::fputc(gNullTerminated ? '\0' : '\n', stdout);
    if (platform::YieldClockNow() - gStatusFlushed >= kStatusFlushInterval)
        FlushStatus();
}

// The path with each run of slashes inside it as one slash, which names the same object: the engine names the
// objects it tells of so, and each object's line is then found by its path.
std::string OneSlashEach(const std::string& path)
{
    std::string single;
    for (const char c : path) {
        if (c != '/' || single.empty() || single.back() != '/')
            single += c;
    }
    return single;
}

// The word printed for an object: the list's status word, and "SHREDDED" for one shredded.
const char* StatusOf(app::RowOutcome outcome)
{
    return outcome == app::RowOutcome::Shredded ? "SHREDDED" : app::StatusWord(outcome);
}

void TellError(int16_t, const std::string& description, const std::string&, const std::string& routine,
               const std::optional<std::string>& additionalInfo);

// Shreds the objects and, for a real folder, everything beneath it first. True when all of it was shredded. Every
// object that is not shredded has one line on standard error before its status line, "tarnwick-shred: PATH: reason":
// what was reported or told about it during the run, or else what its outcome says. Each object shredded takes
// its traces with it.
bool ShredTrees(const std::vector<std::string>& paths, const Options& options, app::Traces& traces)
{
    app::ObjectReasons reasons(true);
    const auto tell = [](const std::string& path, const std::string& reason) {
        TellError(0, reason, "Application", "ShredFile", path);
    };
    // One run of the engine for every path: the template parsed once, each folder's removals on the disk once, not
    // once a file, and all of them before it returns.
    const bool all = engine::ShredTrees(paths, options.record, options.keep, [&](const engine::TreeOutcome& outcome) {
        const app::RowOutcome result =
            outcome.folder ? app::FolderOutcome(outcome.result) : app::FileOutcome(outcome.result);
        // A folder that could not be gone into says why itself.
        std::string reason = reasons.Take(outcome.path);
        if (!outcome.reason.empty())
            reason = reason.empty() ? outcome.reason : outcome.reason + "; " + reason;
        if (reason.empty())
            reason = app::OutcomeReason(result);
        if (!reason.empty())
            tell(outcome.path, reason);
        PrintStatus(StatusOf(result), outcome.path);
        if (result == app::RowOutcome::Shredded)
            traces.Shredded(outcome.path, outcome.folder);
    });
    // What was said of anything else (an entry that was not one of the objects told): nothing goes unsaid.
    for (const auto& [path, reason] : reasons.TakeAll())
        tell(path, reason);
    return all;
}

bool ParseBuiltin(const char* text, std::string& record)
{
    const auto& builtins = engine::BuiltInTemplates();
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < 1 || number > static_cast<long>(builtins.size()))
        return false;
    record = builtins[static_cast<size_t>(number - 1)].record;
    return true;
}

// The default template as a shredding run reads it: the record stored under the number SelectedTemplate; empty
// when there is none.
std::string DefaultTemplateRecord()
{
    app::RegValue record;
    app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, std::to_string(app::SelectedTemplate), record);
    return app::RegValueText(record);
}

// The default template as a damaged record names it: its number in the settings, and its name where the record
// still holds one, quoted for the shell where it holds a control character.
std::string DamagedTemplateLabel(const std::string& record)
{
    std::string label = std::to_string(app::SelectedTemplate);
    const std::string name = engine::TemplateRecordName(record);
    if (!name.empty())
        label += PrintsAsItIs(name) ? " \"" + name + "\"" : " " + ShellQuoted(name);
    return label;
}

// The word --list-drives prints for a drive type.
const char* DriveTypeWord(unsigned type)
{
    switch (type) {
    case platform::DRIVE_NO_ROOT_DIR:
        return "no root folder";
    case platform::DRIVE_REMOVABLE:
        return "removable";
    case platform::DRIVE_FIXED:
        return "fixed";
    case platform::DRIVE_REMOTE:
        return "remote";
    case platform::DRIVE_CDROM:
        return "CD-ROM";
    case platform::DRIVE_RAMDISK:
        return "RAM disk";
    default:
        return "unknown";
    }
}

// Prints the drive table, one line per drive: letter, type, root folder, the drive list's entry and the free bytes
// available to us, separated by tabs. A letter kept for a filesystem that is not mounted now has no root folder
// and is left out.
int ListDrives()
{
    for (const platform::DriveInfo& drive : platform::GetDriveTable()) {
        if (drive.root.empty())
            continue;
        uint64_t available = 0;
        uint64_t total = 0;
        uint64_t totalFree = 0;
        if (!platform::GetDiskFreeSpaceExA(drive.root, available, total, totalFree))
            available = 0;
        std::printf("%c\t%s\t%s\t%s\t%llu\n", drive.letter, DriveTypeWord(drive.type), drive.root.c_str(),
                    platform::DriveListEntry(drive).c_str(), static_cast<unsigned long long>(available));
    }
    return std::fflush(stdout) == 0 ? kExitShredded : kExitNotShredded;
}

// A box's text on one line: its line breaks, however many, as one blank.
std::string OneLine(const std::string& text)
{
    std::string line;
    bool breaking = false;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            breaking = true;
            continue;
        }
        if (breaking && !line.empty())
            line += ' ';
        breaking = false;
        line += c;
    }
    return line;
}

// An error as a command-line tool tells it: "tarnwick-shred: PATH: reason", the path taken out of the reason where
// the reason names it too; an error of no path names the routine it happened in.
void TellError(int16_t, const std::string& description, const std::string&, const std::string& routine,
               const std::optional<std::string>& additionalInfo)
{
    std::string reason = OneLine(description);
    std::string subject = routine;
    if (additionalInfo && !additionalInfo->empty()) {
        const std::string& path = *additionalInfo;
        for (const std::string& named : {" '" + path + "'", "'" + path + "' ", "'" + path + "'"}) {
            const size_t at = reason.find(named);
            if (at != std::string::npos) {
                reason.erase(at, named.size());
                break;
            }
        }
        subject = ShellQuoted(path);
    }
    Say("tarnwick-shred: %s: %s\n", subject.c_str(), reason.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // A folder's files are held open in batches while their passes go to the disk together: the more descriptors,
    // the larger the batches (a limit that cannot be raised leaves them smaller).
    (void)engine::RaiseDescriptorLimit();
    // No boxes here: every message and error is one line on standard error.
    app::SetErrorReportHandler(TellError);
    platform::SetMessageBoxHandler([](const platform::MessageBoxRecord& box) {
        Say("tarnwick-shred: %s\n", OneLine(box.text).c_str());
        return platform::DefaultButtonOf(box.style);
    });
    Options options;
    bool endOfOptions = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (endOfOptions || arg.empty() || arg[0] != '-' || arg == "-") {
            options.paths.push_back(OneSlashEach(platform::WithoutTrailingSlashes(arg)));
        } else if (arg == "--") {
            endOfOptions = true;
        } else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return kExitShredded;
        } else if (arg == "--list-drives") {
            return ListDrives();
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--keep-traces") {
            options.keepTraces = true;
        } else if (arg == "--verify") {
            options.verify = true;
        } else if (arg == "--progress") {
            options.progress = true;
        } else if (arg == "--null") {
            options.nullTerminated = true;
        } else if (arg == "--free-space") {
            if (i + 1 >= argc || !cli::IsDriveLetter(argv[i + 1]))
                return Usage("--free-space takes one drive letter, C to Z");
            options.freeSpaceDrive = argv[++i];
        } else if (arg == "--record" || arg == "--builtin") {
            if (options.haveTemplate)
                return Usage("give one template: --record or --builtin, once");
            if (i + 1 >= argc)
                return Usage(arg + " needs a value");
            const char* value = argv[++i];
            if (arg == "--record") {
                options.record = value;
                if (const std::optional<std::string> problem = engine::TemplateRecordProblem(options.record))
                    return Usage("--record: not a template record: " + *problem);
            } else if (!ParseBuiltin(value, options.record))
                return Usage("--builtin takes a number from 1 to 4");
            options.haveTemplate = true;
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (!options.freeSpaceDrive.empty() && (!options.paths.empty() || options.keep))
        return Usage("--free-space takes no paths and no --keep");
    if (options.paths.empty() && options.freeSpaceDrive.empty())
        return Usage("no path given");
    // The registry layout and the settings, made and loaded as the program's start does, so that a fresh machine
    // gets its built-in templates.
    // They are read in one transaction of the hive, with the default template.
    bool loaded = false;
    {
        const platform::RegistryBatch batch;
        loaded = app::CreateRegKeys() && app::LoadGlobalsFromRegistry();
        if (loaded && !options.haveTemplate)
            options.record = DefaultTemplateRecord();
    }
    app::TellHiveState();
    if (!loaded)
        return kExitNotShredded;
    if (!options.haveTemplate) {
        if (options.record.empty()) {
            platform::MessageBoxA("No Default Template Was Found.  Set Default Template From The Tools|Options menu.",
                                  app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return kExitNotShredded;
        }
        // A torn or garbled record would shred as a template of no passes: refused as --record refuses it.
        if (const std::optional<std::string> problem = engine::TemplateRecordProblem(options.record)) {
            Say("tarnwick-shred: the default template %s is damaged, nothing was shredded: %s\n",
                DamagedTemplateLabel(options.record).c_str(), problem->c_str());
            return kExitUsage;
        }
    }
    platform::KeepDriveLetters();
    // What a free-space run that was killed left on its drive goes first, as at the main program's start.
    engine::CleanUpFreeSpaceFiles();
    gNullTerminated = options.nullTerminated;
    if (options.verify)
        engine::VerifyLastPass = true; // beyond the setting, for this run
    engine::TemplateFields fields;
    if (engine::ParseTemplate(options.record, fields) && fields.passCount <= 0)
        Say("tarnwick-shred: the template \"%s\" has no passes: %s\n", fields.name.c_str(),
            options.keep ? "nothing is overwritten or deleted" : "files are deleted, not overwritten");
    // Once per run, on standard error, unless switched off in the settings ("ShowMsg6"): where the drive may keep
    // what the overwrites cannot reach.
    engine::OverwriteLimitWatch limits([](platform::OverwriteLimit limit) {
        if (app::ShowMsg[6] != 0)
            Say("tarnwick-shred: notice: %s\n", engine::OverwriteNotice(limit).c_str());
    });
    if (!options.freeSpaceDrive.empty())
        return cli::RunFreeSpaceCommand(options.freeSpaceDrive, options.record, options.nullTerminated);
    // A line that a big file keeps up to date at every yield, ended once the file is done.
    bool fileShown = false;
    std::optional<engine::FileProgressWatch> fileProgress;
    if (options.progress && ::isatty(STDERR_FILENO))
        fileProgress.emplace([&fileShown](const engine::FileProgress& file) {
            if (file.done > 0 && file.done < file.total()) {
                Say("\r\033[Ktarnwick-shred: %s: %s", ShellQuoted(file.path).c_str(),
                    engine::ProgressText(file).c_str());
                fileShown = true;
            } else if (fileShown && file.done == file.total()) {
                Say("\r\033[Ktarnwick-shred: %s: %s\n", ShellQuoted(file.path).c_str(),
                    engine::ProgressText(file).c_str());
                fileShown = false;
            }
        });
    bool all = true;
    {
        // A file kept in place keeps its traces too: they still show the file that is there.
        app::Traces traces(options.record, !options.keep && !options.keepTraces && app::ShredTraces != 0, nullptr);
        const platform::BeforeYield flushFirst(FlushStatus);
        all = ShredTrees(options.paths, options, traces);
        FlushStatus();
    }
    return all ? kExitShredded : kExitNotShredded;
}
