// Best scores and statistics on a sets database of the shipped size with
// every puzzle solved (the player and the computer in turn) and 10,000
// players: opening each window until it has painted, a level switch, and
// the chart's count without its busy notice.
#include "forms/udlgDM.h"
#include "forms/udlgPontos.h"
#include "forms/udlgStatistics.h"
#include "game/PuzzleTable.h"
#include "platform/ActionList.h"
#include "platform/DbComponents.h"
#include "platform/RadioGroup.h"
#include "files/DataFolder.h"
#include "support/DbFixtures.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPieSeries>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

// Table numbers run from 0 to 30,000 in each of the four levels, which makes 4 * 30,001 = 120,004
// puzzles.
constexpr int kPerLevel = 30001;
constexpr int kPlayers = 10000;

struct Fixture {
    // Members are destroyed in reverse order, so the data module is gone before the folder that
    // holds its database.
    TempDataFolder data;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TdlgDM> dm;
    Fixture()
    {
        const QString work = WorkFolder();
        QDir().mkpath(work);
        QStringList tables;
        for (int level = 1; level <= 4; ++level)
            for (int n = 0; n < kPerLevel; ++n)
                tables << QString::fromStdString(PuzzleTableName(level, n));
        QList<QPair<QString, int>> players;
        // 7919 shares no factor with 10,000, so each number from 0 to 9,999 occurs once but out of
        // order: i = 1 gives Player 7919, i = 2 gives Player 5838. Points are multiples of 10 up
        // to 49,990, and players i and i + 5,000 tie: 1 and 5,001 both have 370.
        for (int i = 0; i < kPlayers; ++i)
            players.append({QStringLiteral("Player %1").arg(i * 7919 % kPlayers), (i * 37) % 5000 * 10});
        CreateSetsDatabase(work + QStringLiteral("/AllSets.mdb"), tables, players);
        dialogs = std::make_unique<ScriptedDialogs>();
        dm = std::make_unique<TdlgDM>();
        QSqlQuery q(dm->ConnectionSets->Database());
        // Odd IDs go to the player and even ones to the computer: ID 7 gets isUser 1 and isPC 0,
        // ID 8 the reverse. This runs on the data module's own connection, so the module has to
        // exist first.
        q.exec(QStringLiteral("UPDATE ASets SET isUser = ID % 2, isPC = 1 - ID % 2, Atime = '00h 03m 12s 345ms'"));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// grab renders the widget into a pixmap before it returns, so the painting falls inside the
// measured time without waiting for the event loop.
template <class W>
void Painted(W& w)
{
    w.show();
    w.grab();
}

void BM_OpenBestScores(benchmark::State& state)
{
    // Called only for its effect: the first call builds the database and the data module, and here
    // that happens outside the timed loop.
    fixture();
    for (auto _ : state) {
        TdlgPontos w;
        Painted(w);
        benchmark::DoNotOptimize(w.sbClear->isEnabled());
    }
    state.counters["players"] = dlgDM->qryScore->RecordCount();
}
BENCHMARK(BM_OpenBestScores)->Unit(benchmark::kMillisecond);

// Every player on the same points, a third of the names accented: the whole
// order comes from the names' collation of the active language.
void BM_OpenBestScoresEqualPoints(benchmark::State& state)
{
    fixture();
    QSqlQuery q(dlgDM->ConnectionSets->Database());
    // The library may call this function several times while it looks for an iteration count.
    // Without the savepoint the accented prefix would pile up on the names, and later benchmarks
    // would see the changed scores.
    q.exec(QStringLiteral("SAVEPOINT equal"));
    q.exec(QStringLiteral("UPDATE AScore SET APoints = 100, AName = CASE WHEN PK % 3 = 0 THEN 'Ágata ' || AName"
                          " ELSE AName END"));
    for (auto _ : state) {
        TdlgPontos w;
        Painted(w);
        benchmark::DoNotOptimize(w.sbClear->isEnabled());
    }
    state.counters["players"] = dlgDM->qryScore->RecordCount();
    // The count above needs the query open, and the query is closed before the rows it read are
    // rolled back.
    dlgDM->qryScore->Close();
    q.exec(QStringLiteral("ROLLBACK TO equal"));
    // ROLLBACK TO undoes the changes but leaves the savepoint in place; RELEASE is what removes
    // it.
    q.exec(QStringLiteral("RELEASE equal"));
}
BENCHMARK(BM_OpenBestScoresEqualPoints)->Unit(benchmark::kMillisecond);

void BM_OpenStatistics(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        TdlgStatistics w;
        Painted(w);
        benchmark::DoNotOptimize(w.ActionChart->isEnabled());
    }
}
BENCHMARK(BM_OpenStatistics)->Unit(benchmark::kMillisecond);

// A click on the next level, until both lists have painted.
void BM_SwitchLevel(benchmark::State& state)
{
    fixture();
    TdlgStatistics w;
    Painted(w);
    int level = 0;
    for (auto _ : state) {
        w.rgLevel->Button(level)->click();
        w.grab();
        level = (level + 1) % 4;
    }
    // These are the rows of the last level clicked, both lists together, not a sum over the
    // levels.
    state.counters["rows"] = dlgDM->qrySetsUser->RecordCount() + dlgDM->qrySetsPC->RecordCount();
}
BENCHMARK(BM_SwitchLevel)->Unit(benchmark::kMillisecond);

void BM_ChartCount(benchmark::State& state)
{
    fixture();
    TdlgStatistics w;
    Painted(w);
    for (auto _ : state) {
        w.FillChart();
        state.PauseTiming();
        // Clearing is kept out of the time, and gives each FillChart the same cleared chart to
        // start from.
        w.ClearChart();
        state.ResumeTiming();
    }
    state.counters["solved"] = 4 * kPerLevel;
}
BENCHMARK(BM_ChartCount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture is static and outlives main, so the data module is destroyed here, while the
    // QApplication still exists.
    fixture().dm.reset();
    return 0;
}
