/*
 * Shows the BACnet read and write rules in two tables for editing, loads and saves them, and
 * brings in rules from EDE lists and table files. Two grids hold the texts; the views, the undo
 * history and the imports work on these grids, and Get_Data turns them into rule lists for
 * checking and saving. FormShow starts each session: it reads the files, fills the grids and keeps
 * a copy of the texts, against which later changes are measured. OK closes gaps, checks, asks and
 * then writes. Tabs 0 and 1 are the tables; pages added later have none, so row commands first ask
 * which table is shown.
 */
#include "bacnet/gui/TFBACnetAccess.h"

#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetColumns.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/BACnetTableCsv.h"
#include "bacnet/BACnetTexts.h"
#include "bacnet/BACnetVocabulary.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "common/files.h"
#include "common/gui/DialogButton.h"
#include "common/gui/FileDialog.h"
#include "common/gui/PlainText.h"
#include "common/xlsx.h"
#include "pargen/ParGenData.h"
#include "tables/RowRoutines.h"
#include "tables/TableTexts.h"
#include "tables/TablesTexts.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableFileButtons.h"
#include "tables/gui/TableFindBar.h"
#include "tables/gui/TableHistory.h"
#include "tables/gui/TableLook.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvex {

namespace {

constexpr int kNarrowScreen = 1271;
constexpr int kNarrowWidth = 1000;
constexpr int kWideWidth = 1305;
// Both the least height and the first one; placeOnScreen makes the window taller when no size was
// kept.
constexpr int kClientHeight = 337;

// The widths as laid out, widened where a heading or the usual property text would not fit
// in the font at hand.
void applyWidths(RuleTableView* table, const QList<int>& widths, int propertyColumn)
{
    QHeaderView* header = table->horizontalHeader();
    const int padding = 12;
    for (int c = 0; c < widths.size(); ++c) {
        int width = std::max(widths.at(c), header->sectionSizeHint(c));
        if (c == propertyColumn)
            width = std::max(width, table->fontMetrics().horizontalAdvance(presentValueName()) + padding);
        table->setColumnWidth(c, width);
    }
}

} // namespace

// The grids are set up before the views are made on them, and the captions come last, when the
// widgets they belong to exist. Tabs are added in the order Read, Write, which shownTable and
// showTable rely on.
TFBACnetAccess::TFBACnetAccess(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFBACnetAccess"), parent)
    , ctx_(ctx)
    , readGrid_(kBACnetGridRows, ReadCol::Count)
    , writeGrid_(kBACnetGridRows, WriteCol::Count)
{
    rememberSizeIn(ctx_.settings.windowSizes);
    askBeforeDiscarding(ctx_.messages);
    setUpReadGrid(readGrid_);
    setUpWriteGrid(writeGrid_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The code and the description on one line, so the short window keeps its height for the table.
    layout->addWidget(createHeader(WindowHeader::Arrangement::OneLine));

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PC_BACnet"));
    pages_->setDocumentMode(true);
    // Hides the member function of the same name within the constructor. table is a reference to
    // the member pointer, so each call sets readTable_ or writeTable_, and the lines after the
    // call can use it.
    auto addPage = [this](const QString& name, RuleTableView*& table, Grid& grid, const QList<QColor>& colors) {
        auto* page = new QWidget(pages_);
        page->setObjectName(name);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 4, 4, 0);
        table = new RuleTableView(grid, ctx_.settings, page);
        table->setColumnColors(colors);
        table->horizontalHeader()->setStretchLastSection(true);
        pageLayout->addWidget(table);
        // The caption stays empty until Set_Lang fills it in.
        pages_->addTab(page, QString());
    };
    addPage(QStringLiteral("TS_Read"), readTable_, readGrid_, TableLook::columnColours(columnGroups(kReadColumns)));
    readTable_->setObjectName(QStringLiteral("ACG1"));
    addPage(QStringLiteral("TS_Write"), writeTable_, writeGrid_, TableLook::columnColours(columnGroups(kWriteColumns)));
    writeTable_->setObjectName(QStringLiteral("ACG2"));
    // ACG1GridHint: only the read table's Property column has a hint.
    readTable_->setCellHint([this](int row, int column) { return readCellHint(row, column); });
    writeTable_->setCellHint([this](int row, int column) { return writeCellHint(row, column); });
    layout->addWidget(pages_, 1);
    // Connected after both tabs are in: adding the first tab to an empty QTabWidget emits
    // currentChanged, and pageChanged uses row buttons that are made further down.
    connect(pages_, &QTabWidget::currentChanged, this, &TFBACnetAccess::pageChanged);
    tableFiles_ = new TableFileButtons(ctx_, pages_);
    connect(tableFiles_->exportButton(), &QPushButton::clicked, this, &TFBACnetAccess::Btn_Export_TableClick);
    connect(tableFiles_->importButton(), &QPushButton::clicked, this, &TFBACnetAccess::Btn_Import_TableClick);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("P_Bottom"));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(8, 6, 8, 8);
    buttons->setSpacing(8);
    // Enter in a table must not press OK.
    auto button = [bottom](const char* name, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        QPushButton* b = makeButton(bottom, QLatin1String(name), EnterKey::Ignores, icon);
        b->setMinimumSize(104, 28);
        return b;
    };
    okButton_ = button("Btn_OK", QStyle::SP_DialogApplyButton);
    cancelButton_ = button("Btn_Cancel", QStyle::SP_DialogCancelButton);
    deleteRowButton_ = button("Btn_DelRow");
    insertRowButton_ = button("Btn_InsRow");
    copyRowButton_ = button("Btn_CopyRow");
    pasteRowButton_ = button("Btn_PasteRow");
    importButton_ = button("Btn_Import_CSV", QStyle::SP_DialogOpenButton);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addSpacing(16);
    buttons->addWidget(deleteRowButton_);
    buttons->addWidget(insertRowButton_);
    buttons->addWidget(copyRowButton_);
    buttons->addWidget(pasteRowButton_);
    buttons->addSpacing(16);
    buttons->addWidget(importButton_);
    scanButton_ = button("Btn_Scan_Network", QStyle::SP_BrowserReload);
    verifyButton_ = button("Btn_Verify", QStyle::SP_DialogYesButton);
    buttons->addWidget(scanButton_);
    buttons->addWidget(verifyButton_);
    buttons->addStretch(1);
    layout->addWidget(bottom);

    connect(okButton_, &QPushButton::clicked, this, &TFBACnetAccess::Btn_OKClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TFBACnetAccess::Btn_CancelClick);
    connect(deleteRowButton_, &QPushButton::clicked, this, &TFBACnetAccess::Btn_DelRowClick);
    connect(insertRowButton_, &QPushButton::clicked, this, &TFBACnetAccess::Btn_InsRowClick);
    connect(copyRowButton_, &QPushButton::clicked, this, &TFBACnetAccess::Btn_CopyRowClick);
    connect(pasteRowButton_, &QPushButton::clicked, this, &TFBACnetAccess::Btn_PasteRowClick);
    connect(importButton_, &QPushButton::clicked, this, &TFBACnetAccess::Btn_Import_CSVClick);
    connect(scanButton_, &QPushButton::clicked, this, &TFBACnetAccess::scanNetworkRequested);
    connect(verifyButton_, &QPushButton::clicked, this, &TFBACnetAccess::verifyRequested);

    // One import window serves the whole life of this dialog; importEdeFile gives it the type,
    // file and tables anew before each showing.
    importWindow_ = new TFImportEDEFile(ctx_, this);

    const QScreen* screen = QGuiApplication::primaryScreen();
    // A screen 1270 wide gives a window of 1000, one of 1271 gives 1305. With no primary screen to
    // ask, the wide size is taken.
    const int width = screen && screen->geometry().width() < kNarrowScreen ? kNarrowWidth : kWideWidth;
    setMinimumSize(kNarrowWidth, kClientHeight);
    resize(width, kClientHeight);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // Undo, redo and find over both tables.
    history_ = new TableHistory({&readGrid_, &writeGrid_}, this);
    history_->addShortcuts(this);
    for (RuleTableView* table : {readTable_, writeTable_}) {
        table->setHistory(history_);
        table->setMessages(ctx_.messages, &ctx_.lang);
    }
    findBar_ = new TableFindBar(this);
    auto* find = new QAction(this);
    find->setObjectName(QStringLiteral("A_Find"));
    find->setShortcut(QKeySequence::Find);
    // The shortcut works wherever the focus is in this window. On a page without a table it does
    // nothing.
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] {
        if (const auto table = shownTable())
            findBar_->showFor(tableView(*table));
    });
    addAction(find);
    // An open find field goes along to the table shown.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        if (!findBar_->isOpen())
            return;
        if (const auto table = shownTable())
            findBar_->showFor(tableView(*table));
        else
            findBar_->closeBar(false); // a page without a table
    });

    Set_Lang();
}

// Qt deletes child widgets in the base class destructor, which runs after the members of this
// class are gone. Without the delete here, the views would for a while refer to grids that no
// longer exist.
TFBACnetAccess::~TFBACnetAccess()
{
    // The tables show the grids, which are members: the tables go first.
    delete pages_;
}

// Runs at the end of the constructor and can be called again to change the language of the open
// window. Nothing here touches the rules, so edits stay as they are.
void TFBACnetAccess::Set_Lang()
{
    using namespace BACnetAccessText;
    const LanguageTable& l = ctx_.lang;
    setWindowTitle(l.text(Title));
    header()->setDescription(l.text(Description));
    okButton_->setText(l.text(Ok));
    cancelButton_->setText(l.text(Cancel));
    deleteRowButton_->setText(l.text(DeleteRow));
    insertRowButton_->setText(l.text(InsertRow));
    copyRowButton_->setText(l.text(TableText::CopyRow));
    pasteRowButton_->setText(l.text(TableText::PasteRow));
    importButton_->setText(l.text(ImportEde));
    scanButton_->setText(l.text(ScanNetwork));
    verifyButton_->setText(l.text(Verify));
    // Their captions are longer than the other buttons' in some languages.
    for (QPushButton* b : {importButton_, scanButton_, verifyButton_})
        b->setMinimumWidth(std::max(104, b->sizeHint().width()));
    // Just the two table tabs are named here; added pages bring their caption through their window
    // title.
    pages_->setTabText(0, l.text(ReadPage));
    pages_->setTabText(1, l.text(WritePage));
    // The column headings depend on the language as well as on the BACnet type, and the widths on
    // the headings, so all of it is done again.
    applyBACnetType();
    if (findBar_)
        findBar_->setTexts(l);
    if (tableFiles_)
        tableFiles_->setTexts();
    if (importWindow_)
        importWindow_->Set_Lang();
}

// Adds a page after those already there. The tab widget becomes its parent, so the page is deleted
// together with pages_ in the destructor. Its window title is the tab's caption and stays so when
// it changes. onShown may be empty; otherwise it runs each time the user or the code switches to
// the page.
void TFBACnetAccess::addPage(QWidget* page, std::function<void()> onShown)
{
    const int at = pages_->addTab(page, page->windowTitle());
    connect(page, &QWidget::windowTitleChanged, this,
        [this, page](const QString& title) { pages_->setTabText(pages_->indexOf(page), title); });
    // The tab number is fixed at the time of adding, so it holds only while no tab before it is
    // removed or inserted. The caption handler above looks the page up each time instead.
    connect(pages_, &QTabWidget::currentChanged, this, [at, onShown = std::move(onShown)](int index) {
        if (index == at && onShown)
            onShown();
    });
}

// The row buttons act on the current row of a table, so they are switched off on a page that has
// none. The number passed in is not needed, since shownTable asks the tab widget itself.
void TFBACnetAccess::pageChanged(int)
{
    const bool onTable = shownTable().has_value();
    for (QPushButton* b : {deleteRowButton_, insertRowButton_, copyRowButton_, pasteRowButton_})
        b->setEnabled(onTable);
}

// A chooser set here takes the place of the file dialog in Btn_Import_CSVClick; an empty one
// brings the dialog back.
void TFBACnetAccess::setFileChooser(FileChooser chooser)
{
    fileChooser_ = std::move(chooser);
}

// Builds the rule lists from the grids as they stand, unsaved edits included. The callers check,
// save, export and import from this one form of the data.
BACnetAccessData TFBACnetAccess::Get_Data() const
{
    BACnetAccessData data = bacnetDataFromGrids(readGrid_, writeGrid_);
    // The grids do not supply this part of the file. It is carried over from the load in FormShow,
    // for otherwise a save would pass it on empty.
    data.kept = fileKept_;
    return data;
}

// The hint is worked out from the row's object type and property together, so it follows what is
// typed in either. Heading rows and other columns have none.
QString TFBACnetAccess::readCellHint(int row, int column) const
{
    if (column != ReadCol::Property || !readGrid_.isDataRow(row))
        return QString();
    return plainToolTip(
        tarvex::readPropertyHint(readGrid_.text(row, ReadCol::ObjectType), readGrid_.text(row, ReadCol::Property)));
}

QString TFBACnetAccess::writeCellHint(int, int) const
{
    return QString();
}

void TFBACnetAccess::placeOnScreen()
{
    // With no size kept, the tables take all the height the screen leaves: a rule list is read
    // by its rows.
    const QSize room = roomOnScreen();
    if (!hasRememberedSize() && room.isValid()) {
        // The least size has to come down first, because a widget cannot be resized below its
        // minimum: with room for 900 and a minimum of 1000, the resize alone would leave the
        // window too wide.
        setMinimumSize(minimumSize().boundedTo(room));
        resize(std::min(width(), room.width()), room.height());
    }
    // Called last, so that the base class places the window at its final size.
    ProgramDialog::placeOnScreen();
}

// Loads everything the window shows, on each opening. The BACnet type comes first because headings
// and key columns depend on it, then the DALI-2 inputs, then the rules. Problems are gathered on
// the way and shown together at the end, so that a bad file does not keep the window from opening.
void TFBACnetAccess::FormShow()
{
    const BACnetTypeRead type = readBACnetType(ctx_.folders.parGenFile);
    // Without a type in the file, type 0 is used and the user is told so below.
    appBACnetType_ = type.found ? type.type : 0;

    QStringList problems;
    dali2_ = readDali2Inputs(ctx_.folders.dali2AccessFile);
    if (dali2_.failed())
        problems.append(dali2_.error);

    const QString path = ctx_.folders.bacnetMasterAccessFile;
    edited_.opened({path});
    const BACnetAccessLoad load = loadBACnetAccess(path);
    if (!load.clean())
        problems.append(load.problem(path));
    // For these two outcomes edited_ is told as well; other problems of the load are just reported
    // to the user.
    if (load.status == XmlLoad::Status::Unreadable || load.status == XmlLoad::Status::Malformed)
        edited_.readFailed(path);

    fileKept_ = load.data.kept;
    fillReadGrid(readGrid_, load.data.ReadRows);
    fillWriteGrid(writeGrid_, load.data.WriteRows);
    pages_->setCurrentIndex(0);
    applyBACnetType();
    refreshPositionLists();
    // A row copied during an earlier opening no longer counts as copied for either table.
    copied_[0] = copied_[1] = false;
    // Each opening starts afresh: nothing to undo, no find field.
    history_->clear();
    findBar_->closeBar(false);
    // Taken after the grids are filled and the position lists set, so that nothing done while
    // loading counts as a change of the user's.
    shownRead_ = readGrid_.dataTexts();
    shownWrite_ = writeGrid_.dataTexts();
    for (RuleTableView* table : {readTable_, writeTable_}) {
        table->setCurrentCell(1, 1);
        table->scrollToTop();
    }

    // A missing type first, then what the files hold that cannot be read.
    showErrorsAfterShow(*ctx_.messages,
        {type.found ? QString() : ctx_.lang.text(BACnetAccessText::TypeMissing), problems.join(QLatin1Char('\n'))});
}

// Puts the headings for the current type and language into both grids and fits the columns to
// them. Called on opening and on each change of language.
void TFBACnetAccess::applyBACnetType()
{
    setReadHeaders(readGrid_, ctx_.lang, appBACnetType_);
    setWriteHeaders(writeGrid_, ctx_.lang, appBACnetType_);
    readTable_->setHeaderHints(readHeadingHints(ctx_.lang));
    writeTable_->setHeaderHints(writeHeadingHints(ctx_.lang));
    // The headings must be set by now, since applyWidths asks the header how much room each of
    // them needs.
    applyWidths(readTable_, columnWidths(kReadColumns, kRowNumberWidth), ReadCol::Property);
    applyWidths(writeTable_, columnWidths(kWriteColumns, kRowNumberWidth), WriteCol::Property);
}

// Uses the DALI-2 inputs as FormShow read them, so dali2_ has to be filled before this is called.
void TFBACnetAccess::refreshPositionLists()
{
    tarvex::setPositionLists(readGrid_, writeGrid_, dali2_.positions, dali2_.mnemonics);
}

// Goes by the tab number, which is why the two tables must stay the first two tabs. Callers have
// to deal with the empty result that an added page gives.
std::optional<BACnetTable> TFBACnetAccess::shownTable() const
{
    switch (pages_->currentIndex()) {
    case 0:
        return BACnetTable::Read;
    case 1:
        return BACnetTable::Write;
    default:
        return std::nullopt;
    }
}

RuleTableView* TFBACnetAccess::tableView(BACnetTable table) const
{
    return table == BACnetTable::Read ? readTable_ : writeTable_;
}

// Needs index() to give the tab number, 0 for Read and 1 for Write, the reverse of shownTable.
void TFBACnetAccess::showTable(BACnetTable table)
{
    pages_->setCurrentIndex(index(table));
}

void TFBACnetAccess::showCell(RuleTableView* view, int row, int column)
{
    // The cell takes the focus, so that what the user types next goes into it.
    view->setCurrentCell(row, column);
    view->scrollTo(view->indexOf(row, column));
    view->setFocus(Qt::OtherFocusReason);
}

// Deals with one gap at a time and reads the grids again after each, because closing a gap moves
// rules to other rows. Returns true when no gap is left. When the user declines, it returns false
// with the cursor in the empty key cell, and gaps closed before that stay closed.
bool TFBACnetAccess::closeGaps()
{
    // A save stops at a table's first empty key: never drop the rules below it unasked.
    for (;;) {
        const QList<TableGap> gaps = bacnetGaps(Get_Data(), appBACnetType_, ctx_.lang);
        if (gaps.isEmpty())
            return true;
        const TableGap& gap = gaps.first();
        const BACnetTable table = gap.table == RuleTable::BACnetRead ? BACnetTable::Read : BACnetTable::Write;
        if (!ctx_.messages->question(keyGapQuestion(ctx_.lang, gap))) {
            showTable(table);
            RuleTableView* view = tableView(table);
            showCell(view, gap.gap.emptyRow, keyColumnFor(appBACnetType_));
            return false;
        }
        // Each closed gap is recorded by itself in the history, so it can be undone.
        history_->record([&] { closeBACnetGap(tableView(table)->grid(), appBACnetType_); });
    }
}

// Each step may stop the save and leave the window open with its edits: a gap the user keeps, a
// failed check, a conflict the user will not accept, the state of the file on disk, or a write
// error. The window closes only after the file is written.
void TFBACnetAccess::Btn_OKClick()
{
    if (!closeGaps())
        return;
    // Read after closeGaps, which may have moved rules, so that the row numbers of a failed check
    // match the grid. The same data is then checked, shown to the conflict question and saved.
    const BACnetAccessData data = Get_Data();
    if (const CheckResult failure = checkBACnetAccess(data, appBACnetType_, ctx_.lang)) {
        // Show the offending cell, then the message.
        const BACnetTable table = failure->table == RuleTable::BACnetRead ? BACnetTable::Read : BACnetTable::Write;
        showTable(table);
        showCell(tableView(table), failure->row, failure->column);
        ctx_.messages->error(failure->message);
        return;
    }
    // The question is optional, and an empty text means there is nothing to ask. When the user
    // says no, the last tab is shown and nothing is saved.
    if (conflictQuestion_) {
        const QString question = conflictQuestion_(data);
        if (!question.isEmpty() && !ctx_.messages->question(question)) {
            pages_->setCurrentIndex(pages_->count() - 1);
            return;
        }
    }
    if (edited_.beforeSave(*ctx_.messages, ctx_.lang) != EditedFiles::Go::Save)
        return;
    const QString path = ctx_.folders.bacnetMasterAccessFile;
    const SaveResult saved = saveBACnetAccess(path, data, appBACnetType_);
    // The edits are still in the grids, so the user can put the cause right and press OK again.
    if (!saved.ok) {
        ctx_.messages->error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), saved.error));
        return;
    }
    edited_.afterSave(*ctx_.messages, ctx_.lang);
    accept();
}

void TFBACnetAccess::Btn_CancelClick()
{
    leaveWithoutSaving();
}

// Compares texts rather than noting edits, so a cell changed and then typed back to its old text
// does not count as a change.
bool TFBACnetAccess::isChanged() const
{
    return readGrid_.dataTexts() != shownRead_ || writeGrid_.dataTexts() != shownWrite_;
}

// Text still being typed is in the cell's editor and not yet in the grid. Both editors are
// finished first, for otherwise isChanged would miss it.
bool TFBACnetAccess::hasEdits()
{
    readTable_->finishEditing();
    writeTable_->finishEditing();
    return isChanged();
}

QString TFBACnetAccess::discardQuestion() const
{
    return ctx_.lang.text(DialogText::DiscardQuestion);
}

// The common entry to the delete, insert, copy and paste commands: it gives the shown table, its
// view and the current row, or nothing on an added page or when the current row is no data row.
// The row is a grid number and holds only until rows are moved, so it is fetched for each command.
std::optional<TFBACnetAccess::ChosenRow> TFBACnetAccess::chosenDataRow() const
{
    const std::optional<BACnetTable> shown = shownTable();
    if (!shown)
        return std::nullopt;
    RuleTableView* view = tableView(*shown);
    const int row = view->currentRow();
    if (!view->grid().isDataRow(row))
        return std::nullopt;
    return ChosenRow{*shown, view, row};
}

void TFBACnetAccess::Btn_DelRowClick()
{
    const std::optional<ChosenRow> chosen = chosenDataRow();
    if (!chosen)
        return;
    if (!ctx_.messages->question(ctx_.lang.text(BACnetAccessText::DeleteRowQuestion) + QString::number(chosen->row)))
        return;
    Grid& grid = chosen->view->grid();
    // Deleting and refilling are recorded together, so that one undo brings the rule back.
    history_->record([&] {
        deleteGridRow(chosen->row, grid);
        // Deleting leaves the last row of the grid free; it is given the texts of a new rule, so
        // the table keeps its number of rows.
        startNewRule(grid, chosen->table, grid.rowCount() - 1);
    });
}

void TFBACnetAccess::Btn_InsRowClick()
{
    const std::optional<ChosenRow> chosen = chosenDataRow();
    if (!chosen)
        return;
    Grid& grid = chosen->view->grid();
    history_->record([&] {
        insertGridRow(chosen->row, grid, true);
        // The new rule takes the number of the chosen row, so it stands before the rule that was
        // chosen.
        startNewRule(grid, chosen->table, chosen->row);
    });
}

// Both tables use the one clipboard in ctx_, though their columns differ. copied_ tells which
// table the row came from: copying in Write sets copied_[1] and clears copied_[0], and a paste in
// Read is then told that it has nothing of its own.
void TFBACnetAccess::Btn_CopyRowClick()
{
    const std::optional<ChosenRow> chosen = chosenDataRow();
    if (!chosen)
        return;
    copyGridRow(chosen->view->grid(), chosen->row, ctx_.clipboard, bacnetKeptColumn(chosen->table));
    // The copy counts for its own table only.
    copied_[index(chosen->table)] = true;
    copied_[1 - index(chosen->table)] = false;
}

void TFBACnetAccess::Btn_PasteRowClick()
{
    const std::optional<ChosenRow> chosen = chosenDataRow();
    if (!chosen)
        return;
    history_->record([&] {
        // The flag is handed on instead of being tested here, along with the messages and language
        // needed to tell the user about it.
        pasteGridRow(chosen->view->grid(), chosen->row, copied_[index(chosen->table)], ctx_.clipboard, *ctx_.messages,
            ctx_.lang, bacnetKeptColumn(chosen->table));
    });
}

QString TFBACnetAccess::chooseEdeFile(const QString& filter)
{
    return chooseFileToOpen(this, ctx_.lang.text(ImportEdeText::Title), edeFolder_, filter,
        FileDialogTexts::from([this](int index) { return ctx_.lang.text(index); }));
}

void TFBACnetAccess::Btn_Import_CSVClick()
{
    // The pattern stays out of the text, so that no translation can lose it.
    const QString filter = ctx_.lang.text(ImportEdeText::FileKind) + QStringLiteral(" (*.csv)");
    const QString path = fileChooser_ ? fileChooser_(this, edeFolder_, filter) : chooseEdeFile(filter);
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    // A chosen name that does not exist is passed over without a message.
    if (chosen.exists())
        importEdeFile(path);
    // Kept even when the import was cancelled or the file was not there, so that the next choice
    // starts in the same folder.
    edeFolder_ = chosen.absolutePath();
}

// Shows the import window for one file and adds the objects chosen there. An empty address leaves
// the window's own address as it is. The rules go into the grids only; they reach the file when
// the user presses OK.
void TFBACnetAccess::importEdeFile(const QString& path, const QString& address)
{
    importWindow_->setBACnetType(appBACnetType_);
    importWindow_->setEdeFile(path);
    if (!address.isEmpty())
        importWindow_->setAddress(address);
    // The tables as they are now, unsaved edits included, so that objects added by an import just
    // before are recognised as already there.
    importWindow_->setTargetTables(Get_Data());
    if (importWindow_->exec() != QDialog::Accepted)
        return;
    EdeImportOptions options;
    // Keeps the new read rules off the places that the DALI-2 inputs write to.
    options.reservedReadPlaces = dali2_.reservedPlaces;
    options.skipExisting = importWindow_->onlyNewObjects();
    EdeImportResult added;
    // The whole import is one step in the history, however many rows it adds. added is filled
    // inside the function and read after it, so record must run it at once.
    history_->record([&] {
        added = importEdeIntoGrids(
            readGrid_, writeGrid_, importWindow_->objects(), importWindow_->address(), appBACnetType_, options);
    });
    const QString notAdded = edeNotAddedMessage(added, ctx_.lang);
    if (!notAdded.isEmpty())
        ctx_.messages->warning(notAdded);
    // New write rules have no Position and are switched off, so without this message the user
    // might expect them to work. Two texts are used, because the one for several rules holds their
    // number.
    if (added.writeAdded == 1)
        ctx_.messages->warning(ctx_.lang.text(ImportEdeText::WriteRuleNotEnabled));
    else if (added.writeAdded > 1)
        ctx_.messages->warning(fillNumbers(ctx_.lang.text(ImportEdeText::WriteRulesNotEnabled), {added.writeAdded}));
}

// row is a grid row, counted from 1. The cursor goes to the row's first data column.
void TFBACnetAccess::goToRule(BACnetTable table, int row)
{
    showTable(table);
    showCell(tableView(table), row, 1);
}

void TFBACnetAccess::Btn_Export_TableClick()
{
    const std::optional<BACnetTable> table = shownTable();
    if (!table)
        return;
    // Brings a cell still being edited into the grid, so that the file holds what the user sees.
    tableView(*table)->finishEditing();
    // Part of the suggested file name: with a configuration called Plant, the read table is
    // offered as Plant_BACnet_Read.xlsx.
    const QString sheet = *table == BACnetTable::Read ? QStringLiteral("BACnet_Read") : QStringLiteral("BACnet_Write");
    const QString path
        = tableFiles_->fileToSave(ctx_.folders.activeConfigName + QLatin1Char('_') + sheet + QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return;
    // The rules as OK would store them: down to the first row without its key.
    BACnetAccessData data = Get_Data();
    data.ReadRows.resize(bacnetRuleCount(data.ReadRows, appBACnetType_));
    data.WriteRows.resize(bacnetRuleCount(data.WriteRows, appBACnetType_));
    // The format follows the name the user chose, not the suggested .xlsx.
    tableFiles_->saveTable(path, bacnetTableFile(*table, data, tableFileFormat(path)));
}

// Replaces the rules of the shown table with those of a file. The file is read and checked in full
// before the grid is touched, so a refused file leaves the table as it was.
void TFBACnetAccess::Btn_Import_TableClick()
{
    const std::optional<BACnetTable> table = shownTable();
    if (!table)
        return;
    tableView(*table)->finishEditing();
    const std::optional<TableFileButtons::ChosenFile> file = tableFiles_->fileToImport();
    if (!file)
        return;
    // The other table as it is shown, with its edits: the check is the one of OK.
    const BACnetCsvImport imported = importBACnetTableCsv(
        *table, Get_Data(), file->bytes, appBACnetType_, dali2_.positions, ctx_.lang, tableFileFormat(file->path));
    if (!imported.ok()) {
        tableFiles_->refuseImport(file->path, imported.message);
        return;
    }
    // Recorded as one step, so a single undo brings back the former table. The other table's grid
    // is left alone.
    history_->record([&] {
        if (*table == BACnetTable::Read)
            fillReadGrid(readGrid_, imported.data.ReadRows);
        else
            fillWriteGrid(writeGrid_, imported.data.WriteRows);
    });
}

} // namespace tarvex
