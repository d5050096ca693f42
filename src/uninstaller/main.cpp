// ravelout: the uninstaller. It runs the uninstall once and ends; the installation's last step carries on after it.
#include "Subs.h"
#include "common/ErrorReport.h"
#include "common/UtilityCommon.h"
#include "platform/QtPlatform.h"
#include "platform/Translate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QLocale>
#include <QTranslator>

#ifndef TARNWICK_VERSION_MAJOR
#error "TARNWICK_VERSION_MAJOR and TARNWICK_VERSION_MINOR come from the build"
#endif

namespace {

// Returned for a wrong command line and for a refusal to run without a question; a started
// uninstall ends with 0 whatever its steps did.
constexpr int kExitUsage = 2;

const char* const kUsage = "Usage: ravelout [--yes]\n"
                           "\n"
                           "Uninstalls Tarnwick from the folder this program lies in: after you confirm, it deletes\n"
                           "the files there that the installation did not put there, the shortcuts and your\n"
                           "settings, then hands over to the installation's last step, which removes the installed\n"
                           "files. A package manager's installation is removed with the package manager; there only\n"
                           "your shortcuts and settings go.\n"
                           "\n"
                           "  --yes      uninstall without asking (needed where there is no display to ask on)\n"
                           "  --help     show this text and end\n"
                           "  --version  show the version and end\n";

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "ravelout: %s\n\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

// A variable that is set but empty counts as not set, so DISPLAY="" is treated as no display.
bool HasValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// These two Qt platforms draw nothing on a screen, so a box opened on them could not be seen or
// answered.
bool Headless(const QString& platformName)
{
    return platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal");
}

int NothingAsked()
{
    std::fputs("ravelout: there is no display to ask on, so nothing was asked and nothing was removed; give --yes to "
               "uninstall without asking\n",
               stderr);
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    bool yes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Both options need argc to be 2, so "--yes --help" is refused at its second argument
        // instead of printing the help. A repeated --yes is accepted.
        if ((arg == "--help" || arg == "--version") && argc != 2)
            return Usage(arg + " stands alone");
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("ravelout (Tarnwick) %d.%d\n", TARNWICK_VERSION_MAJOR, TARNWICK_VERSION_MINOR);
            return 0;
        }
        if (arg != "--yes")
            return Usage("unknown argument: " + arg);
        yes = true;
    }

    // Without a display nobody can answer the confirmation: nothing is removed unless --yes said so beforehand, and
    // the boxes after it go to standard error.
    const QByteArray chosenPlatform = qgetenv("QT_QPA_PLATFORM");
    // A platform named in the environment skips the display check, and only its exact name is
    // compared here; the check after QApplication exists covers the rest.
    if (chosenPlatform.isEmpty() && !HasValue("DISPLAY") && !HasValue("WAYLAND_DISPLAY")) {
        if (!yes)
            return NothingAsked();
        // Must be set before QApplication is constructed, because Qt picks its platform plugin
        // there and would abort if it found no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!yes && Headless(QString::fromLocal8Bit(chosenPlatform))) {
        return NothingAsked();
    }

    // Qt gets the program name alone, as the arguments are already dealt with. QApplication keeps
    // references to both variables, so they have to live as long as it does.
    int qtArgumentCount = 1;
    char* qtArguments[] = {argv[0], nullptr};
    QApplication application(qtArgumentCount, qtArguments);
    QApplication::setApplicationName(QStringLiteral("Tarnwick Uninstaller"));
    // The translations lie beside the program, as the main program's do; a locale without one of its own (C, POSIX)
    // gets the English one, which speaks of this system's things.
    QTranslator translator;
    const QString translations = QString::fromStdString(app::GetWindowsFolder() + "translations");
    // The system locale is tried first, from the specific to the general: for de_DE,
    // tarnwick_de_DE before tarnwick_de. English is loaded only if that fails, and without either
    // file the source texts stay.
    if (translator.load(QLocale::system(), QStringLiteral("tarnwick"), QStringLiteral("_"), translations) ||
        translator.load(QStringLiteral("tarnwick_en"), translations))
        QApplication::installTranslator(&translator);
    platform::InstallQtPlatform();
    app::SetProgramTitle(platform::Translate("Subs", "Tarnwick Uninstaller"));
    // Asks Qt which platform it really loaded. A value such as "offscreen:option" or a list with
    // fallbacks passes the earlier comparison of names but still ends up here as "offscreen".
    if (Headless(QGuiApplication::platformName())) {
        if (!yes) {
            platform::RemoveQtPlatform();
            return NothingAsked();
        }
        // With --yes the uninstall goes on, but a box on an invisible platform would wait for a
        // click that cannot come, so the handler is emptied.
        platform::SetMessageBoxHandler({});
    }

    uninstaller::RunUninstall(yes);
    platform::RemoveQtPlatform();
    return 0;
}
