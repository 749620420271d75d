#include "platform/QtTexts.h"

#include <QFile>

namespace tovik {

namespace {

QByteArray Key(const QByteArray& context, const QByteArray& source) { return context + '\n' + source; }

QString Unescaped(QString cell) { return cell.replace(QLatin1String("\\n"), QLatin1String("\n")); }

} // namespace

OwnQtTexts::OwnQtTexts(const QString& language, QObject* parent)
    : QTranslator(parent)
{
    QFile file(QStringLiteral(":/qt/QtTexts.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    qsizetype column = -1;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.startsWith(u'#') || line.isEmpty())
            continue;
        const QStringList cells = line.split(u'\t');
        if (column < 0) { // the heading: context, source, the languages
            column = cells.indexOf(language);
            if (column < 2)
                return;
            continue;
        }
        if (const QString text = cells.value(column); !text.isEmpty())
            texts_.insert(Key(Unescaped(cells.value(0)).toUtf8(), Unescaped(cells.value(1)).toUtf8()),
                          Unescaped(text));
    }
}

QString OwnQtTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    return texts_.value(Key(QByteArray(context), QByteArray(sourceText)));
}

} // namespace tovik
