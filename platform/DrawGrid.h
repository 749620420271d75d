#pragma once
#include <QStyle>
#include <QTableView>

class QPainter;

namespace tovik {

// A grid whose cells its owner draws: a number of rows and columns of one
// default size, a current cell, and two events: a cell is to be drawn (after
// the grid has painted its background, the current row in the selection
// colour), and a cell becomes the current one. No headers; only the rows the
// view shows are drawn, so adding rows costs nothing until they scroll in.
class TDrawGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget* parent = nullptr);

    int RowCount() const;
    // The grid keeps at least one row.
    void SetRowCount(int rows);
    int ColCount() const;
    void SetColCount(int cols);
    int DefaultColWidth() const;
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);

    // The current row (from 0); setting it scrolls to it and raises
    // OnSelectCell.
    int Row() const;
    void SetRow(int row);

    // Paint the cell's background before OnDrawCell.
    bool DefaultDrawing = true;

signals:
    void OnDrawCell(QPainter* canvas, int col, int row, const QRect& rect, QStyle::State state);
    void OnSelectCell(int col, int row, bool* canSelect);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    class Model;
    class Painter;
    Model* model_;
};

} // namespace tovik
