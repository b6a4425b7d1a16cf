/*
 * Keeps cell texts and locks in one row-major vector and reports what changes in them. Apart from
 * resizing, changes go through setText() and setLocked(), which ignore equal values, hand the old
 * state to the recorder, store the new one and then call touched(). Outside a Batch touched()
 * signals at once; inside one it widens a pending rectangle, which the outermost Batch sends when
 * it ends.
 */
#include "tables/Grid.h"

#include "common/text.h"
#include "tables/GridRecorder.h"

#include <algorithm>

namespace tarvex {

Grid::Grid(int rows, int columns, QObject* parent)
    : QObject(parent)
    , rows_(std::max(rows, 1))
    , columns_(std::max(columns, 1))
    , cells_(qsizetype(rows_) * columns_)
    , columnInfo_(columns_)
{
    // Both sizes are at least 1, so column 0 exists here. setColumnKind() refuses column 0, which
    // keeps it ReadOnly for good.
    columnInfo_[0].kind = ColumnKind::ReadOnly;
}

void Grid::setRowCount(int rows)
{
    rows = std::max(rows, 1);
    if (rows == rows_)
        return;
    // Sent while the old row count and cells still stand, so receivers can let go of them before
    // the resize.
    emit rowCountAboutToChange();
    // Row-major cells: the rows that stay keep their place.
    cells_.resize(qsizetype(rows) * columns_);
    rows_ = rows;
    // A Batch may be open with changes pending for rows that are now gone. With rows 5 to 9
    // pending, shrinking to 7 rows leaves 5 to 6, and shrinking to 5 rows drops the rectangle, so
    // the later signal names no missing row.
    if (dirty_ && dirtyTop_ >= rows_)
        dirty_ = false;
    dirtyBottom_ = std::min(dirtyBottom_, rows_ - 1);
    emit rowCountChanged();
}

bool Grid::contains(int row, int column) const
{
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
}

Grid::Cell* Grid::cell(int row, int column)
{
    // The row is widened before multiplying, so the index is not computed in int. The pointer is
    // good only until cells_ is resized.
    return contains(row, column) ? &cells_[qsizetype(row) * columns_ + column] : nullptr;
}

const Grid::Cell* Grid::cell(int row, int column) const
{
    return contains(row, column) ? &cells_[qsizetype(row) * columns_ + column] : nullptr;
}

void Grid::touched(int row, int column)
{
    if (batchDepth_ == 0) {
        emit cellsChanged(row, column, row, column);
        return;
    }
    // The first change sets all four edges, so what an earlier rectangle left in them does not
    // matter.
    if (!dirty_) {
        dirty_ = true;
        dirtyTop_ = dirtyBottom_ = row;
        dirtyLeft_ = dirtyRight_ = column;
        return;
    }
    // One rectangle covers all changes, untouched cells between them included: (2,3) and (5,1)
    // give rows 2 to 5 and columns 1 to 3.
    dirtyTop_ = std::min(dirtyTop_, row);
    dirtyBottom_ = std::max(dirtyBottom_, row);
    dirtyLeft_ = std::min(dirtyLeft_, column);
    dirtyRight_ = std::max(dirtyRight_, column);
}

QString Grid::text(int row, int column) const
{
    const Cell* c = cell(row, column);
    return c ? c->text : QString();
}

void Grid::setText(int row, int column, const QString& text)
{
    Cell* c = cell(row, column);
    // Writing the same text again leaves no trace: nothing is recorded and no signal goes out.
    // Locks are not looked at here; callers that act for the user ask isEditable() first.
    if (!c || c->text == text)
        return;
    // Must come before the assignment, because the recorder is given the cell's text and lock as
    // they were.
    if (recorder_)
        recorder_->cellAboutToChange(*this, row, column, c->text, c->locked);
    c->text = text;
    touched(row, column);
}

bool Grid::isChecked(int row, int column) const
{
    return isTickedText(text(row, column));
}

void Grid::setChecked(int row, int column, bool checked)
{
    setText(row, column, checked ? QStringLiteral("Y") : QStringLiteral("N"));
}

bool Grid::isLocked(int row, int column) const
{
    const Cell* c = cell(row, column);
    return c && c->locked;
}

void Grid::setLocked(int row, int column, bool locked)
{
    Cell* c = cell(row, column);
    if (!c || c->locked == locked)
        return;
    // The text goes along although only the lock changes, as the recorder notes the cell's whole
    // state.
    if (recorder_)
        recorder_->cellAboutToChange(*this, row, column, c->text, c->locked);
    c->locked = locked;
    touched(row, column);
}

void Grid::setRowLocked(int row, bool locked)
{
    Batch batch(*this);
    for (int c = 0; c < columns_; ++c)
        setLocked(row, c, locked);
}

void Grid::unlockAll()
{
    // setRowLocked() opens a Batch for each row; this outer one keeps the depth above zero, so the
    // whole grid still gives one signal.
    Batch batch(*this);
    for (int r = 0; r < rows_; ++r)
        setRowLocked(r, false);
}

bool Grid::isEditable(int row, int column) const
{
    // The bounds are tested before columnInfo_ is indexed, so any row and column may be asked
    // about.
    return isDataRow(row) && column >= 1 && column < columns_ && columnInfo_[column].kind != ColumnKind::ReadOnly
        && !isLocked(row, column);
}

ColumnKind Grid::columnKind(int column) const
{
    return column >= 0 && column < columns_ ? columnInfo_[column].kind : ColumnKind::ReadOnly;
}

void Grid::setColumnKind(int column, ColumnKind kind)
{
    if (column < 1 || column >= columns_ || columnInfo_[column].kind == kind)
        return;
    columnInfo_[column].kind = kind;
    emit columnChanged(column);
}

void Grid::setColumnItems(int column, const QStringList& items, const QStringList& labels)
{
    if (column < 0 || column >= columns_)
        return;
    columnInfo_[column].items = items;
    // Labels are matched to items by position, so a list of another length is dropped: three
    // labels for four items leave the items themselves on show.
    columnInfo_[column].labels = labels.size() == items.size() ? labels : QStringList();
    emit columnChanged(column);
}

QStringList Grid::columnItems(int column) const
{
    return column >= 0 && column < columns_ ? columnInfo_[column].items : QStringList();
}

void Grid::setItemsProvider(ItemsProvider provider)
{
    provider_ = std::move(provider);
}

QStringList Grid::itemsFor(int row, int column) const
{
    // A provider replaces the fixed list entirely, even when it returns no items.
    if (provider_)
        return provider_(row, column);
    return columnItems(column);
}

QStringList Grid::itemLabelsFor(int row, int column) const
{
    // With a provider the items can differ from cell to cell, so the column's fixed labels would
    // not line up with them.
    if (provider_ || column < 0 || column >= columns_ || columnInfo_[column].labels.isEmpty())
        return itemsFor(row, column);
    return columnInfo_[column].labels;
}

bool Grid::isColumnHidden(int column) const
{
    return column >= 0 && column < columns_ && columnInfo_[column].hidden;
}

void Grid::setColumnHidden(int column, bool hidden)
{
    if (column < 0 || column >= columns_ || columnInfo_[column].hidden == hidden)
        return;
    columnInfo_[column].hidden = hidden;
    emit columnChanged(column);
}

int Grid::shownColumnCount() const
{
    return int(std::count_if(columnInfo_.cbegin(), columnInfo_.cend(), [](const Column& c) { return !c.hidden; }));
}

QList<int> Grid::shownDataColumns() const
{
    QList<int> list;
    for (int c = 1; c < columns_; ++c)
        if (!columnInfo_[c].hidden)
            list.append(c);
    return list;
}

void Grid::setHeaders(const QStringList& headers)
{
    Batch batch(*this);
    for (int c = 0; c < columns_ && c < headers.size(); ++c)
        setText(0, c, headers.at(c));
}

void Grid::numberRows()
{
    Batch batch(*this);
    for (int r = 1; r < rows_; ++r)
        setText(r, 0, QString::number(r));
}

void Grid::clearRow(int row)
{
    if (!isDataRow(row))
        return;
    Batch batch(*this);
    for (int c = 1; c < columns_; ++c)
        setText(row, c, QString());
}

QStringList Grid::dataTexts() const
{
    QStringList texts;
    texts.reserve(qsizetype(rows_ - 1) * (columns_ - 1));
    // The order must stay fixed, as two results are compared position by position. With 4 columns,
    // row 2, column 3 lands at index (2 - 1) * 3 + (3 - 1) = 5.
    for (int r = 1; r < rows_; ++r)
        for (int c = 1; c < columns_; ++c)
            texts.append(cells_.at(qsizetype(r) * columns_ + c).text);
    return texts;
}

Grid::Batch::Batch(Grid& grid)
    : grid_(grid)
{
    ++grid_.batchDepth_;
}

Grid::Batch::~Batch()
{
    // An inner Batch only lowers the depth; the rectangle waits for the outermost one.
    if (--grid_.batchDepth_ > 0 || !grid_.dirty_)
        return;
    // Cleared before the signal, so a receiver that changes cells in a Batch of its own starts a
    // fresh rectangle.
    grid_.dirty_ = false;
    emit grid_.cellsChanged(grid_.dirtyTop_, grid_.dirtyLeft_, grid_.dirtyBottom_, grid_.dirtyRight_);
}

} // namespace tarvex
