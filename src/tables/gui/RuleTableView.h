#pragma once
// The table control of the rule editors: a QTableView over a Grid with the fixed header row,
// the row-number column 0, per-column editors, colours, header hints and header menus, and the
// two optional behaviours (Enter to the next cell, header double click fits the column), whose
// on/off is read from the program settings at each event.
//
// Typing goes into the cell the user chose: a key typed on the current cell starts its editor
// with that key (there is no keyboard search), also while a click on the current cell waits out
// the double-click time before it starts the editor. A press on a check box makes its row current.
// A list opens with one press on its drop button, or with F4 or Alt+Down.
//
// The system clipboard: Ctrl+C copies the selected cells (selected rows with every shown column)
// as tab-separated text, Ctrl+V pastes such text at the current cell by the rules of typing and
// refuses it whole when it does not fit or a cell refuses a value, Ctrl+X cuts, Delete empties
// the selected cells that may be edited. With a TableHistory each of these, and every edit in a
// cell, is one step of undo.
//
// Coordinates in this API are grid coordinates: row 0 is the header, rows 1.. the data rows,
// column c the grid's column c. In the Qt model, grid row r is model row r - 1 and grid column c
// is model column c (see GridModel).

#include "tables/Grid.h"
#include "tables/TableBehaviour.h"
#include "tables/gui/GridModel.h"

#include <QColor>
#include <QList>
#include <QPersistentModelIndex>
#include <QTableView>

#include <functional>

class QMenu;
class QTimer;

namespace tarvex {

class LanguageTable;
class Messages;
class TableHistory;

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
    // Applies nextCellOnEnter to the current cell; true when the key was consumed.
    bool moveOnEnter(int key);
    // JumpFieldTables as it is now: Enter closes an open editor and moves on.
    bool jumpsOnEnter() const;

    // A row height that fits the font.
    int rowHeight() const;

    // Ends an open cell editor so that its text reaches the grid (before OK, a row command or a
    // close); nothing when none is open.
    void finishEditing();

    // Makes the cell current and opens its editor with the list shown; false when the cell has
    // no list the user may open.
    bool openList(int row, int column);

    // How the editor that is opening was asked for; the delegate decides by it whether the list
    // opens with the editor.
    enum class EditorStart {
        Other, // a double click, a click on the current cell, F2, or the program
        ByKey, // a typed key, which the editor receives
        WithList, // the drop button, F4 or Alt+Down
    };
    EditorStart editorStart() const { return editorStart_; }

    // Where edits are recorded for undo (not owned; nullptr: not recorded).
    void setHistory(TableHistory* history);
    TableHistory* history() const { return history_; }
    // Where a refused paste is told, and in which language (not owned).
    void setMessages(Messages* messages, const LanguageTable* lang);
    // Column 0 holds names (searched by the find field) rather than row numbers.
    void setNamesInNumberColumn(bool names) { namesInNumberColumn_ = names; }
    bool namesInNumberColumn() const { return namesInNumberColumn_; }

    // The selected cells in grid coordinates, the current one when nothing is selected.
    QList<CellPos> selectedCells() const;
    // Ctrl+C, Ctrl+V, Ctrl+X and Delete.
    void copySelection();
    bool pasteClipboard();
    void cutSelection();
    void clearSelectedCells();

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Rule tables have no keyboard search: a typed key is an edit of the current cell.
    void keyboardSearch(const QString& search) override;

signals:
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column); // row 0 for the header
    void itemPicked(int row, int column, const QString& text);
    void currentCellChanged(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void init();
    void initNumberColumn();
    void placeNumberColumn();
    void syncHiddenColumns();
    void headerMenuRequested(const QPoint& pos);
    bool openEditor(const QModelIndex& index, EditorStart start);
    // Runs an edit of the grid as one undo step when there is a history.
    void recordEdit(const std::function<void()>& edit);
    void numberColumnPressed(int row);
    void clickEditTimeout();

    const ProgramSettings& settings_;
    TableHistory* history_ = nullptr;
    Messages* messages_ = nullptr;
    const LanguageTable* lang_ = nullptr;
    bool namesInNumberColumn_ = false;
    Qt::KeyboardModifiers pressModifiers_; // of the last press, for a press on a row number
    int rowBeforePress_ = -1; // the current row when that press came
    Grid* grid_;
    GridModel* model_ = nullptr;
    GridDelegate* delegate_ = nullptr;
    QList<QMenu*> menus_;
    // Column 0 drawn again over the left edge, so the row numbers stay when scrolling sideways.
    QTableView* numbers_ = nullptr;

    EditorStart editorStart_ = EditorStart::Other;
    // A click on the current cell starts its editor once the double-click time has passed.
    QTimer* clickEdit_ = nullptr;
    QPersistentModelIndex clickEditIndex_;
    QPersistentModelIndex pressedIndex_;
    bool pressedOnCurrent_ = false;
};

} // namespace tarvex
