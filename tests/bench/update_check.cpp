// What the start-up update check costs the main window when the server is
// not there: refused (nothing listens), and, inside a network namespace of
// its own with no route out, no route and no name service; and what a
// silent server costs (the start-up limit). Run the namespace cases as root:
//   unshare -n sh -c 'ip link set lo up && build/bin/bench_update_check'
// Elsewhere they are skipped, so no packet ever leaves this machine.
#include "support/UpdateServer.h"
#include "update/WebUpdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>

#include <benchmark/benchmark.h>

using namespace tovik;
using namespace tovik::test;

namespace {

// True when this process sees no network but the loopback one.
bool isolated()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsLoopBack) && (i.flags() & QNetworkInterface::IsUp))
            return false;
    }
    return true;
}

// One start-up check, as the main window makes it: a fresh component.
bool check(const QUrl& url)
{
    TWebUpdate wu;
    wu.URL = url;
    wu.CurrentVersion = QStringLiteral("1.0.0.0");
    return wu.NewVersionAvailable(false);
}

void run(benchmark::State& state, const QUrl& url)
{
    // The first check of a process loads what the network needs; the
    // start-up check is always a first one.
    QElapsedTimer first;
    first.start();
    check(url);
    state.counters["first_ms"] = double(first.nsecsElapsed()) / 1e6;
    for (auto _ : state)
        benchmark::DoNotOptimize(check(url));
}

QUrl at(const QString& host, int port)
{
    return QUrl(QStringLiteral("http://%1:%2/wuTovikSudoku/TovikSudoku.INF").arg(host).arg(port));
}

void BM_CheckRefused(benchmark::State& state)
{
    run(state, at(QStringLiteral("127.0.0.1"), ClosedLoopbackPort()));
}
BENCHMARK(BM_CheckRefused)->Unit(benchmark::kMillisecond);

void BM_CheckNoRoute(benchmark::State& state)
{
    if (!isolated()) {
        state.SkipWithError("needs a network namespace without a route out");
        return;
    }
    run(state, at(QStringLiteral("192.0.2.1"), 80)); // a documentation address
}
BENCHMARK(BM_CheckNoRoute)->Unit(benchmark::kMillisecond);

void BM_CheckNoNameService(benchmark::State& state)
{
    if (!isolated()) {
        state.SkipWithError("needs a network namespace without a route out");
        return;
    }
    run(state, at(QStringLiteral("updates.tovik.invalid"), 80));
}
BENCHMARK(BM_CheckNoNameService)->Unit(benchmark::kMillisecond);

void BM_CheckSilentServer(benchmark::State& state)
{
    UpdateServer server;
    server.set(QStringLiteral("/wuTovikSudoku/TovikSudoku.INF"),
               UpdateServer::Route{200, {}, UpdateServer::Behaviour::Silent});
    for (auto _ : state)
        benchmark::DoNotOptimize(check(server.url()));
}
BENCHMARK(BM_CheckSilentServer)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
