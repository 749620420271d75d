/*
 * Shows the rows of a dataset in a table view, with configurable columns, grid lines and titles
 * shrunk to fit. The model keeps only a row count and a map from grid columns to dataset fields;
 * cell values are read from the dataset whenever the view asks for them. A dataChanged signal from
 * the dataset resets the model and rebuilds both. The grid owns the model and a delegate that
 * paints the lines, and passes columns and data source on to the model.
 */
#include "platform/DbGrid.h"

#include "platform/DbComponents.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tovik {

// ---------------------------------------------------------------------- model

TDbGridModel::TDbGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TDbGridModel::SetDataSet(TDbDataSet* ds)
{
    // Without this the old dataset would go on resetting the model, and setting the same dataset
    // twice would connect it twice.
    if (ds_)
        disconnect(ds_, nullptr, this, nullptr);
    ds_ = ds;
    if (ds_)
        connect(ds_, &TDbDataSet::dataChanged, this, [this] {
            beginResetModel();
            reload();
            endResetModel();
        });
    // The reload sits between begin and end because it changes what rowCount and data report;
    // views must drop their old indexes around that.
    beginResetModel();
    reload();
    endResetModel();
}

void TDbGridModel::SetColumns(const QList<TDbGridColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    reload();
    endResetModel();
}

// Rebuilds fieldIndex_ parallel to columns_, matching names without case; the first match wins.
// With fields ID and AName, a column for "aname" gets 1 and one for "Total" gets -1, which data()
// shows as a blank cell. A missing or closed dataset gives no rows and -1 throughout.
void TDbGridModel::reload()
{
    const bool open = ds_ && ds_->Active();
    rows_ = open ? ds_->RecordCount() : 0;
    fieldIndex_.clear();
    const QStringList names = open ? ds_->FieldNames() : QStringList();
    for (const TDbGridColumn& c : std::as_const(columns_)) {
        int found = -1;
        for (int i = 0; i < names.size() && found < 0; ++i)
            if (names.at(i).compare(c.FieldName, Qt::CaseInsensitive) == 0)
                found = i;
        fieldIndex_.append(found);
    }
}

int TDbGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int TDbGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDbGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_.at(index.column()).Alignment);
    if (role != Qt::DisplayRole || !ds_)
        return {};
    const int field = fieldIndex_.value(index.column(), -1);
    return field < 0 ? QVariant() : ds_->Value(index.row(), field);
}

QVariant TDbGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    // An empty string replaces the row numbers the base class would show.
    if (o == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return columns_.at(section).Title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_.at(section).TitleAlignment);
    return {};
}

bool TDbGridModel::setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role)
{
    if (o != Qt::Horizontal || section < 0 || section >= columns_.size()
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    columns_[section].Title = value.toString();
    // The grid listens to this signal and fits the titles again, as a new title may be wider.
    emit headerDataChanged(o, section, section);
    return true;
}

Qt::ItemFlags TDbGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ----------------------------------------------------------------------- grid

namespace {

// Row and column lines drawn by the cells themselves, so a grid can have
// the one without the other.
class LinesDelegate : public QStyledItemDelegate {
public:
    LinesDelegate(TDbGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const TDbGrid::Options o = grid_->GridOptions();
        // The painter is shared by the cells, so the pen must not leak into the next one.
        painter->save();
        painter->setPen(QColor(0xc0, 0xc0, 0xc0));
        const QRect r = option.rect;
        if (o & TDbGrid::RowLines)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (o & TDbGrid::ColLines)
            painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }

private:
    TDbGrid* grid_;
};

} // namespace

TDbGrid::TDbGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new TDbGridModel(this))
{
    setModel(model_);
    setItemDelegate(new LinesDelegate(this));
    // The built-in grid draws lines in both directions at once, so LinesDelegate takes over.
    setShowGrid(false);
    setEditTriggers(AllEditTriggers); // every attempt asks OnCanEditCell
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
    SetOptions(Titles | ColLines | RowLines | Indicator);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &TDbGrid::fitTitles);
}

void TDbGrid::SetTitleFont(const QString& family, int pixelSize)
{
    titleFamily_ = family;
    titlePixelSize_ = pixelSize;
    fitTitles();
}

// Finds one size for all titles, stepping down from the requested one until each visible title
// plus 4 pixels fits its column. A title 50 pixels wide fails in a 50-pixel column; at 46 it fits.
// Size 8 is the floor and is used unmeasured, so titles may still be cut there.
void TDbGrid::fitTitles()
{
    if (titlePixelSize_ <= 0)
        return;
    QFont f(titleFamily_);
    int size = titlePixelSize_;
    for (; size > 8; --size) {
        f.setPixelSize(size);
        const QFontMetrics fm(f);
        bool fits = true;
        for (int i = 0; i < model_->Columns().size() && fits; ++i)
            if (!isColumnHidden(i))
                fits = fm.horizontalAdvance(model_->Columns().at(i).Title) + 4 <= columnWidth(i);
        if (fits)
            break;
    }
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView { font-family: \"%1\"; font-size: %2px; }"
                       "QHeaderView::section { font-weight: normal; padding: 0px 1px; }")
            .arg(titleFamily_)
            .arg(size));
}

void TDbGrid::SetDataSource(TDataSource* source)
{
    // The dataset is taken from the source now and the source is not kept, so it needs its dataset
    // before this call.
    model_->SetDataSet(source ? source->DataSet() : nullptr);
}

void TDbGrid::SetColumns(const QList<TDbGridColumn>& columns)
{
    // The model comes first, since widths and hiding apply only to existing columns; fitTitles
    // comes last because it measures those widths.
    model_->SetColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        setColumnHidden(i, !columns.at(i).Visible);
        setColumnWidth(i, columns.at(i).Width);
    }
    fitTitles();
}

void TDbGrid::SetOptions(Options options)
{
    options_ = options;
    horizontalHeader()->setVisible(options & Titles);
    verticalHeader()->setVisible(options & Indicator);
    verticalHeader()->setFixedWidth(12);
    setSelectionBehavior((options & RowSelect) ? SelectRows : SelectItems);
    setSelectionMode(SingleSelection);
    // The delegate reads the line options while painting, so a repaint makes a change visible.
    viewport()->update();
}

void TDbGrid::SetRowHeights(int titleRow, int dataRows)
{
    horizontalHeader()->setFixedHeight(titleRow);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(dataRows);
}

QString TDbGrid::CellText(int row, int column) const
{
    // A position outside the table gives an invalid index and so an empty string.
    return model_->data(model_->index(row, column)).toString();
}

bool TDbGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Plain event forwarding and mere cell changes go to the base class without asking.
    if (!index.isValid() || trigger == NoEditTriggers || trigger == CurrentChanged)
        return QTableView::edit(index, trigger, event);
    bool allowEdit = true;
    const int c = index.column();
    // The handler answers through a pointer to a local variable, so it must be connected directly,
    // not queued. With no handler the answer stays true.
    emit OnCanEditCell(this, c < model_->Columns().size() ? model_->Columns().at(c).FieldName : QString(),
                       &allowEdit);
    return allowEdit && QTableView::edit(index, trigger, event);
}

} // namespace tovik
