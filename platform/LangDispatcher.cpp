#include "platform/LangDispatcher.h"

#include "platform/LangTranslator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tovik {

namespace {

// Qt's catalogs per language, in the order they are installed: the last one
// is searched first. Qt has no qtbase catalog for European Portuguese or for
// Swedish; their older full catalogs still cover the file dialogs, and for
// Portuguese the Brazilian catalog fills in the standard buttons beneath.
// Romanian has none at all. The names of catalogs a later Qt may add stay
// listed, so they are taken up when they appear.
const char* const kQtCatalogs[12][3] = {
    {"qtbase_pt_BR", "qt_pt_PT", "qtbase_pt_PT"},
    {"qtbase_de"},
    {}, // Qt's own texts are English
    {"qtbase_es"},
    {"qtbase_fr"},
    {"qtbase_it"},
    {"qtbase_hu"},
    {"qtbase_pl"},
    {"qtbase_ro"},
    {"qtbase_fi"},
    {"qt_sv", "qtbase_sv"},
    {"qtbase_tr"},
};

const QLocale::Language kLocales[12] = {
    QLocale::Portuguese, QLocale::German,    QLocale::English,  QLocale::Spanish, QLocale::French,  QLocale::Italian,
    QLocale::Hungarian,  QLocale::Polish,    QLocale::Romanian, QLocale::Finnish, QLocale::Swedish, QLocale::Turkish,
};

} // namespace

QLocale TsiLangDispatcher::Locale() const
{
    return QLocale(kLocales[active_ - 1]);
}

TsiLangDispatcher::TsiLangDispatcher(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher"));
    LoadQtCatalogs();
}

void TsiLangDispatcher::LoadQtCatalogs()
{
    for (QTranslator* t : std::as_const(qtCatalogs_))
        delete t; // uninstalls itself
    qtCatalogs_.clear();
    if (!QCoreApplication::instance())
        return;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : kQtCatalogs[active_ - 1]) {
        if (!name)
            break;
        auto* t = new QTranslator(this);
        if (t->load(QString::fromLatin1(name), dir) && QCoreApplication::installTranslator(t))
            qtCatalogs_.append(t);
        else
            delete t;
    }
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
    if (language < 1 || language > NumOfLanguages() || language == active_)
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
    return {QStringLiteral("PORTUGUÊS"), QStringLiteral("DEUTSCH"), QStringLiteral("ENGLISH"),
            QStringLiteral("ESPAÑOL"), QStringLiteral("FRANÇAIS"), QStringLiteral("ITALIANO"),
            QStringLiteral("MAGYAR"), QStringLiteral("POLSKI"), QStringLiteral("ROMAN"),
            QStringLiteral("SUOMALAINEN"), QStringLiteral("SVENSK"), QStringLiteral("TÜRK")};
}

QString TsiLangDispatcher::Language() const
{
    return LangNames().value(active_ - 1);
}

void TsiLangDispatcher::Bind(TsiLang* translator)
{
    if (!translator)
        return;
    for (const QPointer<TsiLang>& t : translators_)
        if (t == translator)
            return;
    translators_.append(translator);
}

void TsiLangDispatcher::Unbind(TsiLang* translator)
{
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
