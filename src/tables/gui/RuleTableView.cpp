/*
 * Shows a rule table's grid as a spreadsheet-like view: it turns mouse and key input into edits,
 * selections and clipboard actions on the grid. Cells are read and written through a GridModel,
 * while a GridDelegate paints them and makes their editors. Paste and clear change the grid
 * directly, and like the model's own edits they go through recordEdit, so a history can take them
 * back. Rows in signals and methods are grid rows, with 0 for the header and -1 for none. Once the
 * table is scrolled sideways, a second view sharing the model and selection keeps the row numbers
 * in sight. A press is noted before the base class handles it, because handling it moves the
 * current cell.
 */
#include "tables/gui/RuleTableView.h"

#include "common/messages.h"
#include "program/ProgramSettings.h"
#include "tables/TableBehaviour.h"
#include "tables/TableClipboard.h"
#include "tables/gui/GridDelegate.h"
#include "tables/gui/TableHistory.h"
#include "tables/gui/TableLook.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace tarvex {

// Works on a grid that the caller owns; it must live as long as the view, which keeps a pointer to
// it and hands references to its delegates.
RuleTableView::RuleTableView(Grid& grid, const ProgramSettings& settings, QWidget* parent)
    : QTableView(parent)
    , settings_(settings)
    , grid_(&grid)
{
    init();
}

// Makes a grid of its own, with this view passed as its parent.
RuleTableView::RuleTableView(int rows, int columns, const ProgramSettings& settings, QWidget* parent)
    : QTableView(parent)
    , settings_(settings)
    , grid_(new Grid(rows, columns, this))
{
    init();
}

RuleTableView::~RuleTableView() = default;

// Common part of both constructors. The order matters: the timer comes first because
// currentChanged and the mouse and key handlers stop it without a null check, and the model comes
// before the connections to selectionModel(), since setModel creates that object.
void RuleTableView::init()
{
    clickEdit_ = new QTimer(this);
    clickEdit_->setSingleShot(true);
    connect(clickEdit_, &QTimer::timeout, this, &RuleTableView::clickEditTimeout);
    model_ = new GridModel(*grid_, this);
    delegate_ = new GridDelegate(*grid_, this);
    // Hidden before the model comes, so that no size is computed for hundreds of row headers.
    verticalHeader()->hide();
    setModel(model_);
    setItemDelegate(delegate_);

    // Ranges of cells and rows, for the clipboard: Shift and Ctrl with a click, or Shift with the arrows.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A click on the current cell starts the editor too, but through clickEdit_: Qt's own delay
    // for it turns the keys typed meanwhile into a search that moves to another row.
    setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The drop button of a list cell shows under the pointer as well.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);

    // The numbers overlay copies this palette later, in initNumberColumn, so colours changed here
    // reach both views.
    QPalette pal = palette();
    pal.setColor(QPalette::Mid, TableLook::gridLine());
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(0x2F, 0x6F, 0xB8));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);

    QHeaderView* vertical = verticalHeader();
    vertical->setSectionResizeMode(QHeaderView::Fixed);
    vertical->setMinimumSectionSize(8);
    vertical->setDefaultSectionSize(rowHeight());

    QHeaderView* header = horizontalHeader();
    header->setStyleSheet(TableLook::headerStyleSheet());
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(8);
    header->setFixedHeight(rowHeight() + 2);
    // The view's own fit-on-double-click ignores the program option; ours replaces it.
    disconnect(header, SIGNAL(sectionHandleDoubleClicked(int)), this, SLOT(resizeColumnToContents(int)));
    // A double click on a heading or on the handle between two headings is reported as grid row 0,
    // the row Auto_Size_Column takes for the header.
    auto headerDoubleClick = [this](int column) {
        emit cellDoubleClicked(0, column);
        Auto_Size_Column(0, column);
    };
    connect(header, &QHeaderView::sectionDoubleClicked, this, headerDoubleClick);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, headerDoubleClick);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &RuleTableView::headerMenuRequested);

    connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        if (index.column() == 0)
            numberColumnPressed(GridModel::gridRow(index));
    });
    connect(this, &QAbstractItemView::clicked, this,
        [this](const QModelIndex& index) { emit cellClicked(GridModel::gridRow(index), index.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        emit cellDoubleClicked(GridModel::gridRow(index), index.column());
        Auto_Size_Column(GridModel::gridRow(index), index.column());
    });
    // Without a current cell the signal carries -1 for both row and column, since gridRow gives -1
    // for an invalid index.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current, const QModelIndex& previous) {
            // The number cell of the current row is tinted.
            if (previous.isValid())
                viewport()->update(visualRect(model_->index(previous.row(), 0)));
            if (current.isValid())
                viewport()->update(visualRect(model_->index(current.row(), 0)));
            emit currentCellChanged(GridModel::gridRow(current), current.isValid() ? current.column() : -1);
        });
    connect(delegate_, &GridDelegate::itemPicked, this, &RuleTableView::itemPicked);
    // The changed column's number is ignored: syncHiddenColumns compares all columns and touches
    // those that differ.
    connect(grid_, &Grid::columnChanged, this, [this](int) { syncHiddenColumns(); });

    // One slot per column, empty until setHeaderMenu fills it. The count is taken here once, and
    // both menu methods check against it.
    menus_.fill(nullptr, grid_->columnCount());
    syncHiddenColumns();
    initNumberColumn();
}

// Builds the overlay that keeps the row numbers visible: a second table over the same model with
// all columns but 0 hidden, laid on the left edge of this view. Sharing the selection model makes
// a row picked in either view appear selected in both.
void RuleTableView::initNumberColumn()
{
    numbers_ = new QTableView(this);
    numbers_->setObjectName(QStringLiteral("NumberColumn"));
    numbers_->verticalHeader()->hide();
    numbers_->setModel(model_);
    numbers_->setSelectionModel(selectionModel());
    // A delegate of its own: a delegate's editor signals go to every view that uses it.
    numbers_->setItemDelegate(new GridDelegate(*grid_, this));
    // The keyboard stays with the main table, so keys typed after a press on a number still reach
    // keyPressEvent; the pressed handler below sets the focus there.
    numbers_->setFocusPolicy(Qt::NoFocus);
    // Presses on the overlay do not reach this view's mousePressEvent, so eventFilter notes the
    // modifiers and the row before the press instead.
    numbers_->viewport()->installEventFilter(this);
    numbers_->setFrameShape(QFrame::NoFrame);
    numbers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    numbers_->setSelectionMode(QAbstractItemView::SingleSelection);
    numbers_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    numbers_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both views need the same scroll mode and row height: the scroll bars exchange raw values,
    // and a value must mean the same row in each or the numbers would stand beside the wrong rows.
    numbers_->setVerticalScrollMode(verticalScrollMode());
    numbers_->setPalette(palette());
    numbers_->setWordWrap(false);
    numbers_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    numbers_->verticalHeader()->setMinimumSectionSize(8);
    numbers_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    QHeaderView* header = numbers_->horizontalHeader();
    header->setStyleSheet(horizontalHeader()->styleSheet());
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(8);
    header->setFixedHeight(horizontalHeader()->height());
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int c = 1; c < grid_->columnCount(); ++c)
        numbers_->setColumnHidden(c, true);
    numbers_->setColumnWidth(0, columnWidth(0));
    // Puts the table's own viewport below the overlay, which would otherwise be hidden behind the
    // cells.
    viewport()->stackUnder(numbers_);

    // Linked both ways, so the wheel over the numbers scrolls the table too. This does not run in
    // circles, because setting a slider to the value it already has emits nothing.
    connect(
        numbers_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(
        verticalScrollBar(), &QAbstractSlider::valueChanged, numbers_->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this, &RuleTableView::placeNumberColumn);
    // The overlay's own section is fixed; its width follows column 0 of the table, whether the
    // user drags it or fitColumn sets it.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column == 0) {
            numbers_->setColumnWidth(0, size);
            placeNumberColumn();
        }
    });
    connect(numbers_, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        setFocus();
        numberColumnPressed(GridModel::gridRow(index));
    });
    connect(numbers_, &QAbstractItemView::clicked, this,
        [this](const QModelIndex& index) { emit cellClicked(GridModel::gridRow(index), 0); });
    connect(numbers_, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex& index) { emit cellDoubleClicked(GridModel::gridRow(index), 0); });
    auto headerDoubleClick = [this](int) {
        emit cellDoubleClicked(0, 0);
        Auto_Size_Column(0, 0);
    };
    disconnect(header, SIGNAL(sectionHandleDoubleClicked(int)), numbers_, SLOT(resizeColumnToContents(int)));
    connect(header, &QHeaderView::sectionDoubleClicked, this, headerDoubleClick);
    connect(header, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QMenu* menu = headerMenu(0))
            menu->popup(numbers_->horizontalHeader()->mapToGlobal(pos));
    });
    // The overlay's delegate tints the number of this view's current row, so a move has to repaint
    // both the old and the new number.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, numbers_->viewport(),
        [this] { numbers_->viewport()->update(); });
    placeNumberColumn();
}

// Shows the overlay once the table is scrolled sideways by a pixel or more; at 0 the real column 0
// is in view and the overlay would only repeat it. The null check is needed because the base class
// can lay out the view while init is still running, before the overlay exists.
void RuleTableView::placeNumberColumn()
{
    if (!numbers_)
        return;
    const bool show = !isColumnHidden(0) && horizontalScrollBar()->value() > 0;
    numbers_->setVisible(show);
    if (!show)
        return;
    // Starts inside the frame and spans header and cells, so the heading of column 0 stays in
    // place as well.
    numbers_->setGeometry(
        frameWidth(), frameWidth(), columnWidth(0), viewport()->height() + horizontalHeader()->height());
    // Set after the geometry, because the range of the overlay's scroll bar depends on its height
    // and a slider cuts a value to its range.
    numbers_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void RuleTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeNumberColumn();
}

// Runs after the base class has set the viewport and header sizes, which placeNumberColumn reads.
void RuleTableView::updateGeometries()
{
    QTableView::updateGeometries();
    placeNumberColumn();
}

void RuleTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    // A cell must not end up under the row numbers drawn over the left edge.
    if (index.isValid() && index.column() > 0) {
        // With column 0 at 40 pixels and the cell's left edge at 10, 30 pixels lie under the
        // numbers, so a scroll value of 100 becomes 70 and the cell starts at 40. At value 0 the
        // overlay is hidden and covers nothing.
        const int hidden = columnWidth(0) - visualRect(index).left();
        if (hidden > 0 && horizontalScrollBar()->value() > 0)
            horizontalScrollBar()->setValue(std::max(0, horizontalScrollBar()->value() - hidden));
    }
}

// Brings the view's hidden columns in line with the grid's. Columns that already agree are left
// alone, which avoids needless relayouts.
void RuleTableView::syncHiddenColumns()
{
    for (int c = 0; c < grid_->columnCount(); ++c)
        if (isColumnHidden(c) != grid_->isColumnHidden(c))
            setColumnHidden(c, grid_->isColumnHidden(c));
}

// The font's height plus 8 pixels, so 16 gives rows of 24; init makes the header 2 pixels higher,
// here 26.
int RuleTableView::rowHeight() const
{
    return fontMetrics().height() + 8;
}

// A list shorter than the columns leaves the remaining widths as they are; surplus entries are
// ignored. setColumnColors treats its list the same way.
void RuleTableView::setColumnWidths(const QList<int>& widths)
{
    for (int c = 0; c < grid_->columnCount() && c < widths.size(); ++c)
        setColumnWidth(c, widths.at(c));
}

void RuleTableView::setColumnColors(const QList<QColor>& colors)
{
    for (int c = 0; c < grid_->columnCount() && c < colors.size(); ++c)
        model_->setColumnColor(c, colors.at(c));
}

// A column outside the grid is ignored, and a null menu takes the column's menu away.
void RuleTableView::setHeaderMenu(int column, QMenu* menu)
{
    if (column >= 0 && column < menus_.size())
        menus_[column] = menu;
}

QMenu* RuleTableView::headerMenu(int column) const
{
    return column >= 0 && column < menus_.size() ? menus_.at(column) : nullptr;
}

// Right of the last heading logicalIndexAt gives -1, for which headerMenu returns null, so nothing
// pops up there.
void RuleTableView::headerMenuRequested(const QPoint& pos)
{
    QMenu* menu = headerMenu(horizontalHeader()->logicalIndexAt(pos));
    if (menu)
        menu->popup(horizontalHeader()->mapToGlobal(pos));
}

int RuleTableView::currentRow() const
{
    return GridModel::gridRow(currentIndex());
}

int RuleTableView::currentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

// A position outside the data cells is ignored. That includes row 0, which has no model row, as
// indexOf would ask for row -1.
void RuleTableView::setCurrentCell(int row, int column)
{
    const QModelIndex index = indexOf(row, column);
    if (index.isValid())
        setCurrentIndex(index);
}

// Selects the row from column 0 to the last, hidden columns included; selectedCells drops the
// hidden ones later. Having column 0 in the selection is what tells copySelection that whole rows
// are meant.
void RuleTableView::selectGridRow(int row)
{
    const QModelIndex first = indexOf(row, 0);
    if (!first.isValid())
        return;
    // NoUpdate moves the current cell without touching the selection, which the select call then
    // replaces in one step.
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selectionModel()->select(
        QItemSelection(first, indexOf(row, grid_->columnCount() - 1)), QItemSelectionModel::ClearAndSelect);
}

// A press on a row number selects the row; with Shift the rows from the current one, with Ctrl
// the row joins the selection.
void RuleTableView::numberColumnPressed(int row)
{
    // Taken from the notes made before the press: by the time the pressed signal arrives, the
    // current row is already the pressed one and the start of a Shift range would be lost.
    const Qt::KeyboardModifiers modifiers = pressModifiers_;
    const int from = rowBeforePress_;
    if ((modifiers & Qt::ShiftModifier) && grid_->isDataRow(from)) {
        // With row 5 current, Shift and a press on row 3 select rows 3 to 5. Row 3 then becomes
        // current, so the next Shift press counts from there. With no row current before, from is
        // -1 and the press is handled as one without Shift.
        const QModelIndex first = indexOf(std::min(from, row), 0);
        const QModelIndex last = indexOf(std::max(from, row), grid_->columnCount() - 1);
        selectionModel()->setCurrentIndex(indexOf(row, 0), QItemSelectionModel::NoUpdate);
        selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        selectionModel()->setCurrentIndex(indexOf(row, 0), QItemSelectionModel::NoUpdate);
        selectionModel()->select(
            QItemSelection(indexOf(row, 0), indexOf(row, grid_->columnCount() - 1)), QItemSelectionModel::Select);
        return;
    }
    selectGridRow(row);
}

// Gives the model a recorder that leads to recordEdit, so edits typed into cells are recorded like
// pastes and clears. A null history removes the recorder and edits run unrecorded.
void RuleTableView::setHistory(TableHistory* history)
{
    history_ = history;
    model_->setEditRecorder(history ? std::function<void(const std::function<void()>&)>(
                                [this](const std::function<void()>& edit) { recordEdit(edit); })
                                    : std::function<void(const std::function<void()>&)>());
}

// Without a language table pasteClipboard does nothing; without messages a refused paste stays
// silent.
void RuleTableView::setMessages(Messages* messages, const LanguageTable* lang)
{
    messages_ = messages;
    lang_ = lang;
}

// Callers count on the edit having run when this returns: pasteClipboard reads the outcome that
// its edit fills in by reference.
void RuleTableView::recordEdit(const std::function<void()>& edit)
{
    if (history_)
        history_->record(edit);
    else
        edit();
}

// The selected cells of shown columns in reading order, or the current cell when there are none.
// Qt promises no order for selectedIndexes, so the sort is needed: copySelection finds the
// distinct rows by comparing neighbours.
QList<CellPos> RuleTableView::selectedCells() const
{
    QList<CellPos> cells;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (!isColumnHidden(index.column()))
            cells.append({GridModel::gridRow(index), index.column()});
    }
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append({currentRow(), currentColumn()});
    std::sort(cells.begin(), cells.end(),
        [](const CellPos& a, const CellPos& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    return cells;
}

// Reduces the selection to a list of rows and a list of columns. Cells (2,3), (2,5) and (4,3) give
// rows 2 and 4 and columns 3 and 5, so the gap at (4,5) is not passed on. An empty selection
// leaves the clipboard as it was.
void RuleTableView::copySelection()
{
    const QList<CellPos> cells = selectedCells();
    if (cells.isEmpty())
        return;
    QList<int> rows;
    QList<int> columns;
    bool wholeRows = false;
    for (const CellPos& cell : cells) {
        if (rows.isEmpty() || rows.last() != cell.row)
            rows.append(cell.row);
        if (cell.column == 0)
            wholeRows = true; // a row picked by its number: every shown column
        else if (!columns.contains(cell.column))
            columns.append(cell.column);
    }
    if (wholeRows)
        columns = grid_->shownDataColumns();
    // Needed because columns are met row by row: (2,5) followed by (4,3) would otherwise list 5
    // before 3.
    std::sort(columns.begin(), columns.end());
    QApplication::clipboard()->setText(copyCellsText(*grid_, rows, columns));
}

// Pastes the clipboard's rows with the current cell as the top left corner, as one recorded edit.
// Returns false when there is nothing to paste or pasteRows refuses, showing its message if it
// gave one.
bool RuleTableView::pasteClipboard()
{
    const QList<QStringList> rows = clipboardRows(QApplication::clipboard()->text());
    if (rows.isEmpty() || !lang_)
        return false;
    // Column 0 holds the row numbers, so a paste with a whole row picked starts in column 1.
    const CellPos anchor{currentRow(), std::max(currentColumn(), 1)};
    PasteOutcome outcome;
    recordEdit([&] { outcome = pasteRows(*grid_, anchor, rows, *lang_); });
    if (!outcome.pasted) {
        if (!outcome.message.isEmpty() && messages_)
            messages_->error(outcome.message);
        return false;
    }
    // The pasted cells stay selected, as a spreadsheet leaves them.
    qsizetype width = 0;
    // Rows may differ in length; the widest one sets the width of the selection.
    for (const QStringList& row : rows)
        width = std::max(width, row.size());
    const QList<int> shown = grid_->shownDataColumns();
    // Counts in shown columns, so hidden ones are stepped over: with columns 1, 3 and 4 shown, a
    // block two wide at column 3 has first = 1 and ends at entry 2, column 4. The last index must
    // lie inside the list, which rests on the paste having succeeded.
    const qsizetype first = shown.indexOf(anchor.column);
    if (first >= 0 && width > 0) {
        const QModelIndex topLeft = indexOf(anchor.row, anchor.column);
        const QModelIndex bottomRight = indexOf(anchor.row + int(rows.size()) - 1, shown.at(first + width - 1));
        selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
        selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    }
    return true;
}

// The copy has to come first, as clearing changes the texts it reads.
void RuleTableView::cutSelection()
{
    copySelection();
    clearSelectedCells();
}

// The cells are collected before the edit starts and cleared in one recorded step. With nothing
// selected this is the current cell, so Delete works without a selection.
void RuleTableView::clearSelectedCells()
{
    const QList<CellPos> cells = selectedCells();
    recordEdit([&] { clearCells(*grid_, cells); });
}

// Fits the column if the program's settings allow it for a double click on this row, where 0
// stands for the header.
void RuleTableView::Auto_Size_Column(int clickedRow, int column)
{
    if (autoSizeApplies(settings_, clickedRow))
        fitColumn(column);
}

// Sets the column to the larger of what its heading and its widest cell need, so it may also get
// narrower. A column outside the grid is ignored.
void RuleTableView::fitColumn(int column)
{
    if (column < 0 || column >= grid_->columnCount())
        return;
    int width = horizontalHeader()->sectionSizeHint(column);
    if (grid_->isCheckBoxColumn(column)) {
        const int padding = 2 * GridDelegate::textMargin(this);
        width = std::max(width, style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + padding);
    } else {
        // The widest text, measured as the cells place it, so none of them is cut.
        QString widest;
        qreal widestAdvance = 0;
        // Finding the widest text first is enough, since cellWidthFor adds the same amount to any
        // text of a column. An advance of 50.2 with a margin of 3 gives 51 + 6 + 1 = 58, and 74 in
        // a list column with its 16 pixel drop button.
        const QFontMetricsF metrics(font());
        for (int r = 1; r < grid_->rowCount(); ++r) {
            const QString text = grid_->text(r, column);
            if (text.isEmpty())
                continue;
            const qreal advance = metrics.horizontalAdvance(text);
            if (advance > widestAdvance) {
                widestAdvance = advance;
                widest = text;
            }
        }
        if (!widest.isEmpty())
            width = std::max(width, delegate_->cellWidthFor(column, widest, font(), this));
    }
    setColumnWidth(column, width);
}

// Asked by the delegate when Enter is pressed in an open editor: if true, it stores and closes the
// editor, then calls moveOnEnter.
bool RuleTableView::jumpsOnEnter() const
{
    return settings_.jumpFieldTables;
}

// Returns whether the table used the key, which can be true with the cell unchanged, for the
// caller must not pass on a key that was used.
bool RuleTableView::moveOnEnter(int key)
{
    const CellPos current{currentRow(), currentColumn()};
    const EnterResult result = ::tarvex::nextCellOnEnter(*grid_, current, key, settings_);
    if (result.consumed && !(result.next == current))
        setCurrentCell(result.next.row, result.next.column);
    return result.consumed;
}

// Left empty on purpose: the base class would search for typed letters and move the current cell
// to another row.
void RuleTableView::keyboardSearch(const QString&)
{ }

// The delegate's createEditor asks for editorStart while edit() runs, so the value is set just
// around that call. Going back to Other keeps a later editor from opening with this one's reason.
// AllEditTriggers forces the editor open whatever triggers init allows.
bool RuleTableView::openEditor(const QModelIndex& index, EditorStart start)
{
    editorStart_ = start;
    const bool opened = QAbstractItemView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    editorStart_ = EditorStart::Other;
    return opened;
}

// Opens the drop-down of a list cell, starting its editor if needed. False means the cell has no
// list that can be opened now, and the callers then treat the press or key as an ordinary one.
bool RuleTableView::openList(int row, int column)
{
    const QModelIndex index = indexOf(row, column);
    if (!index.isValid() || !delegate_->canOpenList(row, column))
        return false;
    // A waiting click would otherwise try to open an editor on top of this one.
    clickEdit_->stop();
    if (currentIndex() != index)
        setCurrentIndex(index); // an editor open elsewhere hands its text over and closes
    if (state() == EditingState) {
        // The cell's own editor is open: open its list.
        for (QComboBox* combo : viewport()->findChildren<QComboBox*>()) {
            // The delegate lays an editor exactly over its cell, so the visible combo box whose
            // centre falls inside this cell is the one that belongs to it.
            if (combo->isVisible() && visualRect(index).contains(combo->geometry().center())) {
                combo->setFocus();
                combo->showPopup();
                return true;
            }
        }
        return false;
    }
    return openEditor(index, EditorStart::WithList);
}

// Stores and closes an open editor, for callers that need the grid to hold what was typed. It also
// drops a waiting click, which could open a new editor afterwards.
void RuleTableView::finishEditing()
{
    clickEdit_->stop();
    if (state() != EditingState)
        return;
    // The editor is a child of the viewport; a drop-down's list is a window of its own.
    for (QWidget* child : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && (child->inherits("QLineEdit") || child->inherits("QComboBox"))) {
            if (auto* combo = qobject_cast<QComboBox*>(child))
                combo->hidePopup();
            // Storing comes before closing, because closing with NoHint does not hand the text
            // over.
            commitData(child);
            closeEditor(child, QAbstractItemDelegate::NoHint);
        }
    }
}

// The index is persistent, so it follows its cell when rows move and turns invalid when the cell
// goes. The conditions are tested again because the current cell or the editing state may have
// changed during the wait. A pick list opened this way drops its list as well, since the start is
// Other.
void RuleTableView::clickEditTimeout()
{
    const QModelIndex index = clickEditIndex_;
    clickEditIndex_ = QPersistentModelIndex();
    if (index.isValid() && index == currentIndex() && state() != EditingState)
        openEditor(index, EditorStart::Other);
}

// Notes the state for numberColumnPressed, then lets the event go on so that the overlay handles
// the press itself.
bool RuleTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (numbers_ && watched == numbers_->viewport() && event->type() == QEvent::MouseButtonPress) {
        pressModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
        rowBeforePress_ = currentRow();
    }
    return QTableView::eventFilter(watched, event);
}

// Everything that depends on the state before the press is read before the base class is called,
// since that call moves the current cell and changes the selection.
void RuleTableView::mousePressEvent(QMouseEvent* event)
{
    pressModifiers_ = event->modifiers();
    rowBeforePress_ = currentRow();
    clickEdit_->stop();
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool plainLeft = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    if (plainLeft && index.isValid() && index.column() > 0) {
        const int row = GridModel::gridRow(index);
        // The hit area is one pixel larger on each side than the painted button. For a cell from x
        // = 100 with a width of 80 the button covers 163 to 177 and a press counts from 162 to
        // 178. If the list cannot open, the press goes on as a normal one.
        const QRect button = GridDelegate::dropButtonRect(visualRect(index)).adjusted(-1, -1, 1, 1);
        if (button.contains(pos) && openList(row, index.column())) {
            event->accept();
            return;
        }
    }
    pressedIndex_ = index;
    // True for a plain press on a cell that was already current and selected; the first click on a
    // cell thus selects it and the second one edits it.
    pressedOnCurrent_ = plainLeft && index.isValid() && index == currentIndex() && state() != EditingState
        && selectionModel()->isSelected(index);
    QTableView::mousePressEvent(event);
    // A press on a check box is taken by the box; its row still becomes the current one, so the
    // row commands act on the row the user clicked.
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() > 0 && currentIndex() != index
        && (index.flags() & Qt::ItemIsEnabled))
        setCurrentIndex(index);
}

void RuleTableView::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must land on the cell that was pressed; dragging to another cell selects a range
    // and must not open an editor.
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool onCurrent = pressedOnCurrent_ && index == pressedIndex_;
    pressedOnCurrent_ = false;
    QTableView::mouseReleaseEvent(event);
    // A second click on the current cell starts its editor once it cannot be a double click.
    if (onCurrent && event->button() == Qt::LeftButton && index == currentIndex() && state() != EditingState
        && (index.flags() & Qt::ItemIsEditable)) {
        clickEditIndex_ = index;
        clickEdit_->start(QApplication::doubleClickInterval());
    }
}

// The base class opens the editor for a double click, so the wait begun by an earlier click has to
// end here.
void RuleTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    clickEdit_->stop();
    QTableView::mouseDoubleClickEvent(event);
}

// A move to another cell, by whatever means, cancels the editor that a click on the old one was
// waiting to open.
void RuleTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    clickEdit_->stop();
    QTableView::currentChanged(current, previous);
}

void RuleTableView::keyPressEvent(QKeyEvent* event)
{
    // Any key ends the wait of a click on the current cell: a typed key opens the editor now.
    clickEdit_->stop();
    // Handled before the shortcuts: the base class sees Enter if moveOnEnter did not use it.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!moveOnEnter(key))
            QTableView::keyPressEvent(event);
        // Enter belongs to the table: it must not reach the dialog's default button.
        event->accept();
        return;
    }
    // The keypad flag is left out, so that Delete on the number pad counts as a key without
    // modifiers.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutSelection();
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        clearSelectedCells();
        event->accept();
        return;
    }
    // When the cell has no list to open, the key falls through to the base class below.
    if (key == Qt::Key_F4 || (key == Qt::Key_Down && modifiers == Qt::AltModifier)) {
        if (openList(currentRow(), currentColumn())) {
            event->accept();
            return;
        }
    }
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint()
        && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Tells createEditor why an editor opens during the base call: for a printable key without
    // Ctrl, Alt or Meta, a pick list keeps its list closed and the key picks an entry. Typing "a"
    // gives ByKey; F2 has no text and gives Other. Shift is not excluded, as capitals need it.
    editorStart_ = typed ? EditorStart::ByKey : EditorStart::Other;
    QTableView::keyPressEvent(event);
    editorStart_ = EditorStart::Other;
}

} // namespace tarvex
