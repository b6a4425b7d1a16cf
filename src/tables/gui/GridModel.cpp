/*
 * Lets Qt views read and change a Grid without keeping a copy of its text. Reads go straight to
 * the grid; an edit is packed as a function and either handed to the recorder or run at once.
 * setData announces nothing itself: views hear of a change through the grid's signals, which the
 * constructor connects. The grid is held by a guarded pointer, so once it is destroyed the model
 * reports no rows and no columns.
 */
#include "tables/gui/GridModel.h"

namespace tarvex {

GridModel::GridModel(Grid& grid, QObject* parent)
    : QAbstractTableModel(parent)
    , grid_(&grid)
    , colors_(grid.columnCount())
{
    connect(&grid, &Grid::cellsChanged, this, &GridModel::gridCellsChanged);
    // A change of the row count becomes a full model reset, so selections and persistent indexes
    // do not survive it.
    connect(&grid, &Grid::rowCountAboutToChange, this, &GridModel::beginResetModel);
    connect(&grid, &Grid::rowCountChanged, this, &GridModel::endResetModel);
    // The last model row is rowCount() - 2: a grid of 5 rows has model rows 0 to 3. With the
    // header row alone there is no cell to announce.
    connect(&grid, &Grid::columnChanged, this, [this](int column) {
        if (grid_ && grid_->rowCount() > 1)
            emit dataChanged(index(0, column), index(grid_->rowCount() - 2, column));
    });
}

// Qt has separate signals for headers and cells, so a block is split. Grid rows 0 to 3 give a
// header signal and model rows 0 to 2; row 0 alone gives just the header signal.
void GridModel::gridCellsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (firstRow == 0)
        emit headerDataChanged(Qt::Horizontal, firstColumn, lastColumn);
    if (lastRow >= 1)
        emit dataChanged(index(std::max(firstRow, 1) - 1, firstColumn), index(lastRow - 1, lastColumn));
}

void GridModel::setColumnColor(int column, const QColor& color)
{
    if (column < 0 || column >= colors_.size())
        return;
    colors_[column] = color;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::BackgroundRole});
}

QColor GridModel::columnColor(int column) const
{
    return column >= 0 && column < colors_.size() ? colors_.at(column) : QColor();
}

void GridModel::setHeaderHints(const QStringList& hints)
{
    headerHints_ = hints;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !grid_ ? 0 : grid_->rowCount() - 1;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !grid_ ? 0 : grid_->columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!grid_ || !index.isValid())
        return {};
    const int row = gridRow(index);
    const int column = index.column();
    const bool box = grid_->isCheckBoxColumn(column);
    switch (role) {
    // The empty value keeps the stored text of a check box from being drawn beside it; EditRole
    // still returns that text.
    case Qt::DisplayRole:
        return box ? QVariant() : QVariant(grid_->text(row, column));
    case Qt::EditRole:
        return grid_->text(row, column);
    case Qt::CheckStateRole:
        return box ? QVariant(grid_->isChecked(row, column) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::BackgroundRole: {
        const QColor color = columnColor(column);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::TextAlignmentRole:
        if (column == 0)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (cellHint_) {
            const QString hint = cellHint_(row, column);
            if (!hint.isEmpty())
                return hint;
        }
        return {};
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!grid_ || !index.isValid())
        return false;
    const int row = gridRow(index);
    const int column = index.column();
    if (!grid_->isEditable(row, column))
        return false;
    // Row, column and value are captured by copy, so the function stays valid if a recorder keeps
    // it after this call.
    std::function<void()> edit;
    if (role == Qt::CheckStateRole && grid_->isCheckBoxColumn(column)) {
        const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
        edit = [this, row, column, checked] { grid_->setChecked(row, column, checked); };
    } else if (role == Qt::EditRole) {
        const QString text = value.toString();
        edit = [this, row, column, text] { grid_->setText(row, column, text); };
    } else {
        return false;
    }
    if (editRecorder_)
        editRecorder_(edit);
    else
        edit();
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!grid_)
        return {};
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return grid_->header(section);
    case Qt::ToolTipRole:
        if (section >= 0 && section < headerHints_.size() && !headerHints_.at(section).isEmpty())
            return headerHints_.at(section);
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!grid_ || !index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = gridRow(index);
    const int column = index.column();
    // A check box cell lacks ItemIsEditable, so Qt opens no editor on it and RuleTableView starts
    // none after a click.
    if (grid_->isEditable(row, column))
        f |= grid_->isCheckBoxColumn(column) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

} // namespace tarvex
