// ravelin: the shredder's main program. Start-up shows the main window; the program ends when it closes.
#include "Main.h"

#include "platform/QtPlatform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setDesktopFileName(QStringLiteral("Tarnwick"));
    platform::InstallQtPlatform();
    // Without a screen (the offscreen and minimal platforms) nobody can answer a box: each goes to standard error and
    // its default button answers, so a job from the command line still comes to its end.
    if (const QString screen = QGuiApplication::platformName();
        screen == QLatin1String("offscreen") || screen == QLatin1String("minimal"))
        platform::SetMessageBoxHandler({});

    // What Qt leaves of the arguments after taking its own options, as the bytes they were given in: each one path.
    for (int i = 1; i < argc; ++i)
        mainwindow::CommandLineArguments.emplace_back(argv[i]);

    int status = 1;
    if (std::unique_ptr<mainwindow::frmMain> window = mainwindow::Main()) {
        status = QApplication::exec();
        window.reset();
    }
    platform::RemoveQtPlatform();
    return status;
}
