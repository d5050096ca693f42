// The main program's own cost of shredding: the files of one folder become rows of the real main window (shown,
// offscreen), then one run shreds them as the Shred command does, yielding every UpdateScreen rows. Prints the time
// of adding and of the run. Works only on a hive given by TARNWICK_REGISTRY, never on the user's own.
#include "app/Settings.h"
#include "engine/Template.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "ui/main/frmMain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>

namespace {

int Usage()
{
    std::fputs("Usage: tarnwick-bench-main-window [--update-screen N] [--builtin N] FOLDER\n"
               "       tarnwick-bench-main-window [--update-screen N] [--builtin N] --trash DRIVE\n"
               "Adds every file of FOLDER and FOLDER itself to the shred list and shreds them; or, with --trash,\n"
               "what the Trash of DRIVE (a letter) holds, as the Recycle Bin row does.\n"
               "TARNWICK_REGISTRY must name the hive to use.\n",
               stderr);
    return 2;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const char* hive = std::getenv("TARNWICK_REGISTRY");
    if (hive == nullptr || *hive == '\0')
        return Usage();
    int updateScreen = 25;
    int builtin = 1;
    std::string folder, trashDrive;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--update-screen" || arg == "--builtin") && i + 1 < argc)
            (arg == "--builtin" ? builtin : updateScreen) = std::atoi(argv[++i]);
        else if (arg == "--trash" && i + 1 < argc && trashDrive.empty())
            trashDrive = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && folder.empty())
            folder = arg;
        else
            return Usage();
    }
    if (folder.empty() == trashDrive.empty() || builtin < 1 ||
        builtin > static_cast<int>(engine::BuiltInTemplates().size()))
        return Usage();

    QApplication application(argc, argv);
    platform::InstallQtPlatform();
    platform::SetMessageBoxHandler({}); // boxes go to standard error, answered at once

    if (!app::CreateRegKeys() || !app::LoadGlobalsFromRegistry())
        return 2;
    app::ShowDeletePrompt = 0;
    app::ShowFinishedPrompt = 0;
    app::ShowMsg.fill(0); // the notices too: nobody is there to close them
    app::SelectedTemplate = static_cast<int16_t>(builtin);
    app::UpdateScreen = static_cast<int16_t>(updateScreen);

    mainwindow::frmMain window;
    window.Form_Load();
    window.show();
    QApplication::processEvents();

    const auto addStart = std::chrono::steady_clock::now();
    if (!trashDrive.empty()) {
        window.AddRecycleBinFiles(trashDrive);
    } else {
        // As a user's add of the folder makes them: a row for each file, the folder's own row, each with what it
        // was when it was listed.
        (void)window.AddPathRow(folder);
    }
    window.SetObjectCount(window.RowCount());
    const double addSeconds = SecondsSince(addStart);

    const int rows = window.RowCount();
    const auto runStart = std::chrono::steady_clock::now();
    const bool ran = window.StartShredding();
    const double runSeconds = SecondsSince(runStart);

    std::printf("rows %d add_seconds %.3f run_seconds %.3f remaining %d\n", rows, addSeconds, runSeconds,
                window.RowCount());
    const int status = ran && window.RowCount() == 0 ? 0 : 1;
    platform::RemoveQtPlatform();
    return status;
}
