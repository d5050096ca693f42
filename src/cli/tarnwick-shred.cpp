// tarnwick-shred: the shredding engine without windows, for scripts, benchmarks and checks. Each path is shredded
// in order; a folder with everything beneath it, contents first, links never followed. One line per object:
// a status word, a tab, the path.
#include "FreeSpaceCommand.h"
#include "app/Settings.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "engine/OverwriteLimitWatch.h"
#include "engine/ShredFile.h"
#include "engine/ShredTree.h"
#include "engine/Template.h"
#include "platform/Drives.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kExitShredded = 0;
constexpr int kExitNotShredded = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "Usage: tarnwick-shred [--record TEXT | --builtin N] [--keep] PATH...\n"
    "       tarnwick-shred [--record TEXT | --builtin N] --free-space X\n"
    "\n"
    "Overwrites every file in place with the passes of a shredding template, then deletes it.\n"
    "A folder is shredded with everything beneath it, then removed. Links are deleted as\n"
    "themselves; what they point to is never touched.\n"
    "\n"
    "  --record TEXT  shred with this template record\n"
    "  --builtin N    shred with built-in template N: 1 Basic Shred, 2 Quick Shred,\n"
    "                 3 Department Of Defense - Type A, 4 Department Of Defense - Type B\n"
    "                 without either, the default template of the settings is used\n"
    "  --keep         overwrite only: neither truncate nor delete\n"
    "  --free-space X shred the free space of drive X: temporary files of the FreeBuffer setting's\n"
    "                 size in its SSTEMP folder; prints SHREDDED, CANCELLED or ERROR!, a tab and\n"
    "                 the letter. An interrupt cancels once the file being shredded is done\n"
    "  --list-drives  list the drives, one a line: letter, type number, root folder,\n"
    "                 the drive list's entry and the free bytes available, tab-separated\n"
    "  --help         show this text\n"
    "\n"
    "Prints one line per object: SHREDDED, FILE OPEN, NOT FOUND, NOT EMPTY! or ERROR!, a tab, the path.\n"
    "Exit status: 0 every object shredded, 1 some object not shredded, 2 usage error.\n";

struct Options
{
    std::string record;
    bool haveTemplate = false;
    bool keep = false;
    std::vector<std::string> paths;
    std::string freeSpaceDrive;
};

int Usage(const char* problem)
{
    if (problem != nullptr)
        std::fprintf(stderr, "tarnwick-shred: %s\n\n", problem);
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

void PrintStatus(const char* word, const std::string& path)
{
    std::printf("%s\t%s\n", word, path.c_str());
    std::fflush(stdout);
}

const char* FileStatus(int16_t result)
{
    switch (result) {
    case engine::SHRED_DONE:
        return "SHREDDED";
    case engine::SHRED_FILE_OPEN:
        return "FILE OPEN";
    case engine::SHRED_NOT_FOUND:
        return "NOT FOUND";
    default:
        return "ERROR!";
    }
}

const char* FolderStatus(int16_t result)
{
    switch (result) {
    case engine::FOLDER_REMOVED:
        return "SHREDDED";
    case engine::FOLDER_NOT_EMPTY:
        return "NOT EMPTY!";
    default:
        return "ERROR!";
    }
}

// Shreds one object and, for a real folder, everything beneath it first. True when all of it was shredded.
bool ShredTree(const std::string& path, const Options& options)
{
    return engine::ShredTree(path, options.record, options.keep, [](const engine::TreeOutcome& outcome) {
        PrintStatus(outcome.folder ? FolderStatus(outcome.result) : FileStatus(outcome.result), outcome.path);
        if (!outcome.reason.empty()) {
            std::fprintf(stderr, "tarnwick-shred: %s\n", outcome.reason.c_str());
            std::fflush(stderr);
        }
    });
}

// "dir/" would make every look-up follow a link named dir: the object named is the link itself.
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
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

// Prints the drive table, one line per drive: letter, type number, root folder, the drive list's entry and the
// free bytes available to us, separated by tabs.
int ListDrives()
{
    for (const platform::DriveInfo& drive : platform::GetDriveTable()) {
        uint64_t available = 0;
        uint64_t total = 0;
        uint64_t totalFree = 0;
        if (drive.root.empty() || !platform::GetDiskFreeSpaceExA(drive.root, available, total, totalFree))
            available = 0;
        std::printf("%c\t%u\t%s\t%s\t%llu\n", drive.letter, drive.type, drive.root.c_str(),
                    platform::DriveListEntry(drive).c_str(), static_cast<unsigned long long>(available));
    }
    return std::fflush(stdout) == 0 ? kExitShredded : kExitNotShredded;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    bool endOfOptions = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (endOfOptions || arg.empty() || arg[0] != '-' || arg == "-") {
            options.paths.push_back(WithoutTrailingSlashes(arg));
        } else if (arg == "--") {
            endOfOptions = true;
        } else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return kExitShredded;
        } else if (arg == "--list-drives") {
            return ListDrives();
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--free-space") {
            if (i + 1 >= argc || !cli::IsDriveLetter(argv[i + 1]))
                return Usage("--free-space takes one drive letter, C to Z");
            options.freeSpaceDrive = argv[++i];
        } else if (arg == "--record" || arg == "--builtin") {
            if (options.haveTemplate)
                return Usage("give one template: --record or --builtin, once");
            if (i + 1 >= argc)
                return Usage((arg + " needs a value").c_str());
            const char* value = argv[++i];
            if (arg == "--record")
                options.record = value;
            else if (!ParseBuiltin(value, options.record))
                return Usage("--builtin takes a number from 1 to 4");
            options.haveTemplate = true;
        } else {
            return Usage(("unknown option " + arg).c_str());
        }
    }
    if (!options.freeSpaceDrive.empty() && (!options.paths.empty() || options.keep))
        return Usage("--free-space takes no paths and no --keep");
    if (options.paths.empty() && options.freeSpaceDrive.empty())
        return Usage("no path given");
    // The registry layout and the settings, made and loaded as the program's start does, so that a fresh machine
    // gets its built-in templates.
    const bool loaded = app::CreateRegKeys() && app::LoadGlobalsFromRegistry();
    app::TellHiveState();
    if (!loaded)
        return kExitNotShredded;
    if (!options.haveTemplate) {
        options.record = DefaultTemplateRecord();
        if (options.record.empty()) {
            platform::MessageBoxA("No Default Template Was Found.  Set Default Template From The Tools|Options menu.",
                                  app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return kExitNotShredded;
        }
    }
    if (!options.freeSpaceDrive.empty())
        return cli::RunFreeSpaceCommand(options.freeSpaceDrive, options.record);

    // Once per run, on standard error, unless switched off in the settings ("ShowMsg6"): where the drive may keep
    // what the overwrites cannot reach.
    engine::OverwriteLimitWatch limits([](platform::OverwriteLimit limit) {
        if (app::ShowMsg[6] != 0)
            std::fprintf(stderr, "tarnwick-shred: notice: %s\n", platform::OverwriteLimitNotice(limit).c_str());
    });
    bool all = true;
    for (const std::string& path : options.paths)
        all = ShredTree(path, options) && all;
    return all ? kExitShredded : kExitNotShredded;
}
