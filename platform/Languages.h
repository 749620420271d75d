#pragma once
// The interface languages 1 Portuguese .. 12 Turkish and everything named
// after them, from one table (platform/Languages.inc).
#include <QString>
#include <QStringList>

namespace tovik {

class TsiLangDispatcher;

struct TLanguage {
    int number = 0;             // 1..12
    QString name;               // "PORTUGUÊS": language menu, table columns
    QString code;               // "pt": the help sources' folder
    QString documentSuffix;     // "PORTUGUESE": the built-in documents
    QString helpFile;           // "TovikSudoku-Portuguese.chm"
    QString wizardObject;       // "WebUpdateWizardPortugese"
    QString updateId;           // "PT": the update texts
    QString locale;             // "pt_PT": Qt's dialogs, the order of words
    QStringList qtCatalogs;     // Qt's own catalogs, in installing order
};

// The twelve languages in their order.
const QList<TLanguage>& Languages();

// Language 1..12; nullptr for any other number.
const TLanguage* LanguageByNumber(int language);

// The names of the twelve languages in their order.
QStringList LanguageNames();

// The help file of language 1..12; empty for any other number.
QString HelpFileOf(int language);

// The dispatcher's active language, or 1 (Portuguese) without one.
int ActiveLanguageOf(const TsiLangDispatcher* dispatcher);

} // namespace tovik
