#include "program/uCreateMutex.h"

#include "platform/DialogService.h"
#include "platform/ExeInfo.h"
#include "platform/NamedMutex.h"
#include "platform/TestHooks.h"
#include "hooks/Hooks.h"

#include <QCoreApplication>
#include <QProcess>

#include <memory>

namespace tovik {

namespace {
std::unique_ptr<NamedMutex>& guard()
{
    static std::unique_ptr<NamedMutex> m;
    return m;
}
bool noticeShown = false;
} // namespace

void ShowGuardNotice()
{
    if (noticeShown)
        return;
    noticeShown = true;
    ShowPlainMessage(QStringLiteral("TovikSudoku"), QStringLiteral("TovikSudoku is running already!"));
}

void InitInstanceMutex()
{
    testhooks::Event("start");
    if (testhooks::TakeRestartOnExit())
        RestartOnExit = true;
    if (const QString version = hooks::Take(hooks::Hook::FileVersion); !version.isEmpty())
        TExeInfo::SetFileVersionForTesting(version);

    bool existed = false;
    guard() = NamedMutex::create(QStringLiteral("ANY UNIQUE NAME YOU WANT"), false, &existed);
    if (existed)
        ShowGuardNotice();
}

void FinalizeInstanceMutex()
{
    guard().reset();
    testhooks::Event("exit");
    if (RestartOnExit) {
        // No arguments; the new instance inherits the current directory.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
}

} // namespace tovik
