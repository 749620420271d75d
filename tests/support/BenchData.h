#pragma once
// What the benchmarks of the data module and the puzzle boxes start from:
// the five databases of the shipped size in a fresh data folder, the dialogs
// answered and the data module connected to them.
#include "forms/udlgDM.h"
#include "support/TestSupport.h"

#include <QByteArray>

#include <memory>

namespace tovik::test {

struct ShippedData {
    // Puzzle tables per level, <Level>_00000 .. <Level>_30000, as shipped.
    static constexpr int kTablesPerLevel = 30001;

    // settings, when given, is the settings file the run finds.
    explicit ShippedData(const QByteArray& settings = {});

    TempDataFolder data;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TdlgDM> dm;
};

} // namespace tovik::test
