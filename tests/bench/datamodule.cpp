// Costs of the data module on databases of the shipped size: connecting,
// opening the sets table, finding a puzzle's row and reading a puzzle table.
#include "forms/udlgDM.h"
#include "game/PuzzleTable.h"
#include "support/BenchData.h"
#include "support/TestSupport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

constexpr int kPerLevel = ShippedData::kTablesPerLevel;

ShippedData& fixture()
{
    static ShippedData f;
    return f;
}

void BM_ConnectAllFive(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        TdlgDM dm;
        benchmark::DoNotOptimize(dm.ConnectionMedium->Connected());
    }
    fixture().dm = std::make_unique<TdlgDM>();
}
BENCHMARK(BM_ConnectAllFive)->Unit(benchmark::kMillisecond);

void BM_OpenSetsTable(benchmark::State& state)
{
    TdlgDM& dm = *fixture().dm;
    for (auto _ : state) {
        dm.tblSets->Close();
        dm.tblSets->Open();
    }
    state.counters["rows"] = dm.tblSets->RecordCount();
}
BENCHMARK(BM_OpenSetsTable)->Unit(benchmark::kMillisecond);

// One box choice's database work: the ASets row by table name, then the
// puzzle's nine rows.
void BM_ChoosePuzzle(benchmark::State& state)
{
    TdlgDM& dm = *fixture().dm;
    dm.tblSets->Open();
    int n = 1;
    for (auto _ : state) {
        const QString name = QString::fromStdString(PuzzleTableName(1, n));
        n = n % (kPerLevel - 1) + 1;
        if (!dm.tblSets->Locate(QStringLiteral("ATable"), name))
            state.SkipWithError("row not found");
        dm.tblEasy->SetTableName(name);
        dm.tblEasy->Open();
        int sum = 0;
        for (; !dm.tblEasy->Eof(); dm.tblEasy->Next())
            for (int c = 0; c < 9; ++c)
                sum += dm.tblEasy->Fields(c).AsString().toInt();
        dm.tblEasy->Close();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ChoosePuzzle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().dm.reset();
    return 0;
}
