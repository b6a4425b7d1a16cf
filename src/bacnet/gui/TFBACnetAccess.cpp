#include "bacnet/gui/TFBACnetAccess.h"

#include "common/gui/DialogButton.h"

#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/BACnetVocabulary.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "common/constants.h"
#include "common/gui/WindowHeader.h"
#include "dali/DaliAccessFiles.h"
#include "pargen/ParGenData.h"
#include "tables/RowRoutines.h"
#include "tables/gui/RuleTableView.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvex {

namespace {

constexpr int kNarrowScreen = 1271;
constexpr int kNarrowWidth = 1000;
constexpr int kWideWidth = 1305;
constexpr int kClientHeight = 337;

const QString kEdeFilter = QStringLiteral("BACnet EDE File (*.csv)");

// The white band at the top: the software code and the window's description on one line,
// so the short window keeps its height for the table.
class TitleBand : public QWidget {
public:
    explicit TitleBand(QWidget* parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
};

QColor rgb(int value)
{
    return QColor::fromRgb(QRgb(value));
}

const QList<int> kReadWidths = {32, 45, 90, 125, 56, 115, 45, 50, 45, 45, 60, 58, 50, 112, 56, 38, 115, 345};
const QList<int> kWriteWidths
    = {32, 45, 90, 125, 100, 56, 100, 56, 45, 50, 45, 45, 60, 55, 45, 58, 50, 112, 56, 38, 115, 66};

QList<QColor> readColors()
{
    const QColor enable = rgb(0xFFD8B0), key = rgb(0xE0FAFE), dest = rgb(0xD5D5FF), poll = rgb(0xA8FFA8),
                 err = rgb(0xFFFFA8), pos = rgb(0xFCD6F4);
    return {QColor(), enable, key, key, key, key, key, dest, dest, dest, dest, poll, err, pos, pos, enable, enable,
        Qt::white};
}

QList<QColor> writeColors()
{
    const QColor enable = rgb(0xFFD8B0), key = rgb(0xE0FAFE), dest = rgb(0xD5D5FF), poll = rgb(0xA8FFA8),
                 err = rgb(0xFFFFA8), pos = rgb(0xFCD6F4);
    return {QColor(), enable, key, key, key, key, key, key, key, dest, dest, dest, dest, poll, poll, poll, err, pos,
        pos, enable, enable, Qt::white};
}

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

TFBACnetAccess::TFBACnetAccess(ProgramContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , readGrid_(kBACnetGridRows, ReadCol::Count)
    , writeGrid_(kBACnetGridRows, WriteCol::Count)
{
    setObjectName(QStringLiteral("TFBACnetAccess"));
    FormCreate();
}

TFBACnetAccess::~TFBACnetAccess()
{
    // The tables show the grids, which are members: the tables go first.
    delete PC_BACnet;
}

void TFBACnetAccess::FormCreate()
{
    Init_Read_Grid(readGrid_);
    Init_Write_Grid(writeGrid_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = new TitleBand(this);
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(12, 4, 12, 4);
    titleLayout->setSpacing(16);
    L_SW_Code = new QLabel(kSoftwareCode, title);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    styleHeaderCode(L_SW_Code);
    L_Description = new QLabel(title);
    L_Description->setObjectName(QStringLiteral("L_Description"));
    styleHeaderDescription(L_Description);
    titleLayout->addWidget(L_SW_Code);
    titleLayout->addWidget(L_Description, 1);
    layout->addWidget(title);

    PC_BACnet = new QTabWidget(this);
    PC_BACnet->setObjectName(QStringLiteral("PC_BACnet"));
    PC_BACnet->setDocumentMode(true);
    auto addPage = [this](const QString& name, RuleTableView*& table, Grid& grid, const QList<QColor>& colors) {
        auto* page = new QWidget(PC_BACnet);
        page->setObjectName(name);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 4, 4, 0);
        table = new RuleTableView(grid, ctx_.settings, page);
        table->setColumnColors(colors);
        table->horizontalHeader()->setStretchLastSection(true);
        pageLayout->addWidget(table);
        PC_BACnet->addTab(page, QString());
        return page;
    };
    TS_Read = addPage(QStringLiteral("TS_Read"), ACG1, readGrid_, readColors());
    ACG1->setObjectName(QStringLiteral("ACG1"));
    TS_Write = addPage(QStringLiteral("TS_Write"), ACG2, writeGrid_, writeColors());
    ACG2->setObjectName(QStringLiteral("ACG2"));
    // ACG1GridHint: only the read table's Property column has a hint.
    ACG1->setCellHint([this](int row, int column) { return Str_Hint_Read(row, column); });
    ACG2->setCellHint([this](int row, int column) { return Str_Hint_Write(row, column); });
    layout->addWidget(PC_BACnet, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("P_Bottom"));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(8, 6, 8, 8);
    buttons->setSpacing(8);
    Btn_OK = makeDialogButton(bottom, QStringLiteral("Btn_OK"), QStyle::SP_DialogApplyButton);
    Btn_Cancel = makeDialogButton(bottom, QStringLiteral("Btn_Cancel"), QStyle::SP_DialogCancelButton);
    Btn_DelRow = makeDialogButton(bottom, QStringLiteral("Btn_DelRow"));
    Btn_InsRow = makeDialogButton(bottom, QStringLiteral("Btn_InsRow"));
    Btn_CopyRow = makeDialogButton(bottom, QStringLiteral("Btn_CopyRow"));
    Btn_PasteRow = makeDialogButton(bottom, QStringLiteral("Btn_PasteRow"));
    Btn_Import_CSV = makeDialogButton(bottom, QStringLiteral("Btn_Import_CSV"), QStyle::SP_DialogOpenButton);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    buttons->addSpacing(16);
    buttons->addWidget(Btn_DelRow);
    buttons->addWidget(Btn_InsRow);
    buttons->addWidget(Btn_CopyRow);
    buttons->addWidget(Btn_PasteRow);
    buttons->addSpacing(16);
    buttons->addWidget(Btn_Import_CSV);
    buttons->addStretch(1);
    layout->addWidget(bottom);

    connect(Btn_OK, &QPushButton::clicked, this, &TFBACnetAccess::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBACnetAccess::Btn_CancelClick);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFBACnetAccess::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFBACnetAccess::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &TFBACnetAccess::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &TFBACnetAccess::Btn_PasteRowClick);
    connect(Btn_Import_CSV, &QPushButton::clicked, this, &TFBACnetAccess::Btn_Import_CSVClick);

    importWindow_ = new TFImportEDEFile(ctx_, this);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen && screen->geometry().width() < kNarrowScreen ? kNarrowWidth : kWideWidth;
    setMinimumSize(kNarrowWidth, kClientHeight);
    resize(width, kClientHeight);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    Set_Lang();
}

void TFBACnetAccess::Set_Lang()
{
    const LanguageTable& l = ctx_.lang;
    setWindowTitle(l.text(1400));
    L_Description->setText(l.text(1401));
    Btn_OK->setText(l.text(1402));
    Btn_Cancel->setText(l.text(1403));
    Btn_DelRow->setText(l.text(1404));
    Btn_InsRow->setText(l.text(1405));
    Btn_CopyRow->setText(QStringLiteral("Copy Row"));
    Btn_PasteRow->setText(QStringLiteral("Paste Row"));
    Btn_Import_CSV->setText(l.text(1459));
    PC_BACnet->setTabText(0, l.text(1406));
    PC_BACnet->setTabText(1, l.text(1407));
    applyBACnetType();
    if (importWindow_)
        importWindow_->Set_Lang();
}

void TFBACnetAccess::setFileChooser(FileChooser chooser)
{
    fileChooser_ = std::move(chooser);
}

BACnetAccessData TFBACnetAccess::Get_Data() const
{
    return bacnetDataFromGrids(readGrid_, writeGrid_);
}

QString TFBACnetAccess::Str_Hint_Read(int row, int column) const
{
    if (column != ReadCol::Property || !readGrid_.isDataRow(row))
        return QString();
    return tarvex::Str_Hint_Read(readGrid_.text(row, ReadCol::ObjectType), readGrid_.text(row, ReadCol::Property));
}

QString TFBACnetAccess::Str_Hint_Write(int, int) const
{
    return QString();
}

void TFBACnetAccess::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        FormShow();
        placeWindow();
    }
    QDialog::showEvent(event);
}

void TFBACnetAccess::placeWindow()
{
    if (const QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TFBACnetAccess::FormShow()
{
    QStringList problems;
    const bool typeMissing = [this] {
        const BACnetTypeRead type = readBACnetType(ctx_.folders.parGenFile);
        appBACnetType_ = type.found ? type.type : 0;
        return !type.found;
    }();

    const Dali2PositionsRead positions = Read_DALI2_Enabled_Positions(ctx_.folders.dali2AccessFile);
    dali2Positions_ = positions.positions;
    if (positions.failed())
        problems.append(positions.error);

    const QString path = ctx_.folders.bacnetMasterAccessFile;
    const BACnetAccessLoad load = Load_BACnet_Access(path);
    if (!load.clean())
        problems.append(load.problem(path));

    fillReadGrid(readGrid_, load.data.ReadRows);
    fillWriteGrid(writeGrid_, load.data.WriteRows);
    PC_BACnet->setCurrentIndex(0);
    applyBACnetType();
    Prepare_Devices_Position_Columns();
    doCopyInRead_ = false;
    doCopyInWrite_ = false;
    for (RuleTableView* table : {ACG1, ACG2}) {
        table->setCurrentCell(1, 1);
        table->scrollToTop();
    }

    if (typeMissing || !problems.isEmpty()) {
        // Shown once the window is on the screen, so that the boxes stand over it.
        QPointer<TFBACnetAccess> self(this);
        const QString joined = problems.join(QLatin1Char('\n'));
        QTimer::singleShot(0, this, [self, typeMissing, joined] {
            if (!self || !self->isVisible())
                return;
            if (typeMissing)
                self->ctx_.messages->error(self->ctx_.lang.text(1457));
            if (!joined.isEmpty())
                self->ctx_.messages->error(joined);
        });
    }
}

void TFBACnetAccess::applyBACnetType()
{
    setReadHeaders(readGrid_, ctx_.lang, appBACnetType_);
    setWriteHeaders(writeGrid_, ctx_.lang, appBACnetType_);
    applyWidths(ACG1, kReadWidths, ReadCol::Property);
    applyWidths(ACG2, kWriteWidths, WriteCol::Property);
}

void TFBACnetAccess::Prepare_Devices_Position_Columns()
{
    tarvex::Prepare_Devices_Position_Columns(readGrid_, writeGrid_, dali2Positions_);
}

bool TFBACnetAccess::readPageShown() const
{
    return PC_BACnet->currentIndex() == 0;
}

RuleTableView* TFBACnetAccess::activeTable() const
{
    return readPageShown() ? ACG1 : ACG2;
}

void TFBACnetAccess::Btn_OKClick()
{
    const BACnetAccessData data = Get_Data();
    if (const CheckResult failure = checkBACnetAccess(data, appBACnetType_, ctx_.lang)) {
        // Show the offending cell, then the message.
        const bool inRead = failure->table == RuleTable::BACnetRead;
        PC_BACnet->setCurrentIndex(inRead ? 0 : 1);
        RuleTableView* table = inRead ? ACG1 : ACG2;
        table->setCurrentCell(failure->row, failure->column);
        table->scrollTo(table->indexOf(failure->row, failure->column));
        ctx_.messages->error(failure->message);
        return;
    }
    const QString path = ctx_.folders.bacnetMasterAccessFile;
    const SaveResult saved = Save_BACnet_Access(path, data, appBACnetType_);
    if (!saved.ok) {
        ctx_.messages->error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), saved.error));
        return;
    }
    accept();
}

void TFBACnetAccess::Btn_CancelClick()
{
    reject();
}

void TFBACnetAccess::Btn_DelRowClick()
{
    RuleTableView* table = activeTable();
    const int row = table->currentRow();
    if (!table->grid().isDataRow(row))
        return;
    if (ctx_.messages->question(ctx_.lang.text(1436) + QString::number(row)))
        Delete_Row(row, table->grid());
}

void TFBACnetAccess::Btn_InsRowClick()
{
    RuleTableView* table = activeTable();
    const int row = table->currentRow();
    if (table->grid().isDataRow(row))
        Insert_Row(row, table->grid(), true);
}

void TFBACnetAccess::Btn_CopyRowClick()
{
    RuleTableView* table = activeTable();
    const int row = table->currentRow();
    if (!table->grid().isDataRow(row))
        return;
    Copy_Row(table->grid(), row, ctx_.clipboard);
    doCopyInRead_ = readPageShown();
    doCopyInWrite_ = !readPageShown();
}

void TFBACnetAccess::Btn_PasteRowClick()
{
    RuleTableView* table = activeTable();
    const int row = table->currentRow();
    if (!table->grid().isDataRow(row))
        return;
    Paste_Row(table->grid(), row, readPageShown() ? doCopyInRead_ : doCopyInWrite_, ctx_.clipboard, *ctx_.messages,
        ctx_.lang);
}

void TFBACnetAccess::Btn_Import_CSVClick()
{
    importWindow_->App_BACnet_Type = appBACnetType_;
    const QString path = fileChooser_
        ? fileChooser_(this, edeFolder_, kEdeFilter)
        : QFileDialog::getOpenFileName(this, ctx_.lang.text(1600), edeFolder_, kEdeFilter);
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    if (chosen.exists()) {
        importWindow_->EDE_File = path;
        if (importWindow_->exec() == QDialog::Accepted) {
            importEdeIntoGrids(
                readGrid_, writeGrid_, importWindow_->List_EDE_Var, importWindow_->address(), appBACnetType_);
        }
    }
    edeFolder_ = chosen.absolutePath();
}

} // namespace tarvex
