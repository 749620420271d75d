#pragma once
#include <QDialog>

class QToolButton;

namespace Ui {
class TdlgPontos;
}

namespace tovik {

class TDbGrid;
class TMessageBoxDlg;
class TStatusBar;
class TStrList;
class TsiLang;
class HintToStatus;

// The best scores: every player of AScore, highest points first, beside the
// rank labels of APositions, and the clearing of all scores. While the
// window exists the mouse wheel does nothing anywhere in the program.
class TdlgPontos : public QDialog {
    Q_OBJECT
public:
    explicit TdlgPontos(QWidget* parent = nullptr);
    ~TdlgPontos() override;

    TDbGrid* dbGridPositions = nullptr;
    TDbGrid* dbGridScore = nullptr;
    QToolButton* sbClear = nullptr;
    QToolButton* sbClose = nullptr;
    TStatusBar* JvStatusBar = nullptr;
    TMessageBoxDlg* mgDlg = nullptr;
    TStrList* StrList = nullptr;
    TsiLang* siLang = nullptr;
    HintToStatus* ApplicationEvents = nullptr;

public slots:
    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void sbClearClick(QObject* sender);
    void sbCloseClick(QObject* sender);
    void dbGridPositionsCanEditCell(QObject* grid, const QString& field, bool* allowEdit);
    void dbGridScoreCanEditCell(QObject* grid, const QString& field, bool* allowEdit);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // IgnoreMouseWheel: a wheel turn sent to the window itself is swallowed.
    void wheelEvent(QWheelEvent* event) override;
    // AppMessageFilter: the program-wide hook that drops every wheel turn.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DeleteAllScores();
    void FitPointsColumn();

    Ui::TdlgPontos* ui;
};

} // namespace tovik
