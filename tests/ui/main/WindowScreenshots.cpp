// Writes a picture of every window, each of its tabs and steps, into the folder named on the command line, drawn
// offscreen in this system's English from settings of its own at the scale the environment sets (docs/scaled/ holds
// them at QT_SCALE_FACTOR=2).
#include "AllWindows.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/messages/Translations.h"

#include <cstdio>

#include <QApplication>
#include <QPixmap>
#include <QRegularExpression>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    testsupport::IsolatedEnvironment env;
    if (!mainwindowtest::PrepareSettings(0))
        return 1;
    // As a user of this system reads them: its English.
    messages::InstallTranslations(QStringLiteral(TARNWICK_TRANSLATIONS_DIR), QLocale(QStringLiteral("en")));
    for (auto& [title, build] : windowcatalogue::Windows()) {
        windowcatalogue::Window window = build();
        window.widget->show();
        for (auto& [view, showView] : window.views) {
            showView();
            QApplication::processEvents();
            QString name = view.isEmpty() ? title : title + QLatin1Char('-') + view;
            name = name.toLower()
                       .remove(QLatin1Char('&'))
                       .replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
            const QString file = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + name + QStringLiteral(".png");
            if (!window.widget->grab().save(file)) {
                std::fprintf(stderr, "could not write %s\n", file.toLocal8Bit().constData());
                return 1;
            }
        }
    }
    return 0;
}
