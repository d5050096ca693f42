// Writes pictures of the main window into the folder named on the command line (the README's pictures in docs/):
// at its smallest size and at a larger one, in this system's English and in German, drawn offscreen from settings
// of its own with a few rows of each kind.
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/main/ShredList.h"
#include "ui/messages/Translations.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <QApplication>
#include <QPixmap>

namespace {

void AddRows(mainwindow::frmMain& window)
{
    const int64_t when = 1798716600; // 31 Dec 2026, 11:30 in the pictures' time zone
    window.AddRow("/home/ann/Documents/Taxes 2025/statement-of-account-december.pdf", QString(),
                  mainwindow::SizeGrouped(209715200), mainwindow::ModifiedText(when), "");
    window.AddRow("/home/ann/Documents/Taxes 2025", QString(), mainwindow::kFolderSize, mainwindow::ModifiedText(when),
                  "");
    window.AddRow("/home/ann/Pictures/passport-scan.png", mainwindow::kStatusFileOpen, mainwindow::SizeGrouped(1843921),
                  mainwindow::ModifiedText(when - 86400 * 40), "");
    window.AddRow("/home/ann/.local/share/Trash/files/old-letter.odt", QString(), mainwindow::SizeGrouped(48213),
                  mainwindow::ModifiedText(when - 3600 * 5), mainwindow::kKindRecycleBin);
    window.AddFreeDiskSpaceToList("d: [/media/ann/stick]");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    QApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const char* language : {"en", "de"}) {
        testsupport::IsolatedEnvironment env("C=/;D=/tmp");
        if (!mainwindowtest::PrepareSettings(0))
            return 1;
        const QLocale locale(QString::fromLatin1(language));
        QLocale::setDefault(locale);
        messages::InstallTranslations(QStringLiteral(TARNWICK_TRANSLATIONS_DIR), locale);
        for (const char* size : {"small", "large"}) {
            mainwindow::frmMain window;
            window.Form_Load();
            AddRows(window);
            if (QLatin1String(size) == QLatin1String("large"))
                window.resize(window.size() + QSize(360, 180));
            window.show();
            QApplication::processEvents();
            const QString file =
                folder + QStringLiteral("/main-window-%1-%2.png").arg(QLatin1String(language), QLatin1String(size));
            if (!window.grab().save(file)) {
                std::fprintf(stderr, "could not write %s\n", file.toLocal8Bit().constData());
                return 1;
            }
            window.hide();
        }
    }
    return 0;
}
