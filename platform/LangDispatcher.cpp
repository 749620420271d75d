#include "platform/LangDispatcher.h"

#include "platform/LangTranslator.h"

namespace tovik {

TsiLangDispatcher::TsiLangDispatcher(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher"));
}

void TsiLangDispatcher::SetActiveLanguage(int language)
{
    if (language < 1 || language > NumOfLanguages() || language == active_)
        return;
    active_ = language;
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
