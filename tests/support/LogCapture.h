/*
 * Diverts Qt's message handler into one static list while an object lives, then puts the former
 * handler back. The list is shared by all instances and outlasts them; each constructor empties
 * it, so a nested capture discards the outer one's lines.
 */
#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tovik::test {

// What Qt's logging lets through while it lives, as "category: text".
class LogCapture {
public:
    LogCapture()
        : previous_(qInstallMessageHandler(&LogCapture::handle))
    {
        lines().clear();
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        lines().append(QString::fromLatin1(context.category) + QStringLiteral(": ") + text);
    }
    QtMessageHandler previous_;
};

} // namespace tovik::test
