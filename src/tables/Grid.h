#pragma once
// The rule-table model shared by the editors: a fixed number of rows and columns of cell texts.
// Row 0 is the header row and column 0 the row-number column; both are real cells, so the
// column and row numbers the editors use are the grid's indexes as they stand.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tarvex {

class GridRecorder;

enum class ColumnKind {
    Text, // free text
    CheckBox, // "Y" (ticked) or "N"; an empty cell shows as not ticked
    PickList, // a value picked from a drop-down; no typed text
    PickListText, // a drop-down that also accepts typed text
    ReadOnly, // shown, never edited (column 0 always behaves like this)
};

class Grid : public QObject {
    Q_OBJECT
public:
    // Drop-down items of a cell, asked each time its editor opens (row >= 1, column >= 1).
    using ItemsProvider = std::function<QStringList(int row, int column)>;

    // rows and columns include header row 0 and number column 0. The columns are fixed for the
    // grid's life.
    Grid(int rows, int columns, QObject* parent = nullptr);

    int rowCount() const { return rows_; }
    // Makes the grid rows long, header row included (at least 1): rows that stay keep their cells
    // and locks, new rows are empty. For lists whose length changes (the EDE import's shown
    // objects); the rule tables keep their size.
    void setRowCount(int rows);
    int columnCount() const { return columns_; }
    bool contains(int row, int column) const;
    // A data row: 1 .. rowCount() - 1.
    bool isDataRow(int row) const { return row >= 1 && row < rows_; }

    // Empty text outside the grid; writes outside the grid are ignored.
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);

    // Ticked is isTickedText() of the cell ("Y", blanks and letter case ignored); setChecked writes
    // "Y"/"N".
    bool isChecked(int row, int column) const;
    void setChecked(int row, int column, bool checked);

    // Per-cell edit lock.
    bool isLocked(int row, int column) const;
    void setLocked(int row, int column, bool locked);
    void setRowLocked(int row, bool locked);
    void unlockAll();

    // True when the user may change the cell: a data row, a data column that is not ReadOnly,
    // and not locked.
    bool isEditable(int row, int column) const;

    ColumnKind columnKind(int column) const;
    void setColumnKind(int column, ColumnKind kind);
    bool isCheckBoxColumn(int column) const { return columnKind(column) == ColumnKind::CheckBox; }

    // Drop-down items: the provider when one is set, otherwise the column's fixed list. labels,
    // when given (one per item), are what a pick list shows for its items; the cell still stores
    // the item itself.
    void setColumnItems(int column, const QStringList& items, const QStringList& labels = {});
    QStringList columnItems(int column) const;
    void setItemsProvider(ItemsProvider provider);
    QStringList itemsFor(int row, int column) const;
    // What the list shows for itemsFor(row, column): the column's labels, or the items themselves.
    QStringList itemLabelsFor(int row, int column) const;

    // A hidden column keeps its cells; only the shown ones take part in copy and paste.
    bool isColumnHidden(int column) const;
    void setColumnHidden(int column, bool hidden);
    // Columns not hidden, column 0 included (the "shown columns" count of the row routines).
    int shownColumnCount() const;
    // The shown columns from 1 upward, in column order.
    QList<int> shownDataColumns() const;

    // Row 0 from column 0 onward; extra texts are ignored, missing ones leave the cells alone.
    void setHeaders(const QStringList& headers);
    QString header(int column) const { return text(0, column); }
    // Column 0 of every data row gets its number, "1" to rowCount() - 1.
    void numberRows();
    // Data columns of a row become empty (column 0 and locks stay).
    void clearRow(int row);

    // The texts of every data cell (rows 1.., columns 1..), in row order: taken when a window has
    // filled the grid, compared when it closes, to tell whether the user changed anything.
    QStringList dataTexts() const;

    // Collects the changes made while it lives into one cellsChanged signal, so row routines
    // over hundreds of cells cost one repaint. Nests.
    class Batch {
    public:
        explicit Batch(Grid& grid);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Grid& grid_;
    };

signals:
    // Texts or locks in the rectangle changed (row 0 included when headers changed).
    void cellsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Kind, visibility or fixed items of a column changed.
    void columnChanged(int column);
    // Around setRowCount: views reset between the two.
    void rowCountAboutToChange();
    void rowCountChanged();

private:
    friend class GridRecorder;

    struct Cell {
        QString text;
        bool locked = false;
    };
    struct Column {
        ColumnKind kind = ColumnKind::Text;
        bool hidden = false;
        QStringList items;
        QStringList labels; // empty, or one per item
    };

    Cell* cell(int row, int column);
    const Cell* cell(int row, int column) const;
    void touched(int row, int column);

    int rows_;
    int columns_;
    QVector<Cell> cells_;
    QVector<Column> columnInfo_;
    ItemsProvider provider_;
    GridRecorder* recorder_ = nullptr; // told before any cell changes

    int batchDepth_ = 0;
    bool dirty_ = false;
    int dirtyTop_ = 0, dirtyLeft_ = 0, dirtyBottom_ = 0, dirtyRight_ = 0;
};

} // namespace tarvex
