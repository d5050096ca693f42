// The job of a start with paths on the command line (the file manager's "Send To"): a second after loading, every
// path goes into the list, the list is shredded at once and the program closes. Each argument is one path, blanks
// and all; a relative one is taken against the working folder, and no link in it is resolved.
#include "BusyPointer.h"
#include "common/ErrorReport.h"
#include "frmMain.h"
#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/QtPlatform.h"
#include "platform/Trash.h"
#include "platform/Win32.h"
#include "platform/Yield.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QTimer>

#include <unistd.h>

namespace mainwindow {

namespace {

// A command line this long or longer is refused as a whole.
constexpr size_t kCommandLineLimit = 254;

std::string JoinedArguments(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        if (&argument != &arguments.front())
            text += ' ';
        text += argument;
    }
    return text;
}

// The argument as an absolute path (".." kept as given: the row is shredded as the system resolves it). Without a
// working folder a relative argument names nothing that can be found: an error, never the root folder.
std::string AbsoluteArgument(const std::string& argument)
{
    std::string absolute;
    if (!platform::AbsolutePath(argument, absolute))
        throw platform::ErrnoError(errno, "Find the working folder for", argument);
    return absolute;
}

} // namespace

bool frmMain::ParseCmdLine(const std::vector<std::string>& arguments)
{
    const std::string commandLine = JoinedArguments(arguments);
    if (commandLine.size() >= kCommandLineLimit) {
        platform::MessageBoxA(tr("Cannot Add To Shredding List with this method due to a limitation with the Windows "
                                 "operating system.\r\n\r\nSolution:  Drag and Drop those files/folders from Windows "
                                 "Explorer to an already running copy of Tarnwick.  Or, simply reduce the number of "
                                 "files selected to shred."),
                              tr("Error"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }

    BusyPointer pointer;
    try {
        // An empty argument names nothing (taken against the working folder it would name all of it).
        std::vector<std::string> paths;
        for (const std::string& argument : arguments) {
            if (!argument.empty())
                paths.push_back(AbsoluteArgument(argument));
        }
        if (!paths.empty()) {
            EnableListCommands(true);
            bool trashAdded = false;
            for (const std::string& path : paths) {
                if (platform::IsInsideTrash(path)) {
                    // Whatever lies in the Trash stands for all of it, and all of it goes in once: several chosen
                    // trash files would otherwise put every entry in the list again and again.
                    if (!trashAdded)
                        AddRecycleBinToList();
                    trashAdded = true;
                    continue;
                }
                // A path that cannot be found keeps its row, with nothing known of it, and the job goes on.
                const std::optional<platform::RuntimeError> failure = AddPathRow(path);
                if (failure && failure->number() != platform::ERR_FILE_NOT_FOUND)
                    throw *failure;
            }
        }
        RefreshObjectCount();
        platform::DoEvents();
        return true;
    } catch (...) {
        pointer.Restore();
        app::ReportCurrentError("frmMain", "ParseCmdLine", commandLine);
        return false;
    }
}

void frmMain::Timer2_Timer()
{
    Timer2->stop();
    // The job waits while the window is busy with something the user started, or a dialog is open, and looks
    // again a second later: it would otherwise shred under that work and close the window on it.
    if (IsBusy() || QApplication::activeModalWidget() != nullptr) {
        Timer2->start();
        return;
    }
    bool parsed = false;
    {
        OperationScope job(*this, Operation::CommandLine);
        parsed = ParseCmdLine(CommandLineArguments);
    }
    if (!parsed)
        return; // the window stays open with whatever went in
    // A job from the command line runs whatever automatic shredding says, and the program closes after it, also
    // when the run was not confirmed.
    StartShredding();
    close();
}

} // namespace mainwindow
