#pragma once
#include "platform/LangTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// Wording checks of the table checker: each language keeps one word for one
// thing across the windows, the tips and the help, and the help names the
// game's commands and switches exactly as the game shows them.
namespace tovik::wording {

// Language 1..12 of a help folder named by its language code ("pt", "de",
// ... "tr", the folders of resources/help); 0 when the name is none of them.
int HelpFolderLanguage(const QString& folderPath);

// A word a language does not use where the game has another for it.
struct AvoidedTerm {
    int language;
    const char* pattern; // case-insensitive, matched from the start of a word
    const char* instead; // the game's word
};
const QList<AvoidedTerm>& AvoidedTerms();

// Texts of the table that use an avoided word of their language.
QStringList AvoidedTermsInTable(const tovik::LangTable& table);
// The same for every page of a help folder (its text, not its markup).
QStringList AvoidedTermsInHelp(const QString& folderPath, int language);

// Number groups a line may break inside ("9 × 9", "6 670 903" with plain
// blanks): no-break spaces keep them together. In the tables and the help.
QStringList BrokenNumbersInTable(const tovik::LangTable& table);
QStringList BrokenNumbersInHelp(const QString& folderPath, int language);

// Bold names in the help's pages that are no caption of the language: a
// bold text is a caption, or a menu path "Menu › Item" of captions, or a
// caption cited without its closing colon. "&" marks no letter here. Bold
// text with class="viewer" names a button of the help viewer, not of the game.
QStringList UncitedCaptionsInHelp(const QString& folderPath, int language, const QList<tovik::LangTable>& tables);

} // namespace tovik::wording
