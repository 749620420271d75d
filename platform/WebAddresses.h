#pragma once
// The web and mail addresses the windows show and open; build settings
// (cmake/Settings.cmake).
#include <QString>

namespace tovik {

QString MakerWebAddress();
QString MakerMailAddress();
// The web site of the author of the solver.
QString SolverWebAddress();
// The web site the puzzles come from.
QString PuzzleSourceAddress();
// The encyclopedia article on Sudoku for language 1 Portuguese .. 12
// Turkish; empty for any other number.
QString ArticleAddress(int language);

// The host part of a web address ("www.example.org"); the text itself when
// it has none.
QString HostOf(const QString& address);

} // namespace tovik
