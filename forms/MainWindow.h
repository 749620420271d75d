#pragma once
// The main window as the entry routine knows it: made, shown, closed and
// destroyed. What it holds stays its own.
#include <QMainWindow>

#include <memory>

namespace tovik {

// The main window with its component tree and settings applied; its
// destruction saves the settings and writes the data files back.
std::unique_ptr<QMainWindow> CreateMainWindow();

} // namespace tovik
