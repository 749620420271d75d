#pragma once
#include <QFlags>
#include <QRect>
#include <QWidget>

class QPainter;

namespace tovik {

enum class TGridDrawStateFlag { gdSelected = 1, gdFocused = 2 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// The board grid: ColCount x RowCount cells painted entirely by the owner
// through OnDrawCell, one current cell chosen with the mouse or the arrow
// keys, typed characters handed to OnKeyPress. No editing, no scrolling.
class TAdvStringGrid : public QWidget {
    Q_OBJECT
public:
    explicit TAdvStringGrid(QWidget* parent = nullptr);

    int ColCount() const { return 9; }
    int RowCount() const { return 9; }
    int DefaultColWidth() const { return 57; }
    int DefaultRowHeight() const { return 57; }
    int GridLineWidth() const { return 2; }

    // The current cell, 0-based.
    int Col() const { return col_; }
    int Row() const { return row_; }
    // Moves the current cell from code; fires no click.
    void SetCurrent(int col, int row);

    // The cell's rectangle in grid coordinates (inside the grid lines).
    QRect CellRect(int col, int row) const;
    // The cell under a grid point, false when the point hits no cell.
    bool MouseToCell(const QPoint& pos, int& col, int& row) const;

    // The painter of the paint in progress (valid only inside OnDrawCell).
    QPainter* Canvas() const { return canvas_; }

signals:
    void OnClick(QObject* Sender);
    void OnDrawCell(QObject* Sender, int ACol, int ARow, const QRect& Rect, TGridDrawState State);
    void OnKeyPress(QObject* Sender, QChar& Key);
    void OnMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MoveCurrent(int col, int row);

    int col_ = 0;
    int row_ = 0;
    QPainter* canvas_ = nullptr;
};

} // namespace tovik
