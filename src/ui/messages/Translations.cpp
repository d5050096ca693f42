#include "Translations.h"

#include "common/UtilityCommon.h"

#include <memory>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace messages {

namespace {

struct Installed
{
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
};

Installed& Current()
{
    static Installed installed;
    return installed;
}

void Remove(std::unique_ptr<QTranslator>& translator)
{
    if (translator != nullptr)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

// The language of a loaded translation, from its file name: "tarnwick_de.qm" gives "de".
QString LanguageOf(const QTranslator& translator)
{
    const QString name = QFileInfo(translator.filePath()).completeBaseName();
    return name.mid(name.indexOf(QLatin1Char('_')) + 1);
}

} // namespace

QString InstallTranslations(const QString& folder, const QLocale& locale)
{
    Installed& installed = Current();
    Remove(installed.own);
    Remove(installed.qt);

    auto own = std::make_unique<QTranslator>();
    const QString prefix = QStringLiteral("tarnwick");
    if (!own->load(locale, prefix, QStringLiteral("_"), folder) && !own->load(prefix + QStringLiteral("_en"), folder))
        return QString();
    const QString language = LanguageOf(*own);
    QCoreApplication::installTranslator(own.get());
    installed.own = std::move(own);

    // Qt's texts are English already; another language takes Qt's translation of its own.
    if (language != QLatin1String("en")) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            installed.qt = std::move(qt);
        }
    }
    return language;
}

QString TranslationsFolder()
{
    const std::string folder = app::AddBackslash(app::GetWindowsFolder()) + "translations";
    return QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size()));
}

} // namespace messages
