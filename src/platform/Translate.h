// Texts shown to the user pass through here on their way out of the modules without windows. The windows install
// the translations; without them (the command-line program, the uninstaller) every text stays as it is written.
#pragma once

#include <functional>
#include <string>

// Marks a text that is kept for later (in a table, say) for the translation tools, and leaves it as it is. The same
// as Qt's own, for the modules that build without Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace platform {

// The text in the user's language: `context` names the module or window the text belongs to, `text` is the
// UTF-8 source text. Returns the source text itself when no translator is installed or it has no translation.
std::string Translate(const char* context, const char* text);

// Replaces the translator; an empty one brings back the source texts.
using Translator = std::function<std::string(const char* context, const char* text)>;
void SetTranslator(Translator translator);

} // namespace platform
