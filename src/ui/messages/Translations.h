// The language the windows speak: the program's own texts and Qt's (the buttons of boxes and file dialogs), chosen
// by the user's locale. English is the system's English, the source texts with this system's words.
#pragma once

#include <QLocale>
#include <QString>

namespace messages {

// Installs the translation of `locale` from `folder` (tarnwick_<language>.qm), and Qt's own for that language where
// the system has it. A locale without a translation of its own (C and POSIX among them) gets the English one.
// Replaces what an earlier call installed. Returns the language installed ("de", "en"), empty when there was none
// to load: the windows then show the source texts.
QString InstallTranslations(const QString& folder, const QLocale& locale = QLocale::system());

// The translations/ folder beside the program.
QString TranslationsFolder();

} // namespace messages
