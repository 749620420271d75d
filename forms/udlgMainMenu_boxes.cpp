// The 24 puzzle boxes of the main window: six per level, 5,000 puzzles each.
// Every box runs the same two routines with the parameters of its level and
// position (forms/PuzzleSource.h).
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "platform/AdvComboBox.h"
#include "platform/Exceptions.h"
#include "platform/StatusBar.h"
#include "platform/StrList.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace tovik {

namespace {

using Handler = void (TdlgMainMenu::*)(QObject*);
using M = TdlgMainMenu;

// The boxes' own handlers, in box-code order.
#define TOVIK_PUZZLE_BOXES(X)                                                                                         \
    X(cbEasy1, 1) X(cbEasy2, 2) X(cbEasy3, 3) X(cbEasy4, 4) X(cbEasy5, 5) X(cbEasy6, 6)                               \
    X(cbMedium1, 7) X(cbMedium2, 8) X(cbMedium3, 9) X(cbMedium4, 10) X(cbMedium5, 11) X(cbMedium6, 12)                \
    X(cbHard1, 13) X(cbHard2, 14) X(cbHard3, 15) X(cbHard4, 16) X(cbHard5, 17) X(cbHard6, 18)                         \
    X(cbEvil1, 19) X(cbEvil2, 20) X(cbEvil3, 21) X(cbEvil4, 22) X(cbEvil5, 23) X(cbEvil6, 24)

struct BoxHandlers {
    Handler enter;
    Handler change;
};

#define TOVIK_HANDLER_ROW(Name, Code) {&M::Name##Enter, &M::Name##Change},
const BoxHandlers kHandlers[kPuzzleBoxes] = {TOVIK_PUZZLE_BOXES(TOVIK_HANDLER_ROW)};
#undef TOVIK_HANDLER_ROW

const BoxHandlers& HandlersOf(int boxCode)
{
    return kHandlers[boxCode - 1];
}

// Where a box sits in its level's group: two columns, three rows.
QPoint BoxPlace(int position)
{
    constexpr int kLeft[2] = {8, 104};
    constexpr int kTop[3] = {33, 74, 116};
    return {kLeft[(position - 1) % 2], kTop[(position - 1) / 2]};
}

// Within each level group the two bottom boxes come first.
constexpr int kTabOrderInGroup[kBoxesPerLevel] = {5, 6, 1, 2, 3, 4};

// Runs a box's handler from its own event. An error that escapes goes to the
// application's error report and the program goes on.
void RunBoxHandler(TdlgMainMenu* window, Handler handler, QObject* sender)
{
    RunReported([&] { (window->*handler)(sender); });
}

} // namespace

// ----------------------------------------------------------- the 48 handlers

#define TOVIK_BOX_HANDLERS(Name, Code)                                                                                \
    void TdlgMainMenu::Name##Enter(QObject*) { BoxEnter(Code); }                                                      \
    void TdlgMainMenu::Name##Change(QObject*) { BoxChange(Code); }
TOVIK_PUZZLE_BOXES(TOVIK_BOX_HANDLERS)
#undef TOVIK_BOX_HANDLERS
#undef TOVIK_PUZZLE_BOXES

void TdlgMainMenu::BoxEnter(int boxCode)
{
    FillBoxItems(cbBoxes_[boxCode], PuzzleBox(boxCode).BoxBase);
}

void TdlgMainMenu::BoxChange(int boxCode)
{
    SelectPuzzleFromBox(PuzzleBox(boxCode));
}

// ------------------------------------------------------------- construction

QGroupBox* TdlgMainMenu::LevelGroup(int level) const
{
    QGroupBox* const groups[kLevelCount] = {ui->gbEasy, ui->gbMedium, ui->gbHard, ui->gbEvil};
    return groups[level - 1];
}

void TdlgMainMenu::SetupPuzzleBoxes()
{
    for (int code = 1; code <= kPuzzleBoxes; ++code) {
        const TPuzzleBox p = PuzzleBox(code);
        auto* box = new TAdvComboBox(LevelGroup(p.PuzzleLevel));
        box->setObjectName(p.Name());
        box->setGeometry(QRect(BoxPlace(p.position), QSize(79, 21)));
        // The family stays out of the style sheet: the window's translation
        // table sets it per language.
        box->setStyleSheet(QStringLiteral(
            "tovik--TAdvComboBox { background: white; color: palette(window-text); border: 1px solid black;"
            " font-size: 11px; padding-left: 2px; }"
            "tovik--TAdvComboBox::drop-down { width: 17px; }"));
        box->setFont(QFont(QStringLiteral("Segoe UI")));
        box->addItem(QStringLiteral("[----]"));
        box->SetItemIndex(-1);
        box->Label()->setObjectName(p.Name() + QStringLiteral("Label"));
        box->Label()->setStyleSheet(QStringLiteral("QLabel { color: black; font-family: Tahoma; font-size: 11px; }"));
        QFont labelFont(QStringLiteral("Tahoma"));
        labelFont.setPixelSize(11);
        // Where Tahoma is stood in for by a wider face, its narrow cut keeps
        // the right column's ranges inside the group.
        labelFont.setStretch(QFont::SemiCondensed);
        box->Label()->setFont(labelFont);
        box->SetLabelCaption(QStringLiteral("%1 - %2 \u2193").arg(p.BoxBase + 1).arg(p.BoxBase + kEntriesPerBox));
        cbBoxes_[code] = box;
        const BoxHandlers h = HandlersOf(code);
        connect(box, &TAdvComboBox::OnEnter, this, [this, h, box] { RunBoxHandler(this, h.enter, box); });
        connect(box, &TAdvComboBox::OnChange, this, [this, h, box] { RunBoxHandler(this, h.change, box); });
    }
    // Tab order: level by level, boxes 5 and 6 first in each.
    QWidget* previous = nullptr;
    for (int level = 0; level < kLevelCount; ++level) {
        for (int n : kTabOrderInGroup) {
            QWidget* box = cbBoxes_[kBoxesPerLevel * level + n];
            if (previous)
                QWidget::setTabOrder(previous, box);
            previous = box;
        }
    }
}

TAdvComboBox* TdlgMainMenu::PuzzleBoxControl(int boxCode) const
{
    return boxCode >= 1 && boxCode <= kPuzzleBoxes ? cbBoxes_[boxCode] : nullptr;
}

void TdlgMainMenu::ResetPuzzleBoxes(TAdvComboBox* except)
{
    for (int code = 1; code <= kPuzzleBoxes; ++code)
        if (cbBoxes_[code] != except)
            cbBoxes_[code]->SetItemIndex(0);
}

void TdlgMainMenu::RestoreLastPuzzleBox()
{
    TAdvComboBox* box = PuzzleBoxControl(BoxCode());
    if (!box)
        return; // no box of that code: nothing is touched
    // The box's own handlers, as when the player enters it and chooses.
    const BoxHandlers& h = HandlersOf(BoxCode());
    (this->*h.enter)(this);
    box->SetItemIndex(BoxEntry());
    (this->*h.change)(this);
    box->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the lists

void TdlgMainMenu::FillBoxItems(TAdvComboBox* box, int BoxBase)
{
    // A filled list is left alone: the count alone tells.
    if (box->count() >= 2)
        return;
    for (int n = BoxBase + 1; n <= BoxBase + kEntriesPerBox; ++n)
        box->addItem(QString::number(n));
}

// ----------------------------------------------------------- choosing a box

void TdlgMainMenu::ShowSolvedStatus(const TPuzzleRecord& record)
{
    // No row of its own means no solved state, never another puzzle's.
    if (!record.found) {
        ui->lblSolved->setText(QString());
        ui->imgSolved->clear();
        return;
    }
    const QString time = QStringLiteral(" (") + record.time + QStringLiteral(")");
    switch (record.solvedBy) {
    case TSolvedBy::Player:
        ui->lblSolved->setText(Text(msgSolvedByPlayer) + time);
        ui->imgSolved->setPixmap(QPixmap(QStringLiteral(":/pictures/SOLVED.png")));
        break;
    case TSolvedBy::Computer:
        ui->lblSolved->setText(Text(msgSolvedByComputer) + time);
        ui->imgSolved->setPixmap(QPixmap(QStringLiteral(":/pictures/SOLVED.png")));
        break;
    case TSolvedBy::Nobody:
        ui->lblSolved->setText(Text(msgNotSolved));
        ui->imgSolved->setPixmap(QPixmap(QStringLiteral(":/pictures/NOTSOLVED.png")));
        break;
    }
}

QString TdlgMainMenu::LevelName(int level) const
{
    // The caption in the window's language is the level's points, a dash,
    // the name and a colon ("30 - Expert:"); whatever the points' digits.
    QString caption = LevelGroup(level)->title();
    const qsizetype dash = caption.indexOf(QStringLiteral(" - "));
    if (dash >= 0)
        caption.remove(0, dash + 3);
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

void TdlgMainMenu::ShowChosenPuzzle(const TPuzzleBox& p, int entry)
{
    if (entry == 0) {
        // "[----]", the empty board: no solved state, no number.
        ui->imgSolved->clear();
        ui->lblSolved->setText(QString());
        ui->JvStatusBar->SetPanelText(0, QString());
        return;
    }
    // Two blanks after the colon, as the status text has always read.
    ui->JvStatusBar->SetPanelText(0, QStringLiteral("Puzzle:  ") + LevelName(p.PuzzleLevel) + QStringLiteral(", ")
                                         + Text(msgNumber) + QStringLiteral(" ") + QString::number(p.BoxBase + entry));
}

void TdlgMainMenu::SelectPuzzleFromBox(const TPuzzleBox& p)
{
    play_->ChooseEntry(p, cbBoxes_[p.boxCode]->ItemIndex());
}

void TdlgMainMenu::BeginChoice(const TPuzzleBox& box)
{
    ui->lblUser->setText(QString());
    ResetPuzzleBoxes(cbBoxes_[box.boxCode]);
}

void TdlgMainMenu::ShowChoice(const TPuzzleBox& box, int entry, const TPuzzleRecord& record)
{
    ShowSolvedStatus(record);
    ShowChosenPuzzle(box, entry);
}

void TdlgMainMenu::ShowLoadFailure(TMsg message)
{
    ShowMessage(msgError, Text(message), TMessageBoxDlg::mtWarning, sndOooh);
}

} // namespace tovik
