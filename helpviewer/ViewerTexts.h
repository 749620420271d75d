#pragma once
#include <QString>

namespace tovik::help {

// The viewer's own words, in the language of the help file shown (English
// for a language it does not know). The messages take the file as %1; the
// reasons a file is damaged are appended to "damaged" as its %2.
struct ViewerTexts {
    QString back;
    QString forward;
    QString contents;
    QString index;
    QString keyword; // the index's search field, before anything is typed
    QString missingPage;
    QString ok;
    QString fileMissing;
    QString fileNotRegular;
    QString fileUnreadable; // %2 the system's reason
    QString damaged;
    QString systemUnreadable;
    QString systemCutShort;
    QString contentsUnreadable;
    QString contentsTooDeep; // %1 the number of levels
    QString indexUnreadable;
    QString startPageUnreadable; // %1 the page
};
ViewerTexts TextsFor(quint32 languageId);

// The Windows language id of a help file by its name, as the game names its
// help files ("TovikSudoku-Deutsch.chm" 0x407); 0 for another name.
quint32 LanguageOfFileName(const QString& path);

} // namespace tovik::help
