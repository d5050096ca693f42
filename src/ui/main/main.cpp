// ravelin: the shredder's main program. Start-up shows the main window; the program ends when it closes.
#include "Main.h"

#include "app/Help.h"
#include "platform/QtPlatform.h"
#include "ui/messages/Translations.h"
#include "ui/messages/frmHelp.h"

#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>

#ifndef TARNWICK_VERSION_MAJOR
#error "TARNWICK_VERSION_MAJOR and TARNWICK_VERSION_MINOR come from the build"
#endif

namespace {

const char* const kUsage = "Usage: ravelin [PATH...]\n"
                           "\n"
                           "Without paths, opens the shred list. With paths (as the file manager's Scripts menu\n"
                           "passes them), puts them into the list, shreds them at once and closes: a folder with\n"
                           "everything beneath it. Every argument is a path, whatever it begins with; only --help\n"
                           "or --version given alone is read as an option.\n"
                           "\n"
                           "The program shows its boxes on the desktop. On a machine without a display, use\n"
                           "tarnwick-shred.\n";

} // namespace

int main(int argc, char** argv)
{
    // The arguments as the bytes they were given in: each one path. A file manager passes absolute paths, so
    // --help or --version standing alone can only be a question for the program.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::printf("ravelin (Tarnwick) %d.%d\n", TARNWICK_VERSION_MAJOR, TARNWICK_VERSION_MINOR);
        return 0;
    }

    // Qt is given only the program's name: it would take its own options (-style, -reverse, -platform ...) out of
    // the arguments, and the paths after them with them. The platform comes from QT_QPA_PLATFORM.
    int qtArgumentCount = 1;
    char* qtArguments[] = {argv[0], nullptr};
    QApplication application(qtArgumentCount, qtArguments);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    // The installed menu entry, so that the desktop shows the program's windows with its name and icon.
    QApplication::setDesktopFileName(QStringLiteral(TARNWICK_APP_ID));
    platform::InstallQtPlatform();
    // The windows speak the language of the user's locale: German, or this system's English for every other.
    // The help opens its pages in the same language, where it has them.
    app::SetHelpLanguage(messages::InstallTranslations(messages::TranslationsFolder()).toStdString());
    // A help page that no browser takes opens in a help window of the program's own.
    messages::InstallHelpWindow();
    // Without a screen (the offscreen and minimal platforms) nobody can answer a box: each goes to standard error and
    // its default button answers, so a job from the command line still comes to its end.
    if (const QString screen = QGuiApplication::platformName();
        screen == QLatin1String("offscreen") || screen == QLatin1String("minimal"))
        platform::SetMessageBoxHandler({});

    mainwindow::CommandLineArguments = arguments;

    int status = 1;
    if (std::unique_ptr<mainwindow::frmMain> window = mainwindow::Main()) {
        status = QApplication::exec();
        window.reset();
    }
    platform::RemoveQtPlatform();
    return status;
}
