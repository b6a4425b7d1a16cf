#pragma once
// The table control of the rule editors: a QTableView over a Grid with the fixed header row,
// the row-number column 0, per-column editors, colours, header hints and header menus, and the
// two optional behaviours (Enter to the next cell, header double click fits the column), whose
// on/off is read from the program settings at each event.
//
// Coordinates in this API are grid coordinates: row 0 is the header, rows 1.. the data rows,
// column c the grid's column c. In the Qt model, grid row r is model row r - 1 and grid column c
// is model column c (see GridModel).

#include "tables/Grid.h"
#include "tables/gui/GridModel.h"

#include <QColor>
#include <QList>
#include <QTableView>

class QMenu;

namespace tarvex {

struct ProgramSettings;
class GridDelegate;

class RuleTableView : public QTableView {
    Q_OBJECT
public:
    // Over a grid the caller owns; the grid must outlive the view.
    RuleTableView(Grid& grid, const ProgramSettings& settings, QWidget* parent = nullptr);
    // With a grid of its own (rows and columns include header row 0 and number column 0).
    RuleTableView(int rows, int columns, const ProgramSettings& settings, QWidget* parent = nullptr);
    ~RuleTableView() override;

    Grid& grid() const { return *grid_; }
    GridModel* gridModel() const { return model_; }
    GridDelegate* gridDelegate() const { return delegate_; }
    QModelIndex indexOf(int row, int column) const { return model_->indexOf(row, column); }

    // Widths from column 0 on; extra entries are ignored.
    void setColumnWidths(const QList<int>& widths);
    // Background colours from column 0 on; an invalid QColor leaves the cell white.
    void setColumnColors(const QList<QColor>& colors);
    void setColumnColor(int column, const QColor& color) { model_->setColumnColor(column, color); }
    // Tooltips of the header cells, in column order (data cells show none).
    void setHeaderHints(const QStringList& hints) { model_->setHeaderHints(hints); }
    // Tooltips of data cells, asked when the pointer rests on one.
    void setCellHint(GridModel::CellHint hint) { model_->setCellHint(std::move(hint)); }
    // The pop-up menu a right click on the column's header opens (not owned; nullptr removes it).
    void setHeaderMenu(int column, QMenu* menu);
    QMenu* headerMenu(int column) const;

    // The current cell in grid coordinates; -1 when there is none.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);
    // Makes the row current and selects all its cells.
    void selectGridRow(int row);

    // Fits the column when the double click was on the header and DoubleClickAutoSize is on.
    void Auto_Size_Column(int clickedRow, int column);
    // Width of the column's widest text (header included), the cell padding only.
    void fitColumn(int column);
    // Applies Enter_Next_Cell to the current cell; true when the key was consumed.
    bool Enter_Next_Cell(int key);
    // JumpFieldTables as it is now: Enter closes an open editor and moves on.
    bool jumpsOnEnter() const;

    // A row height that fits the font.
    int rowHeight() const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column); // row 0 for the header
    void itemPicked(int row, int column, const QString& text);
    void currentCellChanged(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void init();
    void initNumberColumn();
    void placeNumberColumn();
    void syncHiddenColumns();
    void headerMenuRequested(const QPoint& pos);

    const ProgramSettings& settings_;
    Grid* grid_;
    GridModel* model_ = nullptr;
    GridDelegate* delegate_ = nullptr;
    QList<QMenu*> menus_;
    // Column 0 drawn again over the left edge, so the row numbers stay when scrolling sideways.
    QTableView* numbers_ = nullptr;
};

} // namespace tarvex
