// Writes a picture of each tab of the options dialog into the folder named on the command line (the README's
// pictures in docs/), drawn offscreen from settings of its own, in the English a Linux user reads.
#include "app/Settings.h"
#include "app/Shortcuts.h"
#include "common/RegistryAPI.h"
#include "support/TestSupport.h"
#include "ui/messages/Translations.h"
#include "ui/options/frmOptions.h"

#include <cstdio>

#include <QApplication>
#include <QLocale>
#include <QPixmap>
#include <QTabWidget>

// Fills an isolated hive with sample settings, opens the options dialog on them and saves one PNG
// for each of its five tabs. The settings must be stored before the dialog is built, since it
// shows what it finds then. Returns 2 on wrong usage, 1 when a picture cannot be written and 0
// otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    messages::InstallTranslations(QStringLiteral(TARNWICK_TRANSLATIONS_DIR), QLocale(QStringLiteral("en")));
    testsupport::IsolatedEnvironment env;
    app::CreateRegKeys();
    app::LoadGlobalsFromRegistry();
    const auto store = [](const std::string& key, const std::string& name, const std::string& value) {
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, key, name, value, app::REG_SZ);
    };
    store(app::kProductKey, "AutoShredFreeDiskSpace", "1");
    store(app::kProductKey, "AutoShredFreeDiskSpaceDrives", "CE");
    store(app::kProductKey, "AutoShredUserDefined", "1");
    app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey);
    // The unnamed value is the number of folders; the folders follow under the names "1" and "2".
    store(app::kUserFoldersKey, "", "2");
    store(app::kUserFoldersKey, "1", "/home/robin/Downloads");
    store(app::kUserFoldersKey, "2", "/home/robin/.cache/thumbnails");
    app::Password = app::PasswordValueFromEntry("secret");
    app::UpdateShortcut(app::ProductName, env / "ravelin", true, true, false, false, true, false);

    options::frmOptions dialog;
    dialog.show();
    // In the order of the tab indexes, since the loop uses one index for both.
    const char* const names[] = {"shred-level", "miscellaneous", "password", "auto-shred", "system-options"};
    for (int tab = 0; tab < 5; ++tab) {
        dialog.tabOptions->setCurrentIndex(tab);
        // Lets the newly chosen tab be laid out before it is grabbed.
        QApplication::processEvents();
        const QString file =
            QString::fromLocal8Bit(argv[1]) + QStringLiteral("/options-%1.png").arg(QLatin1String(names[tab]));
        // The format follows from the ".png" ending; save gives false when, say, the folder does
        // not exist.
        if (!dialog.grab().save(file)) {
            std::fprintf(stderr, "could not write %s\n", file.toLocal8Bit().constData());
            return 1;
        }
    }
    dialog.reject();
    return 0;
}
