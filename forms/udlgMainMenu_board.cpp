// The main window's board: drawing, move entry, the clock, the counters, the
// number pad and the three option switches.
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "platform/DialogService.h"
#include "platform/SoundService.h"
#include "platform/StrList.h"
#include "platform/Switch.h"
#include "platform/TwinkleLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QTimer>
#include <QToolButton>

#include <initializer_list>

namespace tovik {

namespace {

const QColor kEdgeBoxColour(248, 242, 218);
const QColor kPlainBoxColour(245, 245, 245);
const QColor kSelectedColour(166, 202, 240);
const QColor kGivenColour(255, 0, 0);
// Red marks a digit of the puzzle itself, blue one entered since; AdvStringGridDrawCell picks
// between them.
const QColor kPlacedColour(0, 0, 255);

// Font sizes of the drawing step, in points at 96 dots per inch, so the board
// looks the same on every screen.
constexpr int kDigitPixels = 17;     // 13 pt
// Points become pixels by 96/72: 13 pt gives 17.3, kept as 17, and 8 pt gives 10.7, kept as 11.
constexpr int kCandidatePixels = 11; // 8 pt

// The pad's digit pictures: a white digit on black, grey when disabled.
QIcon PadIcon(int digit)
{
    QIcon icon;
    // One icon holds both pictures, so a button switches between them by its enabled state without
    // further code here.
    for (const bool enabled : {true, false}) {
        QPixmap pm(17, 17);
        pm.fill(Qt::black);
        QPainter p(&pm);
        QFont f;
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(enabled ? QColor(Qt::white) : QColor(110, 110, 110));
        p.drawText(pm.rect(), Qt::AlignCenter, QString::number(digit));
        // The painter must let go of the pixmap before the icon takes its copy.
        p.end();
        icon.addPixmap(pm, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

} // namespace

// Prepares the board side of the window once. It has to run before RunClock, StopClock or
// ResetClock, because Timer1 is null until it is created here.
void TdlgMainMenu::SetupBoardView()
{
    game.listener = this;

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer); // a tick a second, not 5 % either way
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });

    TAdvStringGrid* grid = ui->AdvStringGrid;
    connect(grid, &TAdvStringGrid::OnClick, this, &TdlgMainMenu::AdvStringGridClick);
    connect(grid, &TAdvStringGrid::OnDrawCell, this, &TdlgMainMenu::AdvStringGridDrawCell);
    connect(grid, &TAdvStringGrid::OnKeyPress, this, &TdlgMainMenu::AdvStringGridKeyPress);
    connect(grid, &TAdvStringGrid::OnMouseUp, this, &TdlgMainMenu::AdvStringGridMouseUp);

    ui->pnlMain->setStyleSheet(QStringLiteral("QFrame#pnlMain { background-color: black; }"));
    ui->pnlMain->setAutoFillBackground(true);
    ui->pnlMain->hide();
    ui->pnlMain->raise();
    // The order of this array decides the picture, i + 1, while the digit entered comes from the
    // button's object name; the two must agree.
    QToolButton* const pad[9] = {ui->tb_1, ui->tb_2, ui->tb_3, ui->tb_4, ui->tb_5,
                                 ui->tb_6, ui->tb_7, ui->tb_8, ui->tb_9};
    for (int i = 0; i < 9; ++i) {
        QToolButton* b = pad[i];
        b->setIcon(PadIcon(i + 1));
        b->setIconSize(QSize(17, 17));
        b->setCursor(Qt::PointingHandCursor);
        // Without focus of their own, the pad buttons leave the keyboard focus where it was when
        // they are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QToolButton { border: 1px inset #404040; background: black; padding: 0; }"));
        connect(b, &QToolButton::clicked, this, [this, b] { tb_1Click(b); });
    }

    // Design states: hints and pad off, sounds on.
    ui->swtSounds->SetStateOn(true);
    // Connected after the sounds switch got its initial state, so that change reaches no handler;
    // the switch labels are written by SetSwitchLabels.
    connect(ui->swtSugest, &TSwitch::OnClick, this, [this] { CheckBoxClick(ui->swtSugest); });
    connect(ui->swtSugest, &TSwitch::OnOn, this, [this] { swtSugestOn(ui->swtSugest); });
    connect(ui->swtSugest, &TSwitch::OnOff, this, [this] { swtSugestOff(ui->swtSugest); });
    connect(ui->swtNumeric, &TSwitch::OnClick, this, [this] { swtNumericClick(ui->swtNumeric); });
    connect(ui->swtNumeric, &TSwitch::OnOn, this, [this] { swtNumericOn(ui->swtNumeric); });
    connect(ui->swtNumeric, &TSwitch::OnOff, this, [this] { swtNumericOff(ui->swtNumeric); });
    connect(ui->swtSounds, &TSwitch::OnOn, this, [this] { swtSoundsOn(ui->swtSounds); });
    connect(ui->swtSounds, &TSwitch::OnOff, this, [this] { swtSoundsOff(ui->swtSounds); });

    ui->lblFilled->SetColours(QColor(0, 100, 0), QColor(0, 128, 0));
    ui->lblFilled->SetTwinkleColor(Qt::black);
    ui->lblMissing->SetColours(QColor(80, 0, 0), QColor(128, 0, 0));
}

// The repaint flag governs the grid alone; both counters are rewritten on every call. With 30
// cells filled they show 30 and 51, and the filled label twinkles only at 81.
void TdlgMainMenu::PossiblesComputed(bool repaint)
{
    if (repaint)
        ui->AdvStringGrid->update();
    ui->lblFilled->SetCaption(Text(msgFilled) + QStringLiteral(" -> ") + QString::number(game.filledCount));
    ui->lblFilled->SetTwinkle(game.filledCount == 81);
    ui->lblMissing->SetCaption(Text(msgMissing) + QStringLiteral(" -> ") + QString::number(81 - game.filledCount));
}

// The grid counts cells from 0 and the game from 1, so the top left cell is stored as 1, 1. That
// leaves 0 free to mean that nothing has been clicked yet.
void TdlgMainMenu::AdvStringGridClick(QObject*)
{
    MCol = ui->AdvStringGrid->Col() + 1;
    MRow = ui->AdvStringGrid->Row() + 1;
}

void TdlgMainMenu::AdvStringGridDrawCell(QObject*, int ACol, int ARow, const QRect& Rect, TGridDrawState State)
{
    QPainter* canvas = ui->AdvStringGrid->Canvas();
    if (!canvas || ACol < 0 || ACol > 8 || ARow < 0 || ARow > 8)
        return;
    // True for the four boxes that share a side with the centre box. Column 4, row 1 gives true !=
    // false, so it is tinted; the centre (true, true) and the corners (false, false) stay plain.
    const bool edgeMiddle = (ACol / 3 == 1) != (ARow / 3 == 1);
    QColor background = edgeMiddle ? kEdgeBoxColour : kPlainBoxColour;
    if (State.testFlag(TGridDrawStateFlag::gdSelected))
        background = kSelectedColour;
    canvas->fillRect(Rect, background);

    const TRec& cell = game.board(ACol + 1, ARow + 1);
    QFont f = ui->AdvStringGrid->font();
    f.setBold(true);
    if (cell.Value > 0) {
        f.setPixelSize(kDigitPixels);
        canvas->setFont(f);
        // The starting position decides the colour: a cell that also has a value in origboard is a
        // given.
        canvas->setPen(game.origboard(ACol + 1, ARow + 1).Value > 0 ? kGivenColour : kPlacedColour);
        canvas->drawText(QRect(Rect.left() + 20, Rect.top() + 15, Rect.width(), Rect.height()),
                         Qt::AlignLeft | Qt::AlignTop, QString::number(cell.Value));
        return;
    }
    // Candidates are drawn only in empty cells and only while the hints switch is on, which is why
    // both hint handlers ask for a redraw.
    if (!ui->swtSugest->StateOn())
        return;
    QString list;
    for (int d = 1; d <= 9; ++d) {
        if (cell.possibles[d]) {
            if (!list.isEmpty())
                list += QLatin1Char(',');
            list += QString::number(d);
        }
    }
    if (list.isEmpty())
        return;
    f.setPixelSize(kCandidatePixels);
    canvas->setFont(f);
    canvas->setPen(Qt::black);
    const int width = Rect.width();
    // A list of n candidates takes 2n - 1 characters, so up to four fit on one line. Five make 9
    // characters and are split after the fourth comma: "1,2,3,4," above "5". All nine give 8 and 9
    // characters.
    if (list.size() > 8) {
        canvas->drawText(QRect(Rect.left() + 2, Rect.top() + 2, width, 16), Qt::AlignLeft | Qt::AlignTop, list.left(8));
        canvas->drawText(QRect(Rect.left() + 2, Rect.top() + 16, width, 16), Qt::AlignLeft | Qt::AlignTop, list.mid(8));
    } else {
        canvas->drawText(QRect(Rect.left() + 2, Rect.top() + 2, width, 16), Qt::AlignLeft | Qt::AlignTop, list);
    }
}

// Typed keys and pad clicks both pass through here. The target is the grid's current cell, not
// MCol and MRow, so it follows the selection when that moves without a click.
void TdlgMainMenu::AdvStringGridKeyPress(QObject*, QChar& Key)
{
    play_->TypeKey(ui->AdvStringGrid->Col() + 1, ui->AdvStringGrid->Row() + 1, Key);
}

void TdlgMainMenu::RefuseKey()
{
    if (ui->swtSounds->StateOn())
        SoundService::play(QString::fromLatin1(kSoundUHOH));
    else
        SoundService::beep();
}

// No is the default button, and any answer other than Yes counts as a refusal of the move.
bool TdlgMainMenu::ConfirmDeadEndMove()
{
    return ShowMessage(msgAttention, Text(msgDeadEndMove) + QStringLiteral("\r\r") + Text(msgApplyAnyway),
                       TMessageBoxDlg::mtConfirmation, sndDingDong, {DialogButton::Yes, DialogButton::No},
                       1 /* No */)
        == DialogButton::Yes;
}

// A value of 0 means the cell was emptied, and that text takes only column and row.
void TdlgMainMenu::ShowMove(int value, int C, int R)
{
    ui->lblUser->setText(value > 0 ? TMessageBoxDlg::FormatText(Text(msgUserPlaced), {value, C, R})
                                   : TMessageBoxDlg::FormatText(Text(msgUserRemoved), {C, R}));
}

void TdlgMainMenu::RedrawBoard() { ui->AdvStringGrid->update(); }

// The time is read from the game's stopwatch instead of counting ticks, so a late tick loses
// nothing. 3,725,000 ms is 3725 s and shows 01h 02m 05s; the hours return to 00 after 24.
void TdlgMainMenu::Timer1Timer(QObject*)
{
    const std::int64_t ms = game.sw.ElapsedMilliseconds();
    const std::int64_t seconds = ms / 1000;
    ui->lblTime->setText(QStringLiteral("%1h %2m %3s")
                             .arg((seconds / 3600) % 24, 2, 10, QLatin1Char('0'))
                             .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void TdlgMainMenu::RunClock()
{
    // Starting a running QTimer begins its interval anew, so repeated calls would keep pushing the
    // next tick back.
    if (!Timer1->isActive())
        Timer1->start();
}

// Only the display stops, with the last time left on the label; the game's stopwatch is not
// touched here.
void TdlgMainMenu::StopClock() { Timer1->stop(); }

void TdlgMainMenu::ResetClock()
{
    Timer1->stop();
    ui->lblTime->setText(QStringLiteral("00h 00m 00s"));
}

// Places the number pad over the current cell and decides whether it shows. mapTo needs pnlClient
// to be an ancestor of the grid.
void TdlgMainMenu::AdvStringGridMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    TAdvStringGrid* grid = ui->AdvStringGrid;
    // The pad's parent is the board panel: its top edge on the cell's, its
    // left edge one pixel left of the cell's.
    const QPoint corner = grid->mapTo(ui->pnlClient, grid->CellRect(grid->Col(), grid->Row()).topLeft());
    ui->pnlMain->move(corner.x() - 1, corner.y());
    // Tested before the board is read, since MCol and MRow are 0 until a first click; the && below
    // then skips the lookup.
    const bool onCell = MCol >= 1 && MCol <= 9 && MRow >= 1 && MRow <= 9;
    ui->pnlMain->setVisible(ui->swtNumeric->StateOn() && onCell && game.board(MCol, MRow).Value == 0);
    if (ui->pnlMain->isVisible())
        ui->pnlMain->raise();
}

// Shared by all nine pad buttons. The pad goes away once the key has been dealt with, whether it
// was accepted or refused.
void TdlgMainMenu::tb_1Click(QObject* Sender)
{
    NumberPadClick(Sender);
    ui->pnlMain->hide();
}

void TdlgMainMenu::NumberPadClick(QObject* Sender)
{
    if (!Sender)
        return;
    // The digit is the part after the first underscore: "tb_7" gives "7". Renaming a button
    // therefore changes what it enters, and a name without an underscore enters nothing.
    const QString digit = Sender->objectName().section(QLatin1Char('_'), 1, 1);
    if (digit.isEmpty())
        return;
    // The key handler takes its key by reference, so it needs a variable of its own.
    QChar key = digit.at(0);
    AdvStringGridKeyPress(ui->AdvStringGrid, key);
}

void TdlgMainMenu::RoundPanel(QWidget* panel)
{
    if (!panel)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(panel->rect()), 3.5, 3.5);
    // The mask is cut from the panel's present size and does not follow a resize; call this again
    // after one. Outside the mask the panel neither paints nor takes the mouse.
    panel->setMask(QRegion(path.toFillPolygon().toPolygon()));
    panel->update();
}

// Recomputes the candidates on a click of the hints switch, so that the lists drawn match the
// board.
void TdlgMainMenu::CheckBoxClick(QObject*) { game.UpdatePossibles(game.board); }

// Shows or hides the pad at once; its position is left to AdvStringGridMouseUp.
void TdlgMainMenu::swtNumericClick(QObject*) { ui->pnlMain->setVisible(ui->swtNumeric->StateOn()); }

// The board is redrawn too: a space-bar toggle fires no click, and the
// candidate lists must still follow the switch at once.
void TdlgMainMenu::swtSugestOn(QObject*)
{
    ui->lblSugest->setText(Text(msgSwitchOn));
    ui->AdvStringGrid->update();
}
// The redraw here wipes the lists already on screen, as the drawing step now finds the switch off.
void TdlgMainMenu::swtSugestOff(QObject*)
{
    ui->lblSugest->setText(Text(msgSwitchOff));
    ui->AdvStringGrid->update();
}
// These two change the label only; AdvStringGridMouseUp asks the switch itself whether the pad may
// show.
void TdlgMainMenu::swtNumericOn(QObject*) { ui->lblNumeric->setText(Text(msgSwitchOn)); }
void TdlgMainMenu::swtNumericOff(QObject*) { ui->lblNumeric->setText(Text(msgSwitchOff)); }
// No sound setting is stored here either: RefuseKey reads the switch at the moment a sound is due.
void TdlgMainMenu::swtSoundsOn(QObject*) { ui->lblSounds->setText(Text(msgSwitchOn)); }
void TdlgMainMenu::swtSoundsOff(QObject*) { ui->lblSounds->setText(Text(msgSwitchOff)); }

} // namespace tovik
