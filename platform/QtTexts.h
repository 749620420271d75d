#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTranslator>

namespace tovik {

// Qt's own words (standard buttons, the file dialog, the overwrite question)
// in one language, where Qt's catalogs have none or a wrong one: the table
// resources/qt/QtTexts.tsv. Installed after Qt's catalogs, so it is asked
// first; a text it does not hold falls through to them.
class OwnQtTexts : public QTranslator {
public:
    // language: the column of the table ("ro", "sv" ...).
    OwnQtTexts(const QString& language, QObject* parent = nullptr);

    bool isEmpty() const override { return texts_.isEmpty(); }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;

private:
    QHash<QByteArray, QString> texts_; // by "context\nsource"
};

} // namespace tovik
