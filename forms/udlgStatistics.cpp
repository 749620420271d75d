#include "udlgStatistics.h"
#include "ui_udlgStatistics.h"

#include "udlgDM.h"
#include "udlgMSN.h"

#include "forms/StatisticsMessages.h"

#include "game/Board.h"
#include "game/SolveTime.h"
#include "platform/ActionList.h"
#include "platform/CountSubStrings.h"
#include "platform/DbComponents.h"
#include "platform/DbGrid.h"
#include "platform/Environment.h"
#include "platform/Label.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/RadioGroup.h"
#include "platform/SecondaryWindow.h"
#include "platform/StrList.h"

#include <QChart>
#include <QChartView>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollBar>
#include <QStyle>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <utility>

namespace tovik {

TdlgStatistics* dlgStatistics = nullptr;

namespace {

// The level words the puzzle names begin with, whatever the language.
const char* const kLevelWords[4] = {"Easy", "Medium", "Hard", "Evil"};

QString LevelQuery(int level, const char* solvedBy)
{
    return QStringLiteral("select * from ASets\nwhere PName like '%1%'\nand %2 = true\norder by ID ASC")
        .arg(QLatin1String(kLevelWords[level]), QLatin1String(solvedBy));
}

// The time column holds a whole stored time in the grid's font, and the
// name column the rest of the list beside the row indicator and the room of
// the vertical scroll bar, so that nothing hides when the list scrolls.
QList<TDbGridColumn> SolvedColumns(const TDbGrid* grid, const QFont& font)
{
    const int timeWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("00h 00m 00s 000ms")) + 6;
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    const int room = grid->width() - 2 * grid->frameWidth() - grid->verticalHeader()->width() - scrollBar;
    return {
        {QStringLiteral("ID"), QStringLiteral("ID"), 40, false},
        {QStringLiteral("PName"), QStringLiteral("Puzzle"), room - timeWidth},
        {QStringLiteral("ATable"), QStringLiteral("ATable"), 100, false},
        {QStringLiteral("isPC"), QStringLiteral("isPC"), 40, false},
        {QStringLiteral("isUser"), QStringLiteral("isUser"), 40, false},
        {QStringLiteral("Atime"), QStringLiteral("Tempo"), timeWidth},
    };
}

} // namespace

TdlgStatistics::TdlgStatistics(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , ui(new Ui::TdlgStatistics)
{
    dlgStatistics = this;
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/ActionStatistics.png")));
    setFixedSize(size());
    setStyleSheet(QStringLiteral(
        "QWidget { font-family: \"Segoe UI\"; font-size: 12px; }"
        "#lblNote { color: #800000; font-family: Tahoma; font-style: italic; }"
        "#lblTime { color: #0000ff; }"
        "#lblTotalUser, #lblTotalPC { color: black; }"));
    lblNote = ui->lblNote;
    rgLevel = ui->rgLevel;
    lblTime = ui->lblTime;
    lblTotalUser = ui->lblTotalUser;
    DBGridUser = ui->DBGridUser;
    lblTotalPC = ui->lblTotalPC;
    DBGridPC = ui->DBGridPC;
    sbChart = ui->sbChart;
    sbClose = ui->sbClose;
    Chart = ui->Chart;
    lblNote->SetCaption(QStringLiteral("O nome dos puzzles é mostrado em inglês."));

    rgLevel->SetColumns(2);
    rgLevel->SetItems({QStringLiteral("Fácil"), QStringLiteral("Médio"), QStringLiteral("Difícil"),
                       QStringLiteral("Extremo")});
    connect(rgLevel, &TRadioGroup::OnClick, this, &TdlgStatistics::rgLevelClick);

    const auto grids = {std::pair{DBGridUser, dlgDM->dsQrySetsUser}, std::pair{DBGridPC, dlgDM->dsQrySetsPC}};
    for (const auto& [grid, source] : grids) {
        grid->SetOptions(TDbGrid::Titles | TDbGrid::Indicator | TDbGrid::ColLines | TDbGrid::RowLines
                         | TDbGrid::RowSelect);
        // A narrow indicator leaves the name and the whole time their room.
        grid->verticalHeader()->setFixedWidth(10);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grid->SetRowHeights(19, 19);
        grid->SetDataSource(source);
        QFont cells(QStringLiteral("Segoe UI"));
        cells.setPixelSize(12);
        grid->SetColumns(SolvedColumns(grid, cells));
        grid->SetTitleFont(QStringLiteral("Segoe UI"), 12);
        // Read-only: no cell ever edits.
        connect(grid, &TDbGrid::OnCanEditCell, this, [](QObject*, const QString&, bool* allow) { *allow = false; });
    }

    ActionManager = new TActionManager(this);
    ActionClose = ActionManager->Add(QStringLiteral("ActionClose"));
    ActionClose->setText(QStringLiteral("Fechar"));
    connect(ActionClose, &TAction::OnExecute, this, &TdlgStatistics::ActionCloseExecute);
    ActionChart = ActionManager->Add(QStringLiteral("ActionChart"));
    ActionChart->setText(QStringLiteral("Gráfico geral"));
    ActionChart->setEnabled(false);
    connect(ActionChart, &TAction::OnExecute, this, &TdlgStatistics::ActionChartExecute);
    sbChart->setDefaultAction(ActionChart);
    sbClose->setDefaultAction(ActionClose);
    for (QToolButton* b : {sbChart, sbClose}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        MakeSpeedButton(b);
    }

    StrList = new TStrList(this);
    StrList->setObjectName(QStringLiteral("StrList"));
    StrList->SetItems({QStringLiteral("Fácil"), QStringLiteral("Médio"), QStringLiteral("Difícil"),
                       QStringLiteral("Extremo"), QStringLiteral("Solucionados pelo utilizador"),
                       QStringLiteral("Solucionados pelo computador"), QStringLiteral("Total de puzzles solucionados:"),
                       QStringLiteral("Tempo de resposta:")});

    // The pie: flat, no legend, one stored point of no value, colour or label.
    auto* chart = new QChart;
    chart->setObjectName(QStringLiteral("ChartArea"));
    chart->legend()->hide();
    chart->setBackgroundBrush(QColor(227, 231, 234));
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(16);
    chart->setTitleFont(titleFont);
    Series5 = new QPieSeries(chart);
    Series5->setObjectName(QStringLiteral("Series5"));
    Series5->setPieSize(0.62);
    chart->addSeries(Series5);
    // The view gives up the chart it made for itself without freeing it.
    QChart* initial = Chart->chart();
    Chart->setChart(chart);
    delete initial;
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setFrameShape(QFrame::NoFrame);
    Chart->setBackgroundBrush(QColor(227, 231, 234));
    AddPoint(0, QString(), Qt::transparent);
    SetChartTitle(QStringLiteral("[]"));

    siLang = new TsiLang(this, QStringLiteral(":/translations/TdlgStatistics.tsv"), dlgDM->siLangDispatcher);
}

TdlgStatistics::~TdlgStatistics()
{
    if (dlgStatistics == this)
        dlgStatistics = nullptr;
    delete ui;
}

void TdlgStatistics::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow(this);
}

void TdlgStatistics::FormShow(QObject*)
{
    lblTotalUser->SetCaption(QString());
    lblTotalPC->SetCaption(QString());
    lblTime->hide();
    rgLevel->SetItemIndex(-1);
    dlgDM->qryStatistics->Close();
    dlgDM->qrySetsUser->Close();
    dlgDM->qrySetsPC->Close();
    ActionChart->setEnabled(true);
}

void TdlgStatistics::rgLevelClick(QObject*)
{
    const bool done = RunReported([this] {
        const THourglass busy(THourglass::Now);
        initialtime = TickCount();
        ClearChart();
        const int level = rgLevel->ItemIndex();
        if (level < 0 || level > 3)
            return;
        TDbQuery* user = dlgDM->qrySetsUser;
        lblTotalUser->SetCaption(QString());
        user->Close();
        user->SetSQL(LevelQuery(level, "isUser"));
        user->Open();
        lblTotalUser->SetCaption(StrList->Fetch(stsSolvedByUser) + QStringLiteral(" = ") + QString::number(user->RecordCount()));
        TDbQuery* pc = dlgDM->qrySetsPC;
        lblTotalPC->SetCaption(QString());
        pc->Close();
        pc->SetSQL(LevelQuery(level, "isPC"));
        pc->Open();
        lblTotalPC->SetCaption(StrList->Fetch(stsSolvedByComputer) + QStringLiteral(" = ") + QString::number(pc->RecordCount()));
    });
    if (!done)
        return;
    elapsedtime = TickCount() - initialtime;
    lblTime->show();
    lblTime->SetCaption(ResponseTimeText());
}

void TdlgStatistics::ActionCloseExecute(QObject*)
{
    close();
}

// Every way of closing (the button, the close box) ends here; during a chart
// run the window stays until the run is over.
void TdlgStatistics::done(int result)
{
    if (chartRunning_) {
        closeAfterRun_ = result;
        return;
    }
    QDialog::done(result);
}

QString TdlgStatistics::ResponseTimeText() const
{
    return StrList->Fetch(stsResponseTime) + QChar('\r') + QString::fromStdString(SolveTimeText(elapsedtime));
}

QString TdlgStatistics::ChartTitle() const
{
    return Chart->chart()->title();
}

void TdlgStatistics::SetChartTitle(const QString& line)
{
    Chart->chart()->setTitle(line);
}

// A slice with its mark: the label and the value. A slice of no value
// draws nothing, its mark neither.
void TdlgStatistics::AddPoint(double value, const QString& label, const QColor& colour)
{
    auto* slice = new QPieSlice(label.isEmpty() ? QString() : label + QChar(' ') + QString::number(value), value);
    slice->setColor(colour);
    slice->setBorderColor(colour == Qt::transparent ? colour : QColor(Qt::white));
    slice->setLabelVisible(value > 0);
    slice->setLabelColor(Qt::black);
    slice->setLabelArmLengthFactor(0.12);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    slice->setLabelFont(f);
    Series5->append(slice);
}

void TdlgStatistics::ClearChart()
{
    if (Series5->count() < 2)
        return;
    for (int i = Series5->count() - 1; i >= 0; --i)
        Series5->remove(Series5->slices().at(i));
    dlgDM->qryStatistics->Close();
    SetChartTitle(QStringLiteral("[]"));
}

void TdlgStatistics::ActionChartExecute(QObject*)
{
    // One run at a time: the notice keeps the window answering, so the
    // button can be pressed again while it is up.
    if (chartRunning_)
        return;
    chartRunning_ = true;
    const std::shared_ptr<void> done(nullptr, [this](void*) {
        chartRunning_ = false;
        // A close asked for during the run ends the showing now.
        if (const std::optional<int> result = std::exchange(closeAfterRun_, std::nullopt))
            QDialog::done(*result);
    });

    ClearChart();
    dlgDM->qrySetsUser->Close();
    lblTotalUser->SetCaption(QString());
    dlgDM->qrySetsPC->Close();
    lblTotalPC->SetCaption(QString());
    rgLevel->SetItemIndex(-1);

    const bool drawn = RunReported([this] {
        const THourglass busy(THourglass::Now);
        initialtime = TickCount();
        ShowBusyNotice();

        FillChart();
        elapsedtime = TickCount() - initialtime;
        lblTime->show();
        lblTime->SetCaption(ResponseTimeText());
    });
    if (drawn)
        ActionChart->setEnabled(false);
}

// The count over all levels (no events are handled meanwhile) and the pie.
// The names of the solved puzzles come from the database as one text, a
// name a line: a level word holds no line break, so its occurrences there
// are the sum of its occurrences in each name, and a hundred thousand
// names are counted without reading them row by row.
void TdlgStatistics::FillChart()
{
    qint32 counters[4] = {0, 0, 0, 0};
    SetChartTitle(QStringLiteral("[]"));
    TDbQuery* q = dlgDM->qryStatistics;
    q->Close();
    q->SetSQL(QStringLiteral("select group_concat(PName, char(10)) as Names from ASets\n"
                             "where isPC = true or isUser = true"));
    q->Open();
    QString solved = q->FieldByName(QStringLiteral("Names")).AsString();
    for (int level = 0; level < 4; ++level)
        counters[level] += CountOccurences(QLatin1String(kLevelWords[level]), solved);
    const qint64 total = qint64(counters[0]) + counters[1] + counters[2] + counters[3];

    const QColor colours[4] = {QColor(0, 128, 0), QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 0, 0)};
    for (int level = 0; level < 4; ++level)
        AddPoint(counters[level], StrList->Fetch(kStatisticsLevelNames[level]), colours[level]);
    solved.clear();
    SetChartTitle(StrList->Fetch(stsTotalSolved) + QChar(' ') + QString::number(total));
}

void TdlgStatistics::ShowBusyNotice()
{
    // The notice belongs to this run: nothing else frees it, and the form
    // variable names it only while it is up (a run inside this one's wait
    // puts back what it found).
    const auto notice = std::make_unique<TdlgMSN>();
    TdlgMSN* const before = dlgMSN;
    dlgMSN = notice.get();
    const std::shared_ptr<void> freed(nullptr, [&notice, before](void*) {
        notice->close();
        dlgMSN = before;
    });
    // Out of sight below the screen's bottom edge, centred over the main window.
    QWidget* main = parentWidget() ? parentWidget()->window() : this;
    QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    const int H = screen->geometry().height();
    const int c = TdlgMSN::kClientHeight;
    const int rest = H - c - 4;
    const int start = H + c + 4;
    const int steps = start - rest + 1;
    const int left = main->frameGeometry().center().x() - notice->frameGeometry().width() / 2;
    int top = start;
    notice->move(left, top);
    const auto step = [&](int by, bool first) {
        top += by;
        notice->move(left, top);
        notice->show();
        if (first) // in front of the others once each way is enough
            notice->raise();
        notice->repaint();
        DelayWithMessages(ScaledMs(1));
    };
    for (int i = 0; i < steps; ++i)
        step(-1, i == 0);
    DelayWithMessages(ScaledMs(8000));
    for (int i = 0; i < steps; ++i)
        step(+1, i == 0);
}

void DelayWithMessages(std::uint32_t ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(std::min<std::uint32_t>(ms, INT_MAX)));
    loop.exec();
}

} // namespace tovik
