// The report preview window: from Ctrl+P on the main window, and from the
// report's Preview call, to the first page drawn on the screen; a 100-page
// report produced with the thumbnail strip following, with the cost of each
// new page; and the memory the game holds with a huge sheet loaded through
// the Load button and zoomed in.
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "forms/uViewRel.h"
#include "platform/LangDispatcher.h"
#include "support/DbFixtures.h"
#include "support/TestSupport.h"
#include "platform/DrawGrid.h"
#include "platform/ActionList.h"
#include "report/PageFile.h"
#include "report/PagePreview.h"
#include "support/ReportFixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tovik;
using namespace tovik::test;

namespace {

// The preview window of the running Preview call.
TViewRel* OpenWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<TViewRel*>(w); v && v->isVisible())
            return v;
    return nullptr;
}

// The main window over a fresh data folder with its databases.
struct GameWindow {
    // Shows it; false (the benchmark skipped) when it could not be.
    bool Show(benchmark::State& state)
    {
        main.show();
        if (QTest::qWaitForWindowExposed(&main))
            return true;
        state.SkipWithError("the main window was not shown");
        return false;
    }
    struct Databases {
        Databases()
        {
            QDir().mkpath(WorkFolder());
            CreateAllDatabases(WorkFolder(), 3);
        }
    };
    // In this order: the folder, its databases, then the windows on them.
    TempDataFolder data;
    Databases databases;
    ScriptedDialogs dialogs;
    TdlgDM dm;
    TdlgMainMenu main;
};

void BM_CtrlPToFirstPageDrawn(benchmark::State& state)
{
    GameWindow game;
    if (!game.Show(state))
        return;
    TdlgMainMenu& main = game.main;
    for (auto _ : state) {
        QElapsedTimer clock;
        double ms = 0;
        QTimer::singleShot(0, [&] {
            TViewRel* w = OpenWindow();
            if (!w)
                return;
            QObject::connect(w->QRPreview, &TPagePreview::PageDrawn, w, [&, w] {
                if (ms == 0)
                    ms = clock.nsecsElapsed() / 1e6;
                QTimer::singleShot(0, w, [w] { w->close(); });
            });
        });
        QApplication::setActiveWindow(&main);
        clock.start();
        QTest::keyClick(&main, Qt::Key_P, Qt::ControlModifier);
        if (ms == 0) {
            state.SkipWithError("no page drawn");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_CtrlPToFirstPageDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PreviewToFirstPageDrawn(benchmark::State& state)
{
    RegisterPreviewClass<TQRSimplePreview>();
    for (auto _ : state) {
        PuzzleLikeReport fixture(9);
        QElapsedTimer clock;
        double ms = 0;
        QTimer::singleShot(0, [&] {
            TViewRel* w = OpenWindow();
            QObject::connect(w->QRPreview, &TPagePreview::PageDrawn, w, [&, w] {
                if (ms == 0)
                    ms = clock.nsecsElapsed() / 1e6;
                QTimer::singleShot(0, w, [w] { w->close(); });
            });
        });
        clock.start();
        fixture.report.Preview();
        state.SetIterationTime(ms / 1000.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_PreviewToFirstPageDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HundredPagesWithThumbnails(benchmark::State& state)
{
    RegisterPreviewClass<TQRSimplePreview>();
    double firstTen = 0, lastTen = 0;
    for (auto _ : state) {
        PuzzleLikeReport fixture(100 * kFixtureRowsPerPage);
        QList<qint64> at;
        QElapsedTimer clock;
        QTimer::singleShot(0, [&] {
            TViewRel* w = OpenWindow();
            // The strip scrolled to its end follows each new thumbnail.
            QObject::connect(w->QRPreview, &TPagePreview::PageAvailable, w, [&, w] {
                at.append(clock.nsecsElapsed());
                w->ThumbGrid->scrollToBottom();
                w->ThumbGrid->viewport()->repaint();
                if (fixture.report.QRPrinter()->Status() == PrinterStatus::Finished)
                    QTimer::singleShot(0, w, [w] { w->close(); });
            });
        });
        clock.start();
        fixture.report.Preview();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (at.size() != 100) {
            state.SkipWithError("not 100 pages");
            break;
        }
        firstTen += (at[10] - at[0]) / 10 / 1e6;
        lastTen += (at[99] - at[89]) / 10 / 1e6;
    }
    state.counters["ms_per_page_first_10"] = firstTen / state.iterations();
    state.counters["ms_per_page_last_10"] = lastTen / state.iterations();
}
BENCHMARK(BM_HundredPagesWithThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond);

// VmRSS or VmHWM of this process, in MB.
double StatusMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression(QLatin1String(field) + QStringLiteral(":\\s+(\\d+) kB"))
                       .match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1000.0 : -1;
}

// Ctrl+P on the main window; in the preview, Load a page file of one sheet
// of that size (mm), zoom in with the button to its limit (220 %), and
// scroll to the far corner. Reports what the process holds at the end.
void BM_HugeSheetZoomedIn(benchmark::State& state)
{
    GameWindow game;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.qrp"));
    ReportDocument doc = FixtureDocument(1);
    const QSizeF paper(state.range(0), state.range(1));
    doc.format.paper = paper;
    for (ReportPage& page : doc.pages)
        page.format.paper = paper;
    WriteBytes(path, EncodePageFile(doc));
    game.dialogs.setHandler([&](const DialogRequest&) {
        DialogResult d;
        d.button = DialogButton::Ok;
        d.text = path;
        return d;
    });
    if (!game.Show(state))
        return;
    TdlgMainMenu& main = game.main;
    int zoom = 0;
    for (auto _ : state) {
        QTimer::singleShot(0, [&] {
            TViewRel* w = OpenWindow();
            if (!w)
                return;
            w->ActionLoadReport->Execute();
            while (w->QRPreview->Zoom() != zoom) {
                zoom = w->QRPreview->Zoom();
                w->ActionMoreZoom->Execute();
                w->QRPreview->viewport()->repaint();
            }
            w->QRPreview->verticalScrollBar()->setValue(w->QRPreview->verticalScrollBar()->maximum());
            w->QRPreview->horizontalScrollBar()->setValue(w->QRPreview->horizontalScrollBar()->maximum());
            w->QRPreview->viewport()->repaint();
            QTimer::singleShot(0, w, [w] { w->close(); });
        });
        QApplication::setActiveWindow(&main);
        QTest::keyClick(&main, Qt::Key_P, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["zoom"] = zoom;
    state.counters["resident_MB"] = StatusMB("VmRSS");
    state.counters["peak_resident_MB"] = StatusMB("VmHWM");
}
// The 10 m sheet (refused by Load; the report's own page is zoomed), and A0.
BENCHMARK(BM_HugeSheetZoomedIn)->Args({10000, 10000})->Args({841, 1189})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
