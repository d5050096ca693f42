/*
 * Sends texts through one replaceable function, kept in a function-local static so that it is
 * already built when another file's static initialisation calls in.
 */
#include "Translate.h"

namespace platform {

namespace {

Translator& CurrentTranslator()
{
    static Translator translator;
    return translator;
}

} // namespace

std::string Translate(const char* context, const char* text)
{
    const Translator& translator = CurrentTranslator();
    return translator ? translator(context, text) : std::string(text);
}

void SetTranslator(Translator translator)
{
    CurrentTranslator() = std::move(translator);
}

} // namespace platform
