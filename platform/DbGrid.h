#pragma once
// A read-only data grid: the rows of a data source's dataset under a fixed
// list of columns, each bound to a field by name, with its title, width and
// alignment. Column i of the grid is column i of its list, shown or hidden,
// so a window's translation table reaches the titles as
// "grid.Columns[i].Title.Caption".
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTableView>

namespace tovik {

class TDataSource;
class TDbDataSet;

struct TDbGridColumn {
    QString FieldName;
    QString Title;
    int Width = 64;
    bool Visible = true;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment TitleAlignment = Qt::AlignCenter;
};

// The grid's model: one row per dataset row (none while the dataset is
// closed), the declared columns, nothing editable.
class TDbGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDbGridModel(QObject* parent = nullptr);

    void SetDataSet(TDbDataSet* ds);
    void SetColumns(const QList<TDbGridColumn>& columns);
    const QList<TDbGridColumn>& Columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // Column titles only (the translator sets them).
    bool setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void reload();

    QPointer<TDbDataSet> ds_;
    QList<TDbGridColumn> columns_;
    QList<int> fieldIndex_; // dataset column of each grid column, -1 when absent
    int rows_ = 0;
};

class TDbGrid : public QTableView {
    Q_OBJECT
public:
    enum Option {
        Titles = 1,
        Indicator = 2,  // a row-indicator column at the left
        ColLines = 4,
        RowLines = 8,
        RowSelect = 16,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit TDbGrid(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    void SetColumns(const QList<TDbGridColumn>& columns);
    void SetOptions(Options options);
    Options GridOptions() const { return options_; }
    void SetRowHeights(int titleRow, int dataRows);
    // The titles' font: the given size, or the largest smaller one at which
    // every shown title fits its column (our fonts run wider than the ones
    // the columns were drawn for).
    void SetTitleFont(const QString& family, int pixelSize);

    // The text a cell shows (for tests and screen readers alike).
    QString CellText(int row, int column) const;

signals:
    // Asked before a cell would start editing; editing goes on only when a
    // handler leaves allowEdit true (the model itself is read-only).
    void OnCanEditCell(QObject* grid, const QString& field, bool* allowEdit);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void fitTitles();

    TDbGridModel* model_;
    QString titleFamily_;
    int titlePixelSize_ = 0;
    Options options_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDbGrid::Options)

} // namespace tovik
