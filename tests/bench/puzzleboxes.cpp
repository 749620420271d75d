// Costs of the puzzle boxes on databases of the shipped size: a choice until
// the board is ready (the first one after start too) and a box's first fill.
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "game/PuzzleTable.h"
#include "platform/AdvComboBox.h"
#include "platform/DbComponents.h"
#include "support/BenchData.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QGroupBox>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

struct Fixture : ShippedData {
    std::unique_ptr<TdlgMainMenu> window;
    Fixture()
        : ShippedData("[General]\r\nCB=0\r\nIndex=0\r\nActiveLang=3\r\n") // nothing restored
    {
        window = std::make_unique<TdlgMainMenu>();
        window->show();
        QApplication::processEvents();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The player picks entries of the first Easy box, one after another.
void BM_ChooseEntry(benchmark::State& state)
{
    TdlgMainMenu& w = *fixture().window;
    TAdvComboBox* box = w.PuzzleBoxControl(1);
    w.cbEasy1Enter(box);
    int k = 1;
    for (auto _ : state) {
        box->SetItemIndex(k);
        w.cbEasy1Change(box);
        k = k % 5000 + 1;
        benchmark::DoNotOptimize(w.Game().board(5, 5).Value);
    }
    if (w.PuzzleID() == 0 || !DialogService::shown().isEmpty())
        state.SkipWithError("the puzzle did not load");
}
BENCHMARK(BM_ChooseEntry)->Unit(benchmark::kMicrosecond);

// The first choice of a level after start: the databases just connected and
// the sets table just opened, as the start leaves them.
void BM_FirstChoiceAfterStart(benchmark::State& state)
{
    TdlgMainMenu& w = *fixture().window;
    TdlgDM& dm = *fixture().dm;
    TAdvComboBox* box = w.PuzzleBoxControl(24);
    w.cbEvil6Enter(box);
    int k = 1;
    for (auto _ : state) {
        state.PauseTiming();
        dm.ConnectionSets->Close();
        dm.ConnectionEvil->Close();
        dm.ConnectionSets->Open();
        dm.ConnectionEvil->Open();
        dm.tblSets->Open();
        box->SetItemIndex(k);
        k = (k + 7) % 5000 + 1;
        state.ResumeTiming();
        w.cbEvil6Change(box);
        benchmark::DoNotOptimize(w.Game().board(5, 5).Value);
    }
    if (w.PuzzleID() == 0 || !DialogService::shown().isEmpty())
        state.SkipWithError("the puzzle did not load");
}
BENCHMARK(BM_FirstChoiceAfterStart)->Unit(benchmark::kMicrosecond);

// A box's first focus: its 5,000 entries appended one by one.
void BM_FillBox(benchmark::State& state)
{
    TdlgMainMenu& w = *fixture().window;
    QWidget* group = w.findChild<QGroupBox*>(QStringLiteral("gbEasy"));
    for (auto _ : state) {
        state.PauseTiming();
        auto* box = new TAdvComboBox(group);
        box->addItem(QStringLiteral("[----]"));
        box->show();
        state.ResumeTiming();
        w.FillBoxItems(box, 10000);
        state.PauseTiming();
        delete box;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillBox)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TOVIK_MUTE", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().window.reset();
    fixture().dm.reset();
    return 0;
}
