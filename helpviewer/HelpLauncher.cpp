#include "HelpLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tovik::help {

QString HelpViewerPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tovik-help"));
}

bool LaunchHelpViewer(const QString& helpFile)
{
    // The file goes over as one argument, never through a shell.
    return QProcess::startDetached(HelpViewerPath(), {QFileInfo(helpFile).absoluteFilePath()});
}

} // namespace tovik::help
