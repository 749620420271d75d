/*
 * Switches the program between languages: the default locale, Qt's own texts and the bound
 * translators. SetActiveLanguage checks and stores the number, rebuilds the catalogs, applies the
 * language to the bound translators and last emits languageChanged. LoadQtCatalogs reads active_,
 * so the number must be stored before it runs. Translators are held through QPointer, so those
 * already destroyed read as null and are passed over.
 */
#include "platform/LangDispatcher.h"

#include "platform/LangTranslator.h"
#include "platform/Languages.h"
#include "platform/Log.h"
#include "platform/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tovik {

QLocale TsiLangDispatcher::Locale() const
{
    // active_ starts at 1 and changes only after the range check in SetActiveLanguage, so the
    // lookup is dereferenced without a test.
    return QLocale(LanguageByNumber(active_)->locale);
}

TsiLangDispatcher::TsiLangDispatcher(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher"));
    LoadQtCatalogs();
}

TsiLangDispatcher::~TsiLangDispatcher()
{
    QLocale::setDefault(QLocale::system());
}

void TsiLangDispatcher::LoadQtCatalogs()
{
    // The old catalogs go before new ones are installed, or words of the previous language could
    // still be found.
    for (QTranslator* t : std::as_const(qtCatalogs_))
        delete t; // uninstalls itself
    qtCatalogs_.clear();
    delete ownQtTexts_;
    ownQtTexts_ = nullptr;
    const TLanguage& language = *LanguageByNumber(active_);
    const QString& locale = language.locale;
    // Set before the check for an application object, so the locale follows the language even
    // without one; only installing translators needs it.
    QLocale::setDefault(QLocale(locale));
    if (!QCoreApplication::instance())
        return;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& name : language.qtCatalogs) {
        auto* t = new QTranslator(this);
        if (t->load(name, dir) && QCoreApplication::installTranslator(t)) {
            qtCatalogs_.append(t);
        } else {
            // Not shipped with this Qt: the game's own words stand in.
            qCInfo(lcPlatform) << "Qt catalog not installed:" << name << "in" << dir;
            delete t;
        }
    }
    // Ours last: asked before Qt's.
    auto* own = new OwnQtTexts(locale.left(2), this);
    if (!own->isEmpty() && QCoreApplication::installTranslator(own))
        ownQtTexts_ = own;
    else
        delete own;
}

QStringList TsiLangDispatcher::QtCatalogs() const
{
    QStringList files;
    for (const QTranslator* t : qtCatalogs_)
        files.append(t->filePath());
    return files;
}

void TsiLangDispatcher::SetActiveLanguage(int language)
{
    if (language < 1 || language > NumOfLanguages()) {
        qCWarning(lcPlatform) << "language" << language << "refused: not 1 to" << NumOfLanguages();
        return;
    }
    if (language == active_)
        return;
    active_ = language;
    LoadQtCatalogs();
    // A copy: a window may close while another one is being translated.
    const QList<QPointer<TsiLang>> bound = translators_;
    for (const QPointer<TsiLang>& t : bound)
        if (t)
            t->Apply(language);
    emit languageChanged(language);
}

QStringList TsiLangDispatcher::LangNames() const
{
    return LanguageNames();
}

QString TsiLangDispatcher::Language() const
{
    // Languages count from 1 and the list from 0: language 3 is at index 2.
    return LangNames().value(active_ - 1);
}

void TsiLangDispatcher::Bind(TsiLang* translator)
{
    if (!translator)
        return;
    // A second entry for the same translator would have it translate its window twice at each
    // switch.
    for (const QPointer<TsiLang>& t : translators_)
        if (t == translator)
            return;
    translators_.append(translator);
}

void TsiLangDispatcher::Unbind(TsiLang* translator)
{
    // Also sweeps out entries whose translator is already gone.
    translators_.removeIf([translator](const QPointer<TsiLang>& t) { return !t || t == translator; });
}

QList<TsiLang*> TsiLangDispatcher::Translators() const
{
    QList<TsiLang*> list;
    for (const QPointer<TsiLang>& t : translators_)
        if (t)
            list.append(t.data());
    return list;
}

} // namespace tovik
