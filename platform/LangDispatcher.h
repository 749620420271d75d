#pragma once
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/LangTable.h"

class QTranslator;

namespace tovik {

class TsiLang;

// The program-wide language: 1 Portuguese .. 12 Turkish. Every translated
// window's translator binds itself here and follows it.
class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* parent = nullptr);
    // Hands the default locale back to the system's.
    ~TsiLangDispatcher() override;

    int ActiveLanguage() const { return active_; }
    // Values outside 1..12 and the current one change nothing; any other
    // retranslates every bound window at once.
    void SetActiveLanguage(int language);
    int NumOfLanguages() const { return kNumOfLanguages; }
    QStringList LangNames() const;
    // The name of the active language, from LangNames.
    QString Language() const;
    // Where the active language is spoken: how its people order words.
    QLocale Locale() const;

    // Translators bind and unbind themselves; see TsiLang.
    void Bind(TsiLang* translator);
    void Unbind(TsiLang* translator);
    QList<TsiLang*> Translators() const;

    // Qt's own texts (file and input dialogs, standard buttons) follow the
    // active language wherever Qt ships a catalog for it: the files of the
    // catalogs in force, empty when Qt has none for the language. The game's
    // own words fill in where they lack (platform/QtTexts.h), and the
    // default QLocale is the language's.
    QStringList QtCatalogs() const;

signals:
    // After every bound window has been translated.
    void languageChanged(int language);

private:
    void LoadQtCatalogs();

    int active_ = 1;
    QList<QPointer<TsiLang>> translators_;
    QList<QTranslator*> qtCatalogs_;
    QTranslator* ownQtTexts_ = nullptr;
};

} // namespace tovik
