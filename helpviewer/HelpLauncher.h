#pragma once
#include <QString>

namespace tovik::help {

// Starts the help viewer (tovik-help, beside the running executable) on the
// help file, detached: it runs on its own, waits for nothing and outlives the
// caller. A relative name is taken from the current folder. False when the
// viewer could not be started.
bool LaunchHelpViewer(const QString& helpFile);

// Where the viewer lies: beside the running executable.
QString HelpViewerPath();

} // namespace tovik::help
