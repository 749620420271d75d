#pragma once
// The main window as the entry routine knows it: made, shown, closed and
// destroyed. What it holds stays its own.
#include <QMainWindow>
#include <QString>

#include <memory>

namespace tovik {

// The main window with its component tree and settings applied; its
// destruction saves the settings and writes the data files back.
std::unique_ptr<QMainWindow> CreateMainWindow();

// The main window's notice that the records of a run that did not end could
// not be recovered and were kept aside under the file name keptAs.
void TellRecordsKeptAside(QMainWindow& window, const QString& keptAs);

} // namespace tovik
