#include "HelpLauncher.h"

#include "hooks/Hooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tovik::help {

namespace {
ViewerStart& viewerStart()
{
    static ViewerStart start;
    return start;
}
} // namespace

QString HelpViewerPath()
{
    // The test game starts the viewer that has the test hooks too.
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(hooks::Built() ? QStringLiteral("tovik-help-test") : QStringLiteral("tovik-help"));
}

void SetViewerStart(ViewerStart start)
{
    viewerStart() = std::move(start);
}

bool LaunchHelpViewer(const QString& helpFile)
{
    // The file goes over as one argument, never through a shell.
    const QStringList arguments{QFileInfo(helpFile).absoluteFilePath()};
    if (viewerStart())
        return viewerStart()(HelpViewerPath(), arguments);
    return QProcess::startDetached(HelpViewerPath(), arguments);
}

} // namespace tovik::help
