/*
 * Runs a dialog that edits three tables, devices, Set Access rules and functions, each a Grid
 * shown by its own view on one tab. FormShow loads two files into the grids and keeps a snapshot
 * of the texts; edits then go through the grids, recorded in one shared undo history. Set Access
 * cells refer to rows of the functions table, so refreshFunctionList must run after that table
 * changes to bring labels and choice lists up to date. OK commits open editors, closes gaps,
 * checks the data and saves both files, and each step that fails leaves the window open.
 */
#include "dali/gui/TFDALI_Access.h"

#include "common/files.h"
#include "common/gui/DialogButton.h"
#include "common/xlsx.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "dali/DaliGrids.h"
#include "dali/DaliTableCsv.h"
#include "dali/DaliTexts.h"
#include "lang/LanguageTable.h"
#include "tables/RowRoutines.h"
#include "tables/TableTexts.h"
#include "tables/TablesTexts.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableFileButtons.h"
#include "tables/gui/TableFindBar.h"
#include "tables/gui/TableHistory.h"
#include "tables/gui/TableLook.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// Sizes in pixels of the smallest layout; placeChildren stretches only the pages and the widths,
// while the title and button panel keep their heights.
constexpr int kClientWidth = 1200;
constexpr int kClientHeight = 496;
constexpr int kTitleHeight = 69;
constexpr int kButtonPanelHeight = 40;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;
constexpr int kButtonTop = 6;

// The given widths are those of the reference look; the fonts here are wider, so a column
// grows where its header or one of its fixed list texts would otherwise be cut.
void setMinimumWidths(
    RuleTableView* view, const QList<int>& widths, int listColumn = -1, const QStringList& listItems = {})
{
    const Grid& grid = view->grid();
    const QFontMetrics metrics = view->fontMetrics();
    QList<int> fitted;
    // Stops at the shorter of the two, so a width list that does not match the grid never
    // addresses a missing column.
    for (int c = 0; c < widths.size() && c < grid.columnCount(); ++c) {
        int width = std::max(widths.at(c), view->horizontalHeader()->sectionSizeHint(c));
        // Column 0 holds the row labels, so they are measured as well. The loop starts at row 1
        // because the header of the column is already covered by the section size hint.
        if (c == 0) {
            for (int r = 1; r < grid.rowCount(); ++r)
                width = std::max(width, metrics.horizontalAdvance(grid.text(r, 0)) + 12);
        }
        // The caller's list stands in for the grid's own items in listColumn, and the other
        // columns use what the grid offers. The 12 pixels are room around the text: a column given
        // 60 with an item 70 wide becomes 82.
        for (const QString& item : c == listColumn ? listItems : grid.columnItems(c))
            width = std::max(width, metrics.horizontalAdvance(item) + 12);
        fitted.append(width);
    }
    view->setColumnWidths(fitted);
}

// The cells of each row of a table, row 0 included so that row k is entry k.
QList<QStringList> rowTexts(const Grid& grid)
{
    // Column 0 is left out: it carries the row's label and not its content, so it must not make
    // two rows differ when refreshFunctionList compares them.
    QList<QStringList> rows;
    rows.reserve(grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        for (int c = 1; c < grid.columnCount(); ++c)
            row.append(grid.text(r, c));
        rows.append(row);
    }
    return rows;
}

// The table comes in without a parent; adding it to the layout makes the page its parent, and the
// page belongs to the tab widget, so Qt deletes them together.
QWidget* pageWithTable(QWidget* parent, const char* name, RuleTableView* table)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    return page;
}

} // namespace

// The order of the steps matters. The grids are set up before the views are built on them, and the
// history is made before the views are given it. Set_Lang writes to the buttons, menus, table file
// buttons and find bar, so it can only run once all of these exist.
TFDALI_Access::TFDALI_Access(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFDALI_Access"), parent)
    , ctx_(ctx)
    , devices_(kDeviceGridRows, DeviceCol::Count)
    , setAccess_(kSetAccessGridRows, RuleCol::Count)
    , functions_(kFunctionGridRows, FunCol::Count)
{
    rememberSizeIn(ctx_.settings.windowSizes);
    askBeforeDiscarding(ctx_.messages);
    // The laid-out size is the smallest; the user may make the window larger for the tables.
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    setUpDeviceGrid(devices_);
    setUpSetAccessGrid(setAccess_);
    setUpFunctionGrid(functions_);
    // The lambda reads selFunct_ when it is called, so a list rebuilt by refreshFunctionList is
    // offered without setting the provider again. It captures this, which is fine as the grid is a
    // member of the same window.
    setAccess_.setItemsProvider(
        [this](int row, int column) { return setAccessItems(setAccess_, row, column, selFunct_); });

    createHeader(QRect(0, 0, kClientWidth, kTitleHeight), QRect(12, 6, 400, 34), QRect(14, 42, 800, 20))
        ->setLineColour(QColor(0xC4, 0xCB, 0xD3));
    buildPages();
    buildButtonPanel();
    buildMenus();

    // Undo, redo and find over the three tables.
    history_ = new TableHistory({&devices_, &setAccess_, &functions_}, this);
    history_->addShortcuts(this);
    for (RuleTableView* view : {deviceTable_, setAccessTable_, functionTable_}) {
        view->setHistory(history_);
        view->setMessages(ctx_.messages, &ctx_.lang);
    }
    deviceTable_->setNamesInNumberColumn(true);
    findBar_ = new TableFindBar(this);
    // The action sits in no menu; adding it to the window is what makes its shortcut work. The
    // table is looked up at each use, so the search goes to the page then shown.
    auto* find = new QAction(this);
    find->setObjectName(QStringLiteral("A_Find"));
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] { findBar_->showFor(currentTable()); });
    addAction(find);

    Set_Lang();
    pages_->setCurrentIndex(SelectDevicePage);
    setButtonsForPage(SelectDevicePage);
    // Connected last, so that choosing the first page above does not run PC_DALIChange. That is
    // why setButtonsForPage is called directly there, and FormShow does the first refresh of the
    // function list.
    connect(pages_, &QTabWidget::currentChanged, this, &TFDALI_Access::PC_DALIChange);
}

void TFDALI_Access::resizeEvent(QResizeEvent* event)
{
    ProgramDialog::resizeEvent(event);
    placeChildren();
}

// A resize that arrives before all three parts exist is ignored. The parts then fill the height
// without overlap: at 496 high the pages start at 73 and are 383 high, so they end at 456, just
// where the button panel begins.
void TFDALI_Access::placeChildren()
{
    if (!header() || !pages_ || !buttonPanel_)
        return;
    const int w = width();
    const int h = height();
    header()->setGeometry(0, 0, w, kTitleHeight);
    pages_->setGeometry(4, kTitleHeight + 4, w - 8, h - kTitleHeight - kButtonPanelHeight - 4);
    buttonPanel_->setGeometry(0, h - kButtonPanelHeight, w, kButtonPanelHeight);
}

void TFDALI_Access::placeOnScreen()
{
    // A screen smaller than the laid-out size: the tables get what there is.
    const QSize room = roomOnScreen();
    if (room.isValid()) {
        // The minimum has to come down before the resize, as Qt does not make a widget smaller
        // than its minimum. With a room of 1024 x 768 the minimum becomes 1024 x 496, and a window
        // 1200 wide shrinks to 1024 with its height unchanged.
        setMinimumSize(std::min(kClientWidth, room.width()), std::min(kClientHeight, room.height()));
        if (width() > room.width() || height() > room.height())
            resize(std::min(width(), room.width()), std::min(height(), room.height()));
    }
    // Placed only now, so that the base class works with the final size.
    ProgramDialog::placeOnScreen();
}

// The tabs must be added in the order of the Page values, because currentPage casts the tab index
// straight to Page. Their captions stay empty until Set_Lang fills them.
void TFDALI_Access::buildPages()
{
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PC_DALI"));
    pages_->setDocumentMode(false);
    pages_->setGeometry(4, kTitleHeight + 4, kClientWidth - 8, kClientHeight - kTitleHeight - kButtonPanelHeight - 4);

    deviceTable_ = new RuleTableView(devices_, noTableOptions_);
    deviceTable_->setObjectName(QStringLiteral("ACG_DALI_Device"));
    deviceTable_->setColumnColors(TableLook::columnColours(columnGroups(kDeviceColumns)));

    setAccessTable_ = new RuleTableView(setAccess_, ctx_.settings);
    setAccessTable_->setObjectName(QStringLiteral("ASG"));
    setAccessTable_->setColumnColors(TableLook::columnColours(columnGroups(kSetAccessColumns)));

    functionTable_ = new RuleTableView(functions_, ctx_.settings);
    functionTable_->setObjectName(QStringLiteral("ACG"));
    functionTable_->setColumnColors(TableLook::columnColours(columnGroups(kFunctionColumns)));
    connect(functionTable_, &RuleTableView::itemPicked, this, &TFDALI_Access::ACGComboChange);

    pages_->addTab(pageWithTable(pages_, "TS_Select_Device", deviceTable_), QString());
    pages_->addTab(pageWithTable(pages_, "TS_Set_Access", setAccessTable_), QString());
    pages_->addTab(pageWithTable(pages_, "TS_Functions", functionTable_), QString());
    tableFiles_ = new TableFileButtons(ctx_, pages_);
    connect(tableFiles_->exportButton(), &QPushButton::clicked, this, &TFDALI_Access::Btn_Export_TableClick);
    connect(tableFiles_->importButton(), &QPushButton::clicked, this, &TFDALI_Access::Btn_Import_TableClick);
}

// Each button starts at the left edge; setButtonsForPage gives it its real position, since that
// depends on which buttons the page shows.
QPushButton* TFDALI_Access::addButton(const char* name)
{
    QPushButton* button = makeButton(buttonPanel_, QLatin1String(name));
    button->setGeometry(0, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

void TFDALI_Access::buildButtonPanel()
{
    buttonPanel_ = new QWidget(this);
    buttonPanel_->setObjectName(QStringLiteral("P_Buttons"));
    buttonPanel_->setGeometry(0, kClientHeight - kButtonPanelHeight, kClientWidth, kButtonPanelHeight);

    okButton_ = addButton("Btn_OK");
    cancelButton_ = addButton("Btn_Cancel");
    selectAllButton_ = addButton("Btn_SelectAll");
    clearAllButton_ = addButton("Btn_ClearAll");
    deleteRowButton_ = addButton("Btn_DelRow");
    insertRowButton_ = addButton("Btn_InsRow");
    copyRowButton_ = addButton("Btn_CopyRow");
    pasteRowButton_ = addButton("Btn_PasteRow");

    connect(okButton_, &QPushButton::clicked, this, &TFDALI_Access::Btn_OKClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TFDALI_Access::Btn_CancelClick);
    connect(selectAllButton_, &QPushButton::clicked, this, &TFDALI_Access::Btn_SelectAllClick);
    connect(clearAllButton_, &QPushButton::clicked, this, &TFDALI_Access::Btn_ClearAllClick);
    connect(deleteRowButton_, &QPushButton::clicked, this, &TFDALI_Access::Btn_DelRowClick);
    connect(insertRowButton_, &QPushButton::clicked, this, &TFDALI_Access::Btn_InsRowClick);
    connect(copyRowButton_, &QPushButton::clicked, this, &TFDALI_Access::Btn_CopyRowClick);
    connect(pasteRowButton_, &QPushButton::clicked, this, &TFDALI_Access::Btn_PasteRowClick);
}

// Fills one column of all data rows, row 0 being the header. The whole fill is recorded together,
// so one undo takes it back, and the batch ends inside the recorded function, before the recording
// does.
void TFDALI_Access::setColumn(Grid& grid, int column, const QString& text)
{
    history_->record([&] {
        Grid::Batch batch(grid);
        for (int r = 1; r < grid.rowCount(); ++r)
            grid.setText(r, column, text);
    });
}

void TFDALI_Access::buildMenus()
{
    minMaxMenu_ = new QMenu(this);
    minMaxMenu_->setObjectName(QStringLiteral("PM_MinMax"));
    // The captions come from Set_Lang.
    minMaxMenu_->addAction(QString(), this, [this] { setColumn(devices_, DeviceCol::MinMax, QStringLiteral("Y")); });
    minMaxMenu_->addAction(QString(), this, [this] { setColumn(devices_, DeviceCol::MinMax, QStringLiteral("N")); });

    recallMenu_ = new QMenu(this);
    recallMenu_->setObjectName(QStringLiteral("PM_Recall"));
    // One action for each level, in the order of daliRecallLevels. Set_Lang captions them by the
    // same index, so another action put in front of these would shift every caption. The level is
    // captured by value because the loop variable is gone when the action fires.
    for (const QString& level : daliRecallLevels())
        recallMenu_->addAction(QString(), this, [this, level] { setColumn(devices_, DeviceCol::Recall, level); });

    deviceTable_->setHeaderMenu(DeviceCol::MinMax, minMaxMenu_);
    deviceTable_->setHeaderMenu(DeviceCol::Recall, recallMenu_);
}

void TFDALI_Access::Set_Lang()
{
    const LanguageTable& t = ctx_.lang;
    setWindowTitle(t.text(DaliText::Title));
    header()->setDescription(t.text(DaliText::Description));
    okButton_->setText(t.text(DaliText::Ok));
    cancelButton_->setText(t.text(DaliText::Cancel));
    selectAllButton_->setText(t.text(DaliText::SelectAll));
    clearAllButton_->setText(t.text(DaliText::ClearAll));
    okButton_->setToolTip(t.text(DaliText::OkHint));
    cancelButton_->setToolTip(t.text(DaliText::CancelHint));
    selectAllButton_->setToolTip(t.text(DaliText::SelectAllHint));
    clearAllButton_->setToolTip(t.text(DaliText::ClearAllHint));
    deleteRowButton_->setText(t.text(TableText::DeleteRow));
    insertRowButton_->setText(t.text(TableText::InsertRow));
    copyRowButton_->setText(t.text(TableText::CopyRow));
    pasteRowButton_->setText(t.text(TableText::PasteRow));
    tableFiles_->setTexts();

    // The menus' actions, in the order buildMenus made them. The recall levels are the values
    // the file stores, so they stay as they are.
    const QList<QAction*> minMax = minMaxMenu_->actions();
    minMax.at(0)->setText(t.text(TableText::SelectAll));
    minMax.at(1)->setText(t.text(TableText::ClearAll));
    const QList<QAction*> recall = recallMenu_->actions();
    const QStringList& levels = daliRecallLevels();
    for (int i = 0; i < levels.size(); ++i)
        recall.at(i)->setText(t.text(TableText::SetAllTo) + levels.at(i));

    setDeviceGridTexts(devices_, t);
    setSetAccessHeaders(setAccess_, t);
    setFunctionHeaders(functions_, t);
    setAccessHints_ = setAccessHints(t);
    functionHints_ = functionHints(t);
    setAccessTable_->setHeaderHints(setAccessHints_);
    functionTable_->setHeaderHints(functionHints_);
    // Widths are measured from the header texts, so this must follow the calls above that set
    // them; after a change of language the columns are fitted again from the given widths.
    setMinimumWidths(deviceTable_, columnWidths(kDeviceColumns, kDeviceLabelWidth));
    // The Type column is measured against device and sensor types together, so that it is wide
    // enough for whichever of the two lists a row offers.
    setMinimumWidths(setAccessTable_, columnWidths(kSetAccessColumns, kSetAccessNumberWidth), RuleCol::Type,
        daliDeviceTypes() + daliSensorTypes());
    setMinimumWidths(functionTable_, columnWidths(kFunctionColumns, kFunctionNumberWidth));

    pages_->setTabText(SelectDevicePage, t.text(DaliText::SelectDevicePage));
    pages_->setTabText(SetAccessPage, t.text(DaliText::SetAccessPage));
    pages_->setTabText(FunctionsPage, t.text(DaliText::FunctionsPage));
    findBar_->setTexts(t);
}

void TFDALI_Access::setButtonsForPage(int index)
{
    const bool devicePage = index == SelectDevicePage;
    QList<QPushButton*> shown{okButton_, cancelButton_};
    if (devicePage)
        shown << selectAllButton_ << clearAllButton_;
    else
        shown << deleteRowButton_ << insertRowButton_ << copyRowButton_ << pasteRowButton_;
    for (QPushButton* b : {selectAllButton_, clearAllButton_})
        b->setVisible(devicePage);
    for (QPushButton* b : {deleteRowButton_, insertRowButton_, copyRowButton_, pasteRowButton_})
        b->setVisible(!devicePage);
    // Visible buttons are packed from the left in steps of 118, which is the button width of 110
    // and a gap of 8. The device page gets 16, 134, 252 and 370; the other pages go on to 488 and
    // 606.
    int left = 16;
    for (QPushButton* b : shown) {
        b->move(left, kButtonTop);
        left += 118;
    }
}

// Compares the functions table with the rows seen at the last call, adds the differing ones to
// changedFunctions_, and then relabels the Set Access cells and rebuilds the choices for them. The
// set only grows until FormShow clears it, so a function once changed stays marked even if it is
// later changed back.
void TFDALI_Access::refreshFunctionList()
{
    // The Set Access cells name the functions the user changed as the Functions table holds
    // them now; a label of a function left alone stays as the file has it.
    const QList<QStringList> rows = rowTexts(functions_);
    // Row 0 is the header and is skipped. A row past the end of the earlier snapshot counts as
    // changed: with 3 rows seen and 5 now, rows 3 and 4 are added. When rows move, each one whose
    // cells now differ from those at its number counts too.
    for (int k = 1; k < rows.size(); ++k) {
        if (k >= seenFunctionRows_.size() || rows.at(k) != seenFunctionRows_.at(k))
            changedFunctions_.insert(k);
    }
    seenFunctionRows_ = rows;
    relabelFunctionReferences(functions_, setAccess_, changedFunctions_);
    selFunct_ = ::tarvex::functionChoices(functionsFromGrid(functions_));
}

void TFDALI_Access::PC_DALIChange(int index)
{
    setButtonsForPage(index);
    // A function edited on its own page reaches the Set Access labels here, before the user sees
    // that page.
    refreshFunctionList();
    // An open find field goes along to the table shown.
    if (findBar_->isOpen())
        findBar_->showFor(currentTable());
}

RuleTableView* TFDALI_Access::currentTable() const
{
    switch (currentPage()) {
    case SetAccessPage:
        return setAccessTable_;
    case FunctionsPage:
        return functionTable_;
    case SelectDevicePage:
        break;
    }
    return deviceTable_;
}

void TFDALI_Access::FormShow()
{
    const QString deviceFile = ctx_.folders.daliAccessFile;
    const QString rulesFile = ctx_.folders.dali2AccessFile;
    edited_.opened({deviceFile, rulesFile});
    const DaliAccessRead read = loadDaliAccess(deviceFile, rulesFile);
    for (const auto& [file, status] :
        {std::pair{deviceFile, read.deviceStatus}, std::pair{rulesFile, read.rulesStatus}}) {
        // Only a file that is there but could not be read or parsed is reported to edited_; the
        // other statuses pass without a mark.
        if (status == XmlLoad::Status::Unreadable || status == XmlLoad::Status::Malformed)
            edited_.readFailed(file);
    }
    fillDeviceGrid(devices_, read.data.Devices);
    // The grids have no place for these parts of the files. They are kept aside here and put back
    // by Btn_OKClick, as a save built from the grids alone would lose them.
    otherDeviceElements_ = read.data.OtherDeviceElements;
    around_ = read.data;
    fillSetAccessGrid(setAccess_, read.data.SetAccessRules);
    fillFunctionGrid(functions_, read.data.Functions);
    // Each opening starts afresh: nothing to undo, no find field.
    history_->clear();
    findBar_->closeBar(false);
    // The snapshots are taken from the filled grids and not from the data read, so a value that
    // the grid shows in another spelling does not count as an edit.
    shownDevices_ = devices_.dataTexts();
    shownSetAccess_ = setAccess_.dataTexts();
    shownFunctions_ = functions_.dataTexts();
    seenFunctionRows_ = rowTexts(functions_);
    changedFunctions_.clear();

    doCopy_ = false;
    for (RuleTableView* view : {deviceTable_, setAccessTable_, functionTable_}) {
        // The row commands work on the current row, so a table that has none, or has the header,
        // starts at its first data cell.
        if (view->currentRow() < 1)
            view->setCurrentCell(1, 1);
    }
    const int page = pages_->currentIndex();
    if (page == SelectDevicePage)
        deviceTable_->setFocus();
    setButtonsForPage(page);
    // The functions table equals the snapshot just taken, so no function is marked as changed
    // here; the call is needed to build selFunct_ for the file now loaded.
    refreshFunctionList();

    if (!read.errors.isEmpty()) {
        QString message = read.errors.join(QLatin1Char('\n'));
        message.replace(deviceFile, QDir::toNativeSeparators(deviceFile));
        message.replace(rulesFile, QDir::toNativeSeparators(rulesFile));
        showErrorsAfterShow(*ctx_.messages, {message});
    }
}

// Text in an open cell editor is not in the grid until the editing is finished. The row commands,
// export, import and OK therefore call this before they read a grid.
void TFDALI_Access::commitEdits()
{
    for (RuleTableView* view : {deviceTable_, setAccessTable_, functionTable_})
        view->finishEditing();
}

// Compares contents instead of keeping a flag, so an edit that was undone or typed back no longer
// counts as a change.
bool TFDALI_Access::isChanged() const
{
    return devices_.dataTexts() != shownDevices_ || setAccess_.dataTexts() != shownSetAccess_
        || functions_.dataTexts() != shownFunctions_;
}

void TFDALI_Access::Btn_CancelClick()
{
    leaveWithoutSaving();
}

bool TFDALI_Access::hasEdits()
{
    commitEdits();
    return isChanged();
}

QString TFDALI_Access::discardQuestion() const
{
    return ctx_.lang.text(DialogText::DiscardQuestion);
}

// Handles failures of the Set Access and functions tables; for another table it returns and leaves
// page and selection as they are. The page is switched first, so that the cell is selected and
// scrolled to in a table that is shown.
void TFDALI_Access::showFailedCell(const CheckFailure& failure)
{
    const bool functions = failure.table == RuleTable::DaliFunctions;
    if (!functions && failure.table != RuleTable::DaliSetAccess)
        return;
    pages_->setCurrentIndex(functions ? FunctionsPage : SetAccessPage);
    RuleTableView* view = functions ? functionTable_ : setAccessTable_;
    // A failure without a data column, such as column 0, is shown at the first data cell of its
    // row.
    const int column = failure.column > 0 ? failure.column : 1;
    view->setCurrentCell(failure.row, column);
    view->scrollTo(view->indexOf(failure.row, column));
    view->setFocus();
}

// Returns true once neither table has an empty key with entries below it. A refusal returns false
// with the cursor on the empty key; gaps closed before that stay closed, each as its own undo
// step.
bool TFDALI_Access::closeGaps()
{
    // A save stops at a table's first empty key: never drop the rules below it unasked.
    for (;;) {
        // Read anew from the grids in each pass, because closing one gap moves rows and the row
        // numbers of the gaps found before would no longer hold.
        const QList<TableGap> gaps = daliGaps(dataFromGrids(devices_, setAccess_, functions_), ctx_.lang);
        if (gaps.isEmpty())
            return true;
        const TableGap& gap = gaps.first();
        const bool functionsGap = gap.table == RuleTable::DaliFunctions;
        if (!ctx_.messages->question(keyGapQuestion(ctx_.lang, gap))) {
            pages_->setCurrentIndex(functionsGap ? FunctionsPage : SetAccessPage);
            RuleTableView* table = functionsGap ? functionTable_ : setAccessTable_;
            const int keyColumn = functionsGap ? int(FunCol::Function) : int(RuleCol::DeviceSensor);
            table->setCurrentCell(gap.gap.emptyRow, keyColumn);
            table->scrollTo(table->indexOf(gap.gap.emptyRow, keyColumn));
            return false;
        }
        // Closing a gap in the functions table also takes the Set Access grid, whose cells refer
        // to the functions by row. The refresh is inside the recording so that one undo restores
        // rows and labels together.
        history_->record([&] {
            if (functionsGap)
                closeFunctionGap(functions_, setAccess_);
            else
                closeSetAccessGap(setAccess_);
            refreshFunctionList();
        });
    }
}

void TFDALI_Access::Btn_OKClick()
{
    commitEdits();
    refreshFunctionList(); // a mnemonic typed on the Functions page reaches its labels
    // Both files must exist for this short way out. If one is missing, the save goes ahead even
    // without an edit, so that it is written.
    if (!isChanged() && QFile::exists(ctx_.folders.daliAccessFile) && QFile::exists(ctx_.folders.dali2AccessFile)) {
        // Nothing edited: the files stay exactly as they are, kept elements and spellings included.
        accept();
        return;
    }
    if (!closeGaps())
        return;
    // Read only after closeGaps, which may have moved rows; the rows in a check failure then match
    // the grid that showFailedCell selects in.
    DaliAccessData data = dataFromGrids(devices_, setAccess_, functions_);
    data.OtherDeviceElements = otherDeviceElements_;
    data.Dali2RootAttributes = around_.Dali2RootAttributes;
    data.Dali2FunctionListAttributes = around_.Dali2FunctionListAttributes;
    data.Dali2SetAccessListAttributes = around_.Dali2SetAccessListAttributes;
    data.Dali2OtherElements = around_.Dali2OtherElements;
    if (const CheckResult failure = checkDaliAccess(data, ctx_.lang)) {
        // The refused cell first, then the message about it.
        showFailedCell(*failure);
        ctx_.messages->error(failure->message);
        return;
    }
    // Any answer but Save returns to the open window with the edits still in the grids.
    if (edited_.beforeSave(*ctx_.messages, ctx_.lang) != EditedFiles::Go::Save)
        return;
    // Told at OK, where the rules are committed, not at each opening: the rules are still the
    // user's to keep, and "Enable DALI 2" is turned on in another window.
    if (const QString warning = dali2OffWarning(data, !dali2Enabled_ || dali2Enabled_(), ctx_.lang); !warning.isEmpty())
        ctx_.messages->warning(warning + QStringLiteral("\n\n") + ctx_.lang.text(DaliText::Dali2OffSaved));
    const DaliAccessSave saved = saveDaliAccess(ctx_.folders.daliAccessFile, ctx_.folders.dali2AccessFile, data);
    if (!saved.ok) {
        // Both files are replaced together or neither: the message says which of the two stayed.
        const QString& other = saved.failedFile == ctx_.folders.dali2AccessFile ? ctx_.folders.daliAccessFile
                                                                                : ctx_.folders.dali2AccessFile;
        // Here the other file already has its new content although the save as a whole failed.
        // edited_ is told of it, since the window stays open and the user may press OK again.
        if (saved.incomplete)
            edited_.saved(other);
        QString message = saved.error;
        message.replace(saved.failedFile, QDir::toNativeSeparators(saved.failedFile));
        message += QStringLiteral("\n\n")
            + (saved.incomplete ? fillTexts(ctx_.lang.text(DaliText::OneFileReplaced),
                   {QDir::toNativeSeparators(other), QDir::toNativeSeparators(saved.failedFile)})
                                : ctx_.lang.text(DaliText::NeitherFileChanged));
        ctx_.messages->error(message);
        return;
    }
    edited_.afterSave(*ctx_.messages, ctx_.lang);
    accept();
}

void TFDALI_Access::Btn_SelectAllClick()
{
    // Only the Enable column is written; the min/max and recall columns keep their values.
    setColumn(devices_, DeviceCol::Enable, QStringLiteral("Y"));
}

void TFDALI_Access::Btn_ClearAllClick()
{
    setColumn(devices_, DeviceCol::Enable, QStringLiteral("N"));
}

TFDALI_Access::Page TFDALI_Access::currentPage() const
{
    return Page(pages_->currentIndex());
}

// The row commands act on the table of the page shown; the device page has none.

void TFDALI_Access::Btn_DelRowClick()
{
    commitEdits();
    const Page page = currentPage();
    if (page == SelectDevicePage)
        return;
    Grid& grid = page == SetAccessPage ? setAccess_ : functions_;
    const int row = (page == SetAccessPage ? setAccessTable_ : functionTable_)->currentRow();
    // Without a data row selected the command ends before the question is asked.
    if (!grid.isDataRow(row))
        return;
    if (!ctx_.messages->question(fillNumbers(ctx_.lang.text(DaliText::DeleteRowQuestion), {row})))
        return;
    // One step of undo, whatever the command changes in any of the tables.
    history_->record([&] {
        if (page == SetAccessPage) {
            deleteRuleRow(setAccess_, row, true);
        } else {
            // Both grids are passed because removing a function affects the Set Access cells that
            // refer to it, and the refresh then corrects their labels within the same undo step.
            deleteFunctionRow(functions_, setAccess_, row);
            refreshFunctionList();
        }
    });
}

void TFDALI_Access::Btn_InsRowClick()
{
    commitEdits();
    history_->record([&] {
        switch (currentPage()) {
        case SetAccessPage:
            insertRuleRow(setAccess_, setAccessTable_->currentRow(), true);
            break;
        case FunctionsPage:
            insertFunctionRow(functions_, setAccess_, functionTable_->currentRow());
            refreshFunctionList();
            break;
        case SelectDevicePage:
            break;
        }
    });
}

// Copying changes no grid, so nothing is recorded. Each table has its own flag, which tells the
// paste command whether a row of that table was copied; a row copied from one table does not set
// the flag of the other.
void TFDALI_Access::Btn_CopyRowClick()
{
    commitEdits();
    switch (currentPage()) {
    case SetAccessPage:
        if (setAccess_.isDataRow(setAccessTable_->currentRow())) {
            copyRuleRow(setAccess_, setAccessTable_->currentRow(), ctx_.clipboard);
            doCopy_ = true;
        }
        break;
    case FunctionsPage:
        if (functions_.isDataRow(functionTable_->currentRow())) {
            copyGridRow(functions_, functionTable_->currentRow(), ctx_.clipboard, FunCol::Kept);
            doCopyFun_ = true;
        }
        break;
    case SelectDevicePage:
        break;
    }
}

void TFDALI_Access::Btn_PasteRowClick()
{
    commitEdits();
    history_->record([&] {
        switch (currentPage()) {
        case SetAccessPage:
            pasteRuleRow(setAccess_, setAccessTable_->currentRow(), doCopy_, ctx_.clipboard, *ctx_.messages, ctx_.lang);
            break;
        case FunctionsPage:
            // FunCol::Kept must be the same here as in the copy command, so that both treat the
            // same columns. The Set Access labels follow at the next page change or at OK, which
            // both refresh the function list.
            pasteGridRow(functions_, functionTable_->currentRow(), doCopyFun_, ctx_.clipboard, *ctx_.messages,
                ctx_.lang, FunCol::Kept);
            break;
        case SelectDevicePage:
            break;
        }
    });
}

// Only a pick in the Value column sets a condition; picks in other columns of the functions table
// change nothing else.
void TFDALI_Access::ACGComboChange(int row, int column, const QString& text)
{
    // The condition set for the event belongs to the same step as the pick.
    if (column == FunCol::Value)
        history_->record([&] { setConditionForEvent(functions_, text, row); }, true);
}

namespace {

// An index outside the enum, such as -1 for no tab, also ends at the device table, as in
// currentTable.
DaliCsvTable csvTableOf(TFDALI_Access::Page page)
{
    switch (page) {
    case TFDALI_Access::SetAccessPage:
        return DaliCsvTable::SetAccessRules;
    case TFDALI_Access::FunctionsPage:
        return DaliCsvTable::Functions;
    case TFDALI_Access::SelectDevicePage:
        break;
    }
    return DaliCsvTable::Devices;
}

// These names are fixed and not taken from the language table. With a configuration named Plant1
// the export suggests Plant1_DALI_Devices.xlsx for the device page.
QString fileNameOf(DaliCsvTable table)
{
    switch (table) {
    case DaliCsvTable::SetAccessRules:
        return QStringLiteral("DALI_Set_Access");
    case DaliCsvTable::Functions:
        return QStringLiteral("DALI_Functions");
    case DaliCsvTable::Devices:
        break;
    }
    return QStringLiteral("DALI_Devices");
}

} // namespace

void TFDALI_Access::Btn_Export_TableClick()
{
    commitEdits();
    const DaliCsvTable table = csvTableOf(currentPage());
    const QString path = tableFiles_->fileToSave(
        ctx_.folders.activeConfigName + QLatin1Char('_') + fileNameOf(table) + QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return;
    // The rows come from the grids, so edits not yet saved are exported too. The format follows
    // the path the user chose and not the suggested ending.
    tableFiles_->saveTable(
        path, daliTableFile(table, dataFromGrids(devices_, setAccess_, functions_), tableFileFormat(path)));
}

void TFDALI_Access::Btn_Import_TableClick()
{
    commitEdits();
    const DaliCsvTable table = csvTableOf(currentPage());
    const std::optional<TableFileButtons::ChosenFile> file = tableFiles_->fileToImport();
    if (!file)
        return;
    // The other tables as they are shown, with their edits: the check is the one of OK.
    const DaliCsvImport imported = importDaliTableCsv(table, dataFromGrids(devices_, setAccess_, functions_),
        file->bytes, ctx_.lang, userDecimalSeparator(), tableFileFormat(file->path));
    // A refused import returns before any grid is touched, so the tables stay as they were.
    if (!imported.ok()) {
        tableFiles_->refuseImport(file->path, imported.message);
        return;
    }
    // Only the imported table is filled again, in one undo step. The snapshots of FormShow are
    // left alone, so the import counts as an edit and reaches the files only through OK.
    history_->record([&] {
        switch (table) {
        case DaliCsvTable::Devices:
            fillDeviceGrid(devices_, imported.data.Devices);
            break;
        case DaliCsvTable::SetAccessRules:
            fillSetAccessGrid(setAccess_, imported.data.SetAccessRules);
            break;
        case DaliCsvTable::Functions:
            fillFunctionGrid(functions_, imported.data.Functions);
            break;
        }
        refreshFunctionList(); // the Set Access cells name the functions as they are now
    });
}

} // namespace tarvex
