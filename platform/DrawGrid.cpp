/*
 * Provides a table view whose cells are painted by whoever handles its draw signal. A private
 * model supplies only the row and column counts, and a private delegate paints the background and
 * then emits the signal for each cell the view asks it to paint. Changes to the counts go through
 * the model's insert and remove notifications, which keep the view, its headers and the current
 * cell in step. A move of the current cell, by the user or through SetRow, arrives in
 * currentChanged, which emits the selection signal.
 */
#include "platform/DrawGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tovik {

// Rows and columns without data: the owner draws every cell.
class TDrawGrid::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Cells have no children, so a valid parent has to report zero rows, as Qt expects of a table
    // model.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols; }
    QVariant data(const QModelIndex&, int) const override { return {}; }

    // The range is announced before the count changes, as Qt requires. Going from 5 to 8 rows
    // inserts 5 to 7; going from 8 to 3 removes 3 to 7. An equal count notifies nobody.
    void setRows(int n)
    {
        if (n > rows) {
            beginInsertRows({}, rows, n - 1);
            rows = n;
            endInsertRows();
        } else if (n < rows) {
            beginRemoveRows({}, n, rows - 1);
            rows = n;
            endRemoveRows();
        }
    }
    void setCols(int n)
    {
        if (n > cols) {
            beginInsertColumns({}, cols, n - 1);
            cols = n;
            endInsertColumns();
        } else if (n < cols) {
            beginRemoveColumns({}, n, cols - 1);
            cols = n;
            endRemoveColumns();
        }
    }

    int rows = 5;
    int cols = 5;
};

class TDrawGrid::Painter : public QStyledItemDelegate {
public:
    // The grid is also the delegate's parent and deletes it, so the plain pointer stays valid for
    // the delegate's lifetime.
    explicit Painter(TDrawGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (grid_->DefaultDrawing) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            const QWidget* w = opt.widget;
            QStyle* style = w ? w->style() : QApplication::style();
            // Draws just the item panel, which includes the selection colour; text and focus frame
            // are left out.
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);
        }
        // Saving and restoring keeps a handler's pen, font or clip from carrying over into the
        // next cell.
        painter->save();
        painter->setClipRect(option.rect);
        emit grid_->OnDrawCell(painter, index.column(), index.row(), option.rect, option.state);
        painter->restore();
    }

private:
    TDrawGrid* grid_;
};

TDrawGrid::TDrawGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new Model(this))
{
    // Must come before the default sizes are set below, since setting column widths needs the
    // header to have its sections.
    setModel(model_);
    setItemDelegate(new Painter(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Without this the style's own minimum could override the small sizes that the setters allow
    // down to 1.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDefaultColWidth(64);
    SetDefaultRowHeight(24);
}

int TDrawGrid::RowCount() const { return model_->rows; }
void TDrawGrid::SetRowCount(int rows) { model_->setRows(std::max(1, rows)); }
int TDrawGrid::ColCount() const { return model_->cols; }
void TDrawGrid::SetColCount(int cols) { model_->setCols(std::max(1, cols)); }
int TDrawGrid::DefaultColWidth() const { return horizontalHeader()->defaultSectionSize(); }
int TDrawGrid::DefaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void TDrawGrid::SetDefaultColWidth(int width)
{
    width = std::max(1, width);
    horizontalHeader()->setDefaultSectionSize(width);
    // Also overwrites widths given to single columns earlier; columns added later take the
    // header's default.
    for (int c = 0; c < model_->cols; ++c)
        setColumnWidth(c, width);
}

void TDrawGrid::SetDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(std::max(1, height));
}

int TDrawGrid::Row() const
{
    const QModelIndex current = currentIndex();
    // 0 also stands for "no current cell", so callers cannot tell that from the first row.
    return current.isValid() ? current.row() : 0;
}

void TDrawGrid::SetRow(int row)
{
    // A row out of range is ignored, not clamped.
    if (row < 0 || row >= model_->rows)
        return;
    // Keeps the current column, so only the row moves; column 0 is used when there is no current
    // cell yet.
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = model_->index(row, col);
    setCurrentIndex(target);
    scrollTo(target);
}

void TDrawGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A change of column within the same row counts too; losing the current cell emits nothing.
    if (current.isValid() && (!previous.isValid() || current.row() != previous.row() ||
                              current.column() != previous.column())) {
        bool canSelect = true;
        emit OnSelectCell(current.column(), current.row(), &canSelect);
    }
}

} // namespace tovik
