#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace tovik::help {

// Starts the help viewer (tovik-help, beside the running executable) on the
// help file, detached: it runs on its own, waits for nothing and outlives the
// caller. A relative name is taken from the current folder. False when the
// viewer could not be started.
bool LaunchHelpViewer(const QString& helpFile);

// Where the viewer lies: beside the running executable.
QString HelpViewerPath();

// How the viewer is started: the program and its arguments, detached. Tests
// put a stand-in here to see what would be started without a window; an
// empty function restores the real start.
using ViewerStart = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetViewerStart(ViewerStart start);

} // namespace tovik::help
