// The report engine: producing a 100-page report on the event loop, each
// export of a one-page and of the 100-page report, and loading a 100-page
// page file.
#include "report/Exports.h"
#include "report/PageFile.h"
#include "support/ReportFixtures.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tovik;
using namespace tovik::test;

namespace {

// One folder serves all benchmarks here and is removed with its files at exit. It is shared, so
// each kind of work uses its own file name in it.
QTemporaryDir* Dir()
{
    static QTemporaryDir dir;
    return &dir;
}

// The first call builds both documents, whichever is asked for. The callers make that call ahead
// of their timed loops, so it never counts. Every argument other than 1 gives the 100-page
// document.
const ReportDocument& Fixture(int pages)
{
    static const ReportDocument one = FixtureDocument(9);
    static const ReportDocument hundred = FixtureDocument(100 * kFixtureRowsPerPage);
    return pages == 1 ? one : hundred;
}

void BM_Generate100PagesOnTheEventLoop(benchmark::State& state)
{
    RegisterPreviewClass<ClosingPreview>();
    for (auto _ : state) {
        // The report is built and destroyed inside the loop, so both count in the time along with
        // the pages.
        PuzzleLikeReport fixture(100 * kFixtureRowsPerPage);
        fixture.report.Preview();
        // Read once Preview has returned. A report cut short would otherwise pass for a fast one.
        if (fixture.report.QRPrinter()->PageCount() != 100)
            state.SkipWithError("wrong page count");
    }
}
BENCHMARK(BM_Generate100PagesOnTheEventLoop)->Unit(benchmark::kMillisecond);

// The export is a template argument, so one body times every format. All of them write to the same
// path, and each iteration writes there again.
template <void (*Export)(const ReportDocument&, const QString&)>
void BM_Export(benchmark::State& state)
{
    const ReportDocument& doc = Fixture(static_cast<int>(state.range(0)));
    const QString path = Dir()->filePath(QStringLiteral("bench.out"));
    for (auto _ : state)
        Export(doc, path);
}
// Name replaces the template expression in the results. Arg becomes state.range(0), the page count
// that picks the document in Fixture.
BENCHMARK(BM_Export<ExportPdf>)->Name("BM_ExportPdf")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<ExportXls>)->Name("BM_ExportXls")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<ExportHtml>)->Name("BM_ExportHtml")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<ExportText>)->Name("BM_ExportText")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<SavePageFile>)->Name("BM_SavePageFile")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PrintToPdfPrinter(benchmark::State& state)
{
    const ReportDocument& doc = Fixture(static_cast<int>(state.range(0)));
    const QString path = Dir()->filePath(QStringLiteral("print.pdf"));
    for (auto _ : state) {
        // A new printer for each iteration, so its setup is part of the measured time. The PDF
        // format sends the output to the file, and no real printer is needed.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        PrintDocument(doc, printer);
    }
}
BENCHMARK(BM_PrintToPdfPrinter)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LoadPageFile100(benchmark::State& state)
{
    const QString path = Dir()->filePath(QStringLiteral("hundred.qrp"));
    // The file is written once before the loop, which leaves only the loading in the time.
    SavePageFile(Fixture(100), path);
    for (auto _ : state) {
        ReportDocument doc = LoadPageFile(path);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_LoadPageFile100)->Unit(benchmark::kMillisecond);

void BM_SearchPages100(benchmark::State& state)
{
    const ReportDocument& doc = Fixture(100);
    for (auto _ : state) {
        QList<int> hits = SearchPages(doc, QStringLiteral("Nowhere"));
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_SearchPages100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // QApplication reads this variable when it is constructed, so it must be set before. A value
    // given by the caller is kept, which allows a run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
