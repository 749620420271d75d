#include "platform/TestHooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

namespace tovik::testhooks {

bool DialogLogActive()
{
    return !qEnvironmentVariable("TOVIK_DIALOG_LOG").isEmpty();
}

void Append(QJsonObject line)
{
    const QString path = qEnvironmentVariable("TOVIK_DIALOG_LOG");
    if (path.isEmpty())
        return;
    line.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // One write per line: several processes may append at once.
    f.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

void Event(const char* event)
{
    Append(QJsonObject{{QStringLiteral("event"), QString::fromLatin1(event)}});
}

int QuitAfterMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariable("TOVIK_QUIT_AFTER_MS").toInt(&ok);
    return ok && ms >= 0 ? ms : -1;
}

bool TakeRestartOnExit()
{
    return TakeEnvironment("TOVIK_RESTART_ON_EXIT") == QLatin1String("1");
}

QString TakeEnvironment(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    qunsetenv(name);
    return value;
}

namespace {
QString& loggedAnswer()
{
    static QString answer;
    return answer;
}
} // namespace

void SetLoggedAnswer(const QString& button)
{
    loggedAnswer() = button;
}

QString LoggedAnswer()
{
    return loggedAnswer();
}

} // namespace tovik::testhooks
