#include "dali/gui/TFDALI_Access.h"

#include "common/constants.h"
#include "common/gui/WindowHeader.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "dali/DaliGrids.h"
#include "lang/LanguageTable.h"
#include "tables/RowRoutines.h"
#include "tables/gui/RuleTableView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvex {

namespace {

constexpr int kClientWidth = 1200;
constexpr int kClientHeight = 496;
constexpr int kTitleHeight = 69;
constexpr int kButtonPanelHeight = 40;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;
constexpr int kButtonTop = 6;

const QList<int> kDeviceWidths{200, 90, 90, 190};
const QList<int> kSetAccessWidths{40, 50, 80, 120, 80, 60, 70, 70, 70, 70, 70, 70, 130};
const QList<int> kFunctionWidths{40, 140, 140, 140, 140, 140, 140, 200};

QList<QColor> setAccessColours()
{
    const QColor orange(0xFF, 0xD8, 0xB0);
    const QColor cyan(0xE0, 0xFA, 0xFE);
    const QColor green(0xA8, 0xFF, 0xA8);
    const QColor violet(0xD5, 0xD5, 0xFF);
    const QColor pink(0xFC, 0xD6, 0xF4);
    return {QColor(), orange, cyan, cyan, cyan, cyan, green, green, green, violet, pink, pink, QColor(Qt::white)};
}

// The given widths are those of the reference look; the fonts here are wider, so a column
// grows where its header or one of its fixed list texts would otherwise be cut.
void setMinimumWidths(
    RuleTableView* view, const QList<int>& widths, int listColumn = -1, const QStringList& listItems = {})
{
    const Grid& grid = view->grid();
    const QFontMetrics metrics = view->fontMetrics();
    QList<int> fitted;
    for (int c = 0; c < widths.size() && c < grid.columnCount(); ++c) {
        int width = std::max(widths.at(c), view->horizontalHeader()->sectionSizeHint(c));
        if (c == 0) {
            for (int r = 1; r < grid.rowCount(); ++r)
                width = std::max(width, metrics.horizontalAdvance(grid.text(r, 0)) + 12);
        }
        for (const QString& item : c == listColumn ? listItems : grid.columnItems(c))
            width = std::max(width, metrics.horizontalAdvance(item) + 12);
        fitted.append(width);
    }
    view->setColumnWidths(fitted);
}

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

TFDALI_Access::TFDALI_Access(ProgramContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , devices_(kDeviceGridRows, DeviceCol::Count)
    , setAccess_(kSetAccessGridRows, RuleCol::Count)
    , functions_(kFunctionGridRows, FunCol::Count)
{
    setObjectName(QStringLiteral("TFDALI_Access"));
    FormCreate();
}

void TFDALI_Access::FormCreate()
{
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    Init_Device_Grid(devices_);
    Init_Table(setAccess_);
    Init_Function_Grid(functions_);
    setAccess_.setItemsProvider(
        [this](int row, int column) { return setAccessItems(setAccess_, row, column, SelFunct); });

    buildTitlePanel();
    buildPages();
    buildButtonPanel();
    buildMenus();

    Set_Lang();
    PC_DALI->setCurrentIndex(SelectDevicePage);
    setButtonsForPage(SelectDevicePage);
    connect(PC_DALI, &QTabWidget::currentChanged, this, &TFDALI_Access::PC_DALIChange);
}

void TFDALI_Access::buildTitlePanel()
{
    titlePanel_ = new QWidget(this);
    titlePanel_->setObjectName(QStringLiteral("P_Title"));
    titlePanel_->setGeometry(0, 0, kClientWidth, kTitleHeight);
    titlePanel_->setAttribute(Qt::WA_StyledBackground, true);
    titlePanel_->setStyleSheet(QStringLiteral("#P_Title { background: white; border-bottom: 1px solid #C4CBD3; }"));

    L_SW_Code = new QLabel(kSoftwareCode, titlePanel_);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    styleHeaderCode(L_SW_Code);
    L_SW_Code->setGeometry(12, 6, 400, 34);

    L_SW_Desc = new QLabel(titlePanel_);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    styleHeaderDescription(L_SW_Desc);
    L_SW_Desc->setGeometry(14, 42, 800, 20);
}

void TFDALI_Access::buildPages()
{
    PC_DALI = new QTabWidget(this);
    PC_DALI->setObjectName(QStringLiteral("PC_DALI"));
    PC_DALI->setDocumentMode(false);
    PC_DALI->setGeometry(4, kTitleHeight + 4, kClientWidth - 8, kClientHeight - kTitleHeight - kButtonPanelHeight - 4);

    ACG_DALI_Device = new RuleTableView(devices_, noTableOptions_);
    ACG_DALI_Device->setObjectName(QStringLiteral("ACG_DALI_Device"));
    ACG_DALI_Device->gridModel()->setColumnColor(DeviceCol::Label, QColor());

    ASG = new RuleTableView(setAccess_, ctx_.settings);
    ASG->setObjectName(QStringLiteral("ASG"));
    ASG->setColumnColors(setAccessColours());

    ACG = new RuleTableView(functions_, ctx_.settings);
    ACG->setObjectName(QStringLiteral("ACG"));
    connect(ACG, &RuleTableView::itemPicked, this, &TFDALI_Access::ACGComboChange);

    TS_Select_Device = pageWithTable(PC_DALI, "TS_Select_Device", ACG_DALI_Device);
    TS_Set_Access = pageWithTable(PC_DALI, "TS_Set_Access", ASG);
    TS_Functions = pageWithTable(PC_DALI, "TS_Functions", ACG);
    PC_DALI->addTab(TS_Select_Device, QString());
    PC_DALI->addTab(TS_Set_Access, QString());
    PC_DALI->addTab(TS_Functions, QString());
}

QPushButton* TFDALI_Access::addButton(const char* name)
{
    auto* button = new QPushButton(buttonPanel_);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setGeometry(0, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

void TFDALI_Access::buildButtonPanel()
{
    buttonPanel_ = new QWidget(this);
    buttonPanel_->setObjectName(QStringLiteral("P_Buttons"));
    buttonPanel_->setGeometry(0, kClientHeight - kButtonPanelHeight, kClientWidth, kButtonPanelHeight);

    Btn_OK = addButton("Btn_OK");
    Btn_Cancel = addButton("Btn_Cancel");
    Btn_SelectAll = addButton("Btn_SelectAll");
    Btn_ClearAll = addButton("Btn_ClearAll");
    Btn_DelRow = addButton("Btn_DelRow");
    Btn_InsRow = addButton("Btn_InsRow");
    Btn_CopyRow = addButton("Btn_CopyRow");
    Btn_PasteRow = addButton("Btn_PasteRow");
    // These four captions are the same in every language.
    Btn_DelRow->setText(QStringLiteral("Delete Row"));
    Btn_InsRow->setText(QStringLiteral("Insert Row"));
    Btn_CopyRow->setText(QStringLiteral("Copy Row"));
    Btn_PasteRow->setText(QStringLiteral("Paste Row"));

    connect(Btn_OK, &QPushButton::clicked, this, &TFDALI_Access::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_SelectAll, &QPushButton::clicked, this, &TFDALI_Access::Btn_SelectAllClick);
    connect(Btn_ClearAll, &QPushButton::clicked, this, &TFDALI_Access::Btn_ClearAllClick);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFDALI_Access::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFDALI_Access::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &TFDALI_Access::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &TFDALI_Access::Btn_PasteRowClick);
}

void TFDALI_Access::setColumn(Grid& grid, int column, const QString& text)
{
    Grid::Batch batch(grid);
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setText(r, column, text);
}

void TFDALI_Access::buildMenus()
{
    PM_MinMax = new QMenu(this);
    PM_MinMax->setObjectName(QStringLiteral("PM_MinMax"));
    PM_MinMax->addAction(
        QStringLiteral("Select All"), this, [this] { setColumn(devices_, DeviceCol::MinMax, QStringLiteral("Y")); });
    PM_MinMax->addAction(
        QStringLiteral("Clear All"), this, [this] { setColumn(devices_, DeviceCol::MinMax, QStringLiteral("N")); });

    PM_Recall = new QMenu(this);
    PM_Recall->setObjectName(QStringLiteral("PM_Recall"));
    for (const QString& level : daliRecallLevels())
        PM_Recall->addAction(QStringLiteral("Select All ") + level, this,
            [this, level] { setColumn(devices_, DeviceCol::Recall, level); });

    ACG_DALI_Device->setHeaderMenu(DeviceCol::MinMax, PM_MinMax);
    ACG_DALI_Device->setHeaderMenu(DeviceCol::Recall, PM_Recall);
}

void TFDALI_Access::Set_Lang()
{
    const LanguageTable& t = ctx_.lang;
    setWindowTitle(t.text(600));
    L_SW_Desc->setText(t.text(601));
    Btn_OK->setText(t.text(602));
    Btn_Cancel->setText(t.text(603));
    Btn_SelectAll->setText(t.text(604));
    Btn_ClearAll->setText(t.text(605));
    Btn_OK->setToolTip(t.text(606));
    Btn_Cancel->setToolTip(t.text(607));
    Btn_SelectAll->setToolTip(t.text(608));
    Btn_ClearAll->setToolTip(t.text(609));

    setDeviceGridTexts(devices_, t);
    setSetAccessHeaders(setAccess_, t);
    setFunctionHeaders(functions_, t);
    Hint = setAccessHints(t);
    Hint_Fun = functionHints(t);
    ASG->setHeaderHints(Hint);
    ACG->setHeaderHints(Hint_Fun);
    setMinimumWidths(ACG_DALI_Device, kDeviceWidths);
    setMinimumWidths(ASG, kSetAccessWidths, RuleCol::Type, daliDeviceTypes() + daliSensorTypes());
    setMinimumWidths(ACG, kFunctionWidths);

    PC_DALI->setTabText(SelectDevicePage, t.text(2555));
    PC_DALI->setTabText(SetAccessPage, t.text(2556));
    PC_DALI->setTabText(FunctionsPage, t.text(2557));
}

void TFDALI_Access::setButtonsForPage(int index)
{
    const bool devicePage = index == SelectDevicePage;
    QList<QPushButton*> shown{Btn_OK, Btn_Cancel};
    if (devicePage)
        shown << Btn_SelectAll << Btn_ClearAll;
    else
        shown << Btn_DelRow << Btn_InsRow << Btn_CopyRow << Btn_PasteRow;
    for (QPushButton* b : {Btn_SelectAll, Btn_ClearAll})
        b->setVisible(devicePage);
    for (QPushButton* b : {Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow})
        b->setVisible(!devicePage);
    int left = 16;
    for (QPushButton* b : shown) {
        b->move(left, kButtonTop);
        left += 118;
    }
}

void TFDALI_Access::Compile_Function()
{
    SelFunct = ::tarvex::Compile_Function(functionsFromGrid(functions_));
}

void TFDALI_Access::PC_DALIChange(int index)
{
    setButtonsForPage(index);
    Compile_Function();
}

void TFDALI_Access::FormShow()
{
    const QString deviceFile = ctx_.folders.daliAccessFile;
    const QString rulesFile = ctx_.folders.dali2AccessFile;
    const DaliAccessRead read = Load_DALI_Access_Data(deviceFile, rulesFile);
    fillDeviceGrid(devices_, read.data.Devices);
    fillSetAccessGrid(setAccess_, read.data.SetAccessRules);
    fillFunctionGrid(functions_, read.data.Functions);

    Do_Copy = false;
    for (RuleTableView* view : {ACG_DALI_Device, ASG, ACG}) {
        if (view->currentRow() < 1)
            view->setCurrentCell(1, 1);
    }
    const int page = PC_DALI->currentIndex();
    if (page == SelectDevicePage)
        ACG_DALI_Device->setFocus();
    setButtonsForPage(page);
    Compile_Function();

    if (!read.errors.isEmpty()) {
        QString message = read.errors.join(QLatin1Char('\n'));
        message.replace(deviceFile, QDir::toNativeSeparators(deviceFile));
        message.replace(rulesFile, QDir::toNativeSeparators(rulesFile));
        // Shown once the window is on the screen, so that the box stands over it.
        QPointer<TFDALI_Access> self(this);
        QTimer::singleShot(0, this, [self, message] {
            if (self && self->isVisible())
                self->ctx_.messages->error(message);
        });
    }
}

void TFDALI_Access::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        FormShow();
        centreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void TFDALI_Access::commitEdits()
{
    // Moving the focus out of an open cell editor hands its text to the grid.
    for (RuleTableView* view : {ACG_DALI_Device, ASG, ACG}) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != view && view->isAncestorOf(focus))
            view->setFocus();
    }
}

void TFDALI_Access::Btn_OKClick()
{
    commitEdits();
    const DaliAccessData data = dataFromGrids(devices_, setAccess_, functions_);
    if (const CheckResult failure = checkDaliAccess(data, ctx_.lang)) {
        ctx_.messages->error(failure->message);
        return;
    }
    const DaliAccessSave saved = Save_DALI_Access_Data(ctx_.folders.daliAccessFile, ctx_.folders.dali2AccessFile, data);
    if (!saved.ok) {
        QString message = saved.error;
        message.replace(saved.failedFile, QDir::toNativeSeparators(saved.failedFile));
        ctx_.messages->error(message);
        return;
    }
    accept();
}

void TFDALI_Access::Btn_SelectAllClick()
{
    setColumn(devices_, DeviceCol::Enable, QStringLiteral("Y"));
}

void TFDALI_Access::Btn_ClearAllClick()
{
    setColumn(devices_, DeviceCol::Enable, QStringLiteral("N"));
}

RuleTableView* TFDALI_Access::activeRuleTable() const
{
    switch (PC_DALI->currentIndex()) {
    case SetAccessPage:
        return ASG;
    case FunctionsPage:
        return ACG;
    default:
        return nullptr;
    }
}

void TFDALI_Access::Btn_DelRowClick()
{
    commitEdits();
    RuleTableView* table = activeRuleTable();
    if (!table)
        return;
    const int row = table->currentRow();
    if (!table->grid().isDataRow(row))
        return;
    if (!ctx_.messages->question(fillNumbers(ctx_.lang.text(2554), {row})))
        return;
    if (table == ASG)
        Delete_Rule_Row(setAccess_, row, true);
    else
        Delete_Row(row, functions_);
}

void TFDALI_Access::Btn_InsRowClick()
{
    commitEdits();
    RuleTableView* table = activeRuleTable();
    if (!table)
        return;
    const int row = table->currentRow();
    if (table == ASG)
        Insert_Rule_Row(setAccess_, row, true);
    else
        Insert_Row(row, functions_, false);
}

void TFDALI_Access::Btn_CopyRowClick()
{
    commitEdits();
    RuleTableView* table = activeRuleTable();
    if (!table || !table->grid().isDataRow(table->currentRow()))
        return;
    if (table == ASG) {
        Copy_Rule_Row(setAccess_, table->currentRow(), ctx_.clipboard);
        Do_Copy = true;
    } else {
        Copy_Row(functions_, table->currentRow(), ctx_.clipboard);
        Do_Copy_Fun = true;
    }
}

void TFDALI_Access::Btn_PasteRowClick()
{
    commitEdits();
    RuleTableView* table = activeRuleTable();
    if (!table)
        return;
    if (table == ASG)
        Paste_Rule_Row(setAccess_, table->currentRow(), Do_Copy, ctx_.clipboard, *ctx_.messages, ctx_.lang);
    else
        Paste_Row(functions_, table->currentRow(), Do_Copy_Fun, ctx_.clipboard, *ctx_.messages, ctx_.lang);
}

void TFDALI_Access::ACGComboChange(int row, int column, const QString& text)
{
    if (column == FunCol::Value)
        SetConditionOnEvent(functions_, text, row);
}

} // namespace tarvex
