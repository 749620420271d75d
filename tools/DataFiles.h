#pragma once
// The clear files of the shipped data: level and sets databases, the level
// archives and the fresh-start settings.

#include "generator/FastSolver.h"

#include <QString>

#include <stdexcept>
#include <vector>

namespace tovik::mkdata {

class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Puzzle tables <Level>_00000 (an empty board) .. <Level>_<count>; the nine
// rows of each as digit texts, "0" for an empty cell.
void WriteLevelDatabase(const QString& path, int level, const std::vector<fast::Grid>& puzzles);

// ASets with one row per puzzle table of the four levels, AScore empty,
// APositions "1º" .. "99º", APrint nine empty rows.
void WriteSetsDatabase(const QString& path, int perLevel);

// The settings a first start finds.
void WriteSettings(const QString& path);

// A ZIP archive holding the one file under memberName.
void PackArchive(const QString& file, const QString& archive, const QString& memberName);

} // namespace tovik::mkdata
