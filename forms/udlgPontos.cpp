/*
 * Shows the rows of AScore, highest points first, beside a column of rank labels, and deletes them
 * all on request. Both grids read datasets that belong to dlgDM, so dlgDM has to exist before the
 * window is constructed. Showing the window opens those datasets and then fits the column widths
 * to the values read. Clearing asks first, deletes row by row inside one transaction and refreshes
 * the query that the score grid displays. While the window exists, a filter on the application
 * object swallows wheel events.
 */
#include "udlgPontos.h"
#include "ui_udlgPontos.h"

#include "udlgDM.h"

#include "forms/PontosMessages.h"

#include "platform/DbComponents.h"
#include "platform/DbGrid.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/MessageBoxDlg.h"
#include "platform/SecondaryWindow.h"
#include "platform/StatusBar.h"
#include "platform/StrList.h"
#include "platform/WaveList.h"

#include <QApplication>
#include <QIcon>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace tovik {

namespace {

// Together 236 px. FitPointsColumn shares this sum out anew at each opening, so widening one
// column narrows the other.
constexpr int kPointsWidth = 58;
constexpr int kNameWidth = 178;

} // namespace

TdlgPontos::TdlgPontos(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , ui(new Ui::TdlgPontos)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/ActionScore.png")));
    setStyleSheet(QStringLiteral("QWidget { font-family: Tahoma; font-size: 11px; }"
                                 "#dbGridPositions, #dbGridScore { background-color: #d6eff3; }"));
    dbGridPositions = ui->dbGridPositions;
    dbGridScore = ui->dbGridScore;
    sbClear = ui->sbClear;
    sbClose = ui->sbClose;
    JvStatusBar = ui->JvStatusBar;

    // Both grids: the same title and data rows, so the n-th rank label
    // stands level with the n-th score.
    for (TDbGrid* grid : {dbGridPositions, dbGridScore}) {
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->SetRowHeights(20, 17);
        grid->SetTitleFont(QStringLiteral("Tahoma"), 13);
    }
    dbGridPositions->SetOptions(TDbGrid::Titles | TDbGrid::RowLines | TDbGrid::RowSelect);
    dbGridPositions->SetDataSource(dlgDM->dsTblPositions);
    dbGridPositions->SetColumns({{QStringLiteral("positions"), QStringLiteral("Posição"), 50, true,
                                  Qt::AlignRight | Qt::AlignVCenter}});
    dbGridScore->SetOptions(TDbGrid::Titles | TDbGrid::ColLines | TDbGrid::RowLines | TDbGrid::RowSelect);
    dbGridScore->SetDataSource(dlgDM->dsQryScore);
    // The order counts: the hidden PK takes index 0, which makes the points column 1 and the names
    // column 2, the indices FitPointsColumn passes to setColumnWidth.
    dbGridScore->SetColumns({
        {QStringLiteral("PK"), QStringLiteral("PK"), 64, false},
        {QStringLiteral("APoints"), QStringLiteral("Pontos"), kPointsWidth, true, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("AName"), QStringLiteral("Jogador"), kNameWidth},
    });
    connect(dbGridPositions, &TDbGrid::OnCanEditCell, this, &TdlgPontos::dbGridPositionsCanEditCell);
    connect(dbGridScore, &TDbGrid::OnCanEditCell, this, &TdlgPontos::dbGridScoreCanEditCell);

    for (QToolButton* b : {sbClear, sbClose})
        MakeSpeedButton(b);
    connect(sbClear, &QToolButton::clicked, this, [this] { sbClearClick(sbClear); });
    connect(sbClose, &QToolButton::clicked, this, [this] { sbCloseClick(sbClose); });

    JvStatusBar->setFixedHeight(19);
    JvStatusBar->AddPanel(200);
    ApplicationEvents = new HintToStatus(this, JvStatusBar, 0);

    mgDlg = new TMessageBoxDlg(this);
    mgDlg->setObjectName(QStringLiteral("mgDlg"));
    mgDlg->Buttons = {DialogButton::Yes, DialogButton::No};
    mgDlg->DlgType = TMessageBoxDlg::mtConfirmation;
    mgDlg->WaveList = dlgDM->LMDWaveList;
    mgDlg->BoxWidth = 300;
    mgDlg->BoxHeight = 140;
    mgDlg->ButtonTitles = {QStringLiteral("Sim"), QStringLiteral("Não")};

    StrList = new TStrList(this);
    StrList->setObjectName(QStringLiteral("StrList"));
    StrList->SetItems({QStringLiteral("Tem a certeza que quer eliminar as pontuações?"),
                       QStringLiteral("Confirmação")});

    siLang = new TsiLang(this, QStringLiteral(":/translations/TdlgPontos.tsv"), dlgDM->siLangDispatcher);
    FormCreate(this);
}

TdlgPontos::~TdlgPontos()
{
    qApp->removeEventFilter(this);
    // Frees only the struct of pointers. The widgets themselves are children of the dialog and go
    // with it.
    delete ui;
}

void TdlgPontos::FormCreate(QObject*)
{
    qApp->installEventFilter(this);
}

void TdlgPontos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimized window
    // is restored. It does not read the scores again; a show asked for by the program does.
    if (!event->spontaneous())
        FormShow(this);
}

void TdlgPontos::FormShow(QObject*)
{
    const bool loaded = RunReported([this] {
        // The positions stay open for the rest of the run.
        dlgDM->tblPositions->Open();
        TDbQuery* q = dlgDM->qryScore;
        // Equal points list their names as people of the active language order them.
        if (q->Connection())
            q->Connection()->SetNameCollation(dlgDM->siLangDispatcher->Locale());
        // The query outlives this window, so it may still be open from an earlier showing. Closing
        // it makes the Open below read the rows afresh, in the order of the collation just set.
        q->Close();
        q->SetSQL(QStringLiteral("select * from AScore\norder by APoints DESC, AName ASC"));
        q->Open();
        // The button's state is set here only, once per showing; sbClearClick tests for an empty
        // list itself.
        sbClear->setEnabled(!q->IsEmpty());
        FitPointsColumn();
    });
    // Without its lists the window has nothing to show.
    if (!loaded)
        QTimer::singleShot(0, this, &QDialog::reject);
}

// The points column shows every stored value whole: a value wider than the
// column takes the room it needs from the names beside it (up to the 20
// characters of the lowest 64-bit number).
void TdlgPontos::FitPointsColumn()
{
    const TDbQuery* q = dlgDM->qryScore;
    // Without such a field the index is -1, the loop is skipped and the column keeps its 58 px.
    const int field = q->FieldNames().indexOf(QStringLiteral("APoints"));
    QString widest;
    for (int row = 0; field >= 0 && row < q->RecordCount(); ++row) {
        const QString text = q->Value(row, field).toString();
        // Length is compared in characters, not pixels; among equally long texts the first one
        // stays.
        if (text.size() > widest.size())
            widest = text;
    }
    const int both = kPointsWidth + kNameWidth;
    // The text gets 8 px of margin, and the result stays between 58 and 236 - 60 = 176, so the
    // names keep at least 60 px. A text 120 px wide gives 128 for the points and 108 for the
    // names; an empty list gives 58 and 178.
    const int points = std::clamp(dbGridScore->fontMetrics().horizontalAdvance(widest) + 8, kPointsWidth, both - 60);
    dbGridScore->setColumnWidth(1, points);
    dbGridScore->setColumnWidth(2, both - points);
}

void TdlgPontos::sbClearClick(QObject*)
{
    // After a deletion the button is still enabled, so a second click ends here without a
    // question.
    if (dlgDM->qryScore->IsEmpty())
        return;
    mgDlg->Buttons = {DialogButton::Yes, DialogButton::No};
    mgDlg->DlgType = TMessageBoxDlg::mtConfirmation;
    mgDlg->SetWaveIndex(sndUhOh);
    mgDlg->PlayWave = false;
    // No is the default: Enter on the fresh box deletes nothing.
    if (mgDlg->Execute(StrList->Fetch(pntConfirmation), StrList->Fetch(pntDeleteScores), 1) != DialogButton::Yes)
        return;
    // DeleteAllScores throws again after its rollback, and the error is reported from here.
    RunReported([this] { DeleteAllScores(); });
}

// All scores go in one transaction: a failure on any row keeps every row.
void TdlgPontos::DeleteAllScores()
{
    TDbQuery* q = dlgDM->qryScore;
    TDbConnection* db = q->Connection();
    db->StartTransaction();
    try {
        // The blocker lives only as long as the try block. On an error it is gone before the catch
        // block runs, so the query can signal again during the rollback.
        const QSignalBlocker quiet(q); // the grid follows once, at the end
        // The loop ends only because each Delete either takes a row out of the query or throws.
        while (!q->IsEmpty())
            q->Delete();
        db->Commit();
    } catch (...) {
        db->Rollback(); // the database and the grid show every row again
        throw;
    }
    // Reached only after a commit; a failure has already left through the throw.
    q->Refresh();
}

void TdlgPontos::sbCloseClick(QObject*)
{
    close();
}

void TdlgPontos::dbGridPositionsCanEditCell(QObject*, const QString&, bool* allowEdit)
{
    *allowEdit = false;
}

void TdlgPontos::dbGridScoreCanEditCell(QObject*, const QString&, bool* allowEdit)
{
    *allowEdit = false;
}

void TdlgPontos::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The bar is placed by hand along the bottom edge, at full width and its fixed height of 19,
    // so each resize has to move it.
    JvStatusBar->setGeometry(0, height() - JvStatusBar->height(), width(), JvStatusBar->height());
}

void TdlgPontos::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

bool TdlgPontos::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on qApp, so this holds for every widget of the program, not just this
    // window. Hiding a scroll bar does not by itself stop the wheel, and a grid scrolled alone
    // would part the ranks from their scores.
    if (event->type() == QEvent::Wheel)
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace tovik
