#pragma once
#include <QDialog>

#include <cstdint>
#include <optional>

class QChartView;
class QPieSeries;
class QToolButton;

namespace Ui {
class TdlgStatistics;
}

namespace tovik {

class TAction;
class TActionManager;
class TDbGrid;
class TLabel;
class TRadioGroup;
class TStrList;
class TsiLang;

// The statistics: for the chosen level the puzzles solved by the player and
// by the computer, with their counts and the time the lookup took, and a pie
// of the solved puzzles of all levels drawn behind the busy notice.
class TdlgStatistics : public QDialog {
    Q_OBJECT
public:
    explicit TdlgStatistics(QWidget* parent = nullptr);
    ~TdlgStatistics() override;

    TLabel* lblNote = nullptr;
    TRadioGroup* rgLevel = nullptr;
    TLabel* lblTime = nullptr;
    TLabel* lblTotalUser = nullptr;
    TDbGrid* DBGridUser = nullptr;
    TLabel* lblTotalPC = nullptr;
    TDbGrid* DBGridPC = nullptr;
    QToolButton* sbChart = nullptr;
    QToolButton* sbClose = nullptr;
    TActionManager* ActionManager = nullptr;
    TAction* ActionClose = nullptr;
    TAction* ActionChart = nullptr;
    TStrList* StrList = nullptr;
    QChartView* Chart = nullptr;
    QPieSeries* Series5 = nullptr;
    TsiLang* siLang = nullptr;

    // Line 0 of the chart's title.
    QString ChartTitle() const;
    // Steps of the chart run after the notice: counts the solved puzzles of
    // every level and fills the pie and its title.
    void FillChart();
    // Whether a chart run is under way (its notice up).
    bool ChartRunning() const { return chartRunning_; }

public slots:
    void FormShow(QObject* sender);
    void rgLevelClick(QObject* sender);
    void ActionCloseExecute(QObject* sender);
    void ActionChartExecute(QObject* sender);
    void ClearChart();
    void ShowBusyNotice();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SetChartTitle(const QString& line);
    void AddPoint(double value, const QString& label, const QColor& colour);
    QString ResponseTimeText() const;

    Ui::TdlgStatistics* ui;
    std::uint32_t initialtime = 0;
    std::uint32_t elapsedtime = 0;
    bool chartRunning_ = false;
    std::optional<int> closeAfterRun_; // the result of a close asked for during a chart run
};

extern TdlgStatistics* dlgStatistics;

// Waits ms milliseconds in a local event loop: the program keeps answering,
// pending events are handled at least once (also for 0 ms), and the thread
// sleeps between them.
void DelayWithMessages(std::uint32_t ms);

} // namespace tovik
