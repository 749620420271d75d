/*
 * Paints a fixed board of cells by filling the widget with the line colour and letting the owner
 * draw each cell over it through a signal. Mouse and arrow keys meet in MoveCurrent, which moves
 * the current cell and reports a click. CellRect and MouseToCell share the same column and row
 * pitch, so a change to one needs the other.
 */
#include "platform/AdvStringGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tovik {

namespace {
const QColor kLineColour(96, 96, 96);
}

TAdvStringGrid::TAdvStringGrid(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TAdvStringGrid::SetCurrent(int col, int row)
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return;
    if (col == col_ && row == row_)
        return;
    // The old cell is marked for repainting before the fields change, the new one after, so the
    // selection leaves one and appears in the other.
    update(CellRect(col_, row_));
    col_ = col;
    row_ = row;
    update(CellRect(col_, row_));
}

// Each column takes DefaultColWidth pixels: a grid line, then the cell. A last
// line closes the grid on the right and at the bottom.
QRect TAdvStringGrid::CellRect(int col, int row) const
{
    // Column 1 starts at 1 * 57 + 2 = 59 and is 57 - 2 = 55 pixels wide, up to 113; the next line
    // takes 114 and 115.
    const int w = DefaultColWidth() - GridLineWidth();
    const int h = DefaultRowHeight() - GridLineWidth();
    return QRect(col * DefaultColWidth() + GridLineWidth(), row * DefaultRowHeight() + GridLineWidth(), w, h);
}

bool TAdvStringGrid::MouseToCell(const QPoint& pos, int& col, int& row) const
{
    // Tested before dividing, because integer division rounds towards zero: -5 / 57 is 0 and would
    // hit the first column.
    if (pos.x() < 0 || pos.y() < 0)
        return false;
    // A line pixel counts for the cell after it: x = 57 gives column 1. The closing line at x =
    // 513 gives 9, which is no column.
    const int c = pos.x() / DefaultColWidth();
    const int r = pos.y() / DefaultRowHeight();
    if (c >= ColCount() || r >= RowCount())
        return false;
    col = c;
    row = r;
    return true;
}

void TAdvStringGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The grid lines: everything that is not a cell.
    p.fillRect(rect(), kLineColour);
    for (int c = 0; c < ColCount(); ++c) {
        for (int r = 0; r < RowCount(); ++r) {
            const QRect cellRect = CellRect(c, r);
            if (!event->region().intersects(cellRect))
                continue;
            TGridDrawState state;
            if (c == col_ && r == row_) {
                state |= TGridDrawStateFlag::gdSelected;
                if (hasFocus())
                    state |= TGridDrawStateFlag::gdFocused;
            }
            // Saving and clipping keep the owner's pen, font and strokes from reaching the lines
            // or the next cell.
            p.save();
            p.setClipRect(cellRect);
            canvas_ = &p;
            emit OnDrawCell(this, c, r, cellRect, state);
            canvas_ = nullptr;
            p.restore();
        }
    }
}

void TAdvStringGrid::MoveCurrent(int col, int row)
{
    SetCurrent(col, row);
    emit OnClick(this);
}

void TAdvStringGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    int c = 0;
    int r = 0;
    // Any button takes the focus, but only the left one moves the current cell. A press on the
    // cell already current still reports a click.
    if (event->button() == Qt::LeftButton && MouseToCell(event->position().toPoint(), c, r))
        MoveCurrent(c, r);
}

void TAdvStringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit OnMouseUp(this, event->button(), event->modifiers(), pos.x(), pos.y());
}

void TAdvStringGrid::keyPressEvent(QKeyEvent* event)
{
    int c = col_;
    int r = row_;
    switch (event->key()) {
    case Qt::Key_Left: c = qMax(0, c - 1); break;
    case Qt::Key_Right: c = qMin(ColCount() - 1, c + 1); break;
    case Qt::Key_Up: r = qMax(0, r - 1); break;
    case Qt::Key_Down: r = qMin(RowCount() - 1, r + 1); break;
    default: {
        const QString text = event->text();
        // Keys without text, and those held with Ctrl or Alt, are passed on.
        if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QWidget::keyPressEvent(event); // shortcuts stay with the window
            return;
        }
        // The handler gets a reference to this local copy, so what it writes there goes no
        // further.
        QChar key = text.at(0);
        emit OnKeyPress(this, key);
        return;
    }
    }
    // An arrow key at the border changes nothing and reports no click.
    if (c != col_ || r != row_)
        MoveCurrent(c, r);
}

} // namespace tovik
