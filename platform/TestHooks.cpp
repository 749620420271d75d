#include "platform/TestHooks.h"

#include "hooks/Hooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

namespace tovik::testhooks {

bool DialogLogActive()
{
    return !hooks::Read(hooks::Hook::DialogLog).isEmpty();
}

void Append(QJsonObject line)
{
    const QString path = hooks::Read(hooks::Hook::DialogLog);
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
    const int ms = hooks::Read(hooks::Hook::QuitAfterMs).toInt(&ok);
    return ok && ms >= 0 ? ms : -1;
}

bool TakeRestartOnExit()
{
    return hooks::Take(hooks::Hook::RestartOnExit) == QLatin1String("1");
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

QString UpdateURL()
{
    return hooks::Read(hooks::Hook::UpdateURL);
}

QByteArray UpdateKey()
{
    return QByteArray::fromBase64(hooks::Read(hooks::Hook::UpdateKey).toLatin1());
}

} // namespace tovik::testhooks
