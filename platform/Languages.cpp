/*
 * Builds the language list from the rows of Languages.inc and answers lookups by number from it.
 * The include is expanded twice with different macros, once to count rows at compile time and once
 * to fill the list.
 */
#include "platform/Languages.h"

#include "platform/LangDispatcher.h"
#include "platform/LangTable.h"

namespace tovik {

namespace {
#define TOVIK_LANGUAGE(...) +1
// Each row expands to +1, so twelve rows give 12; a row added without raising kNumOfLanguages
// stops the build.
constexpr int kRows = 0
#include "platform/Languages.inc"
    ;
#undef TOVIK_LANGUAGE
static_assert(kRows == kNumOfLanguages, "one row per interface language");
} // namespace

const QList<TLanguage>& Languages()
{
    static const QList<TLanguage> languages = [] {
        QList<TLanguage> list;
#define TOVIK_LANGUAGE(number, name, code, suffix, help, wizard, update, locale, catalogs)                          \
    list.append(TLanguage{number, QString::fromUtf8(name), QStringLiteral(code), QStringLiteral(suffix),             \
                          QString::fromUtf8(help), QStringLiteral(wizard), QStringLiteral(update),                 \
                          QStringLiteral(locale), QString::fromLatin1(catalogs).split(u' ', Qt::SkipEmptyParts)});
#include "platform/Languages.inc"
#undef TOVIK_LANGUAGE
        return list;
    }();
    return languages;
}

const TLanguage* LanguageByNumber(int language)
{
    const QList<TLanguage>& all = Languages();
    // Goes by position, not by the number field: language 2 is at(1), so the rows must stand in
    // number order. The pointer stays valid because the list is static and constant.
    return language >= 1 && language <= all.size() ? &all.at(language - 1) : nullptr;
}

QStringList LanguageNames()
{
    QStringList names;
    for (const TLanguage& l : Languages())
        names.append(l.name);
    return names;
}

QString HelpFileOf(int language)
{
    const TLanguage* l = LanguageByNumber(language);
    return l ? l->helpFile : QString();
}

int ActiveLanguageOf(const TsiLangDispatcher* dispatcher)
{
    return dispatcher ? dispatcher->ActiveLanguage() : 1;
}

} // namespace tovik
