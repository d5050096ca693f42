// ravelout: the uninstaller. It runs the uninstall once and ends; the installation's last step carries on after it.
#include "Subs.h"
#include "common/ErrorReport.h"
#include "platform/QtPlatform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick Uninstaller"));
    app::SetProgramTitle("Tarnwick Uninstaller");
    platform::InstallQtPlatform();
    // Without a screen nobody can answer a box: each goes to standard error and its default button answers, as in
    // the main program, so an uninstall started on a machine without a display still comes to its end.
    if (const QString screen = QGuiApplication::platformName();
        screen == QLatin1String("offscreen") || screen == QLatin1String("minimal"))
        platform::SetMessageBoxHandler({});

    uninstaller::RunUninstall();
    platform::RemoveQtPlatform();
    return 0;
}
