#include "bacnet/gui/TFImportEDEFile.h"

#include "common/gui/DialogButton.h"

#include "common/gui/WindowHeader.h"
#include "common/ip.h"
#include "common/text.h"
#include "tables/Grid.h"
#include "tables/gui/RuleTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvex {

namespace {

const QList<int> kWidths = {32, 50, 45, 45, 170, 80, 70, 250, 90};

} // namespace

TFImportEDEFile::TFImportEDEFile(ProgramContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    setObjectName(QStringLiteral("TFImportEDEFile"));
    FormCreate();
}

TFImportEDEFile::~TFImportEDEFile() = default;

void TFImportEDEFile::FormCreate()
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    header_ = new WindowHeader(this);
    layout_->addWidget(header_);

    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(10, 8, 10, 6);
    topLayout->setSpacing(8);
    L_ID_IP = new QLabel(top);
    L_ID_IP->setObjectName(QStringLiteral("L_ID_IP"));
    E_ID_IP = new QLineEdit(top);
    E_ID_IP->setObjectName(QStringLiteral("E_ID_IP"));
    E_ID_IP->setFixedWidth(150);
    L_ID_IP->setBuddy(E_ID_IP);
    Btn_Select_All = makeDialogButton(top, QStringLiteral("Btn_Select_All"));
    Btn_Unselect_All = makeDialogButton(top, QStringLiteral("Btn_Unselect_All"));
    topLayout->addWidget(L_ID_IP);
    topLayout->addWidget(E_ID_IP);
    topLayout->addStretch(1);
    topLayout->addWidget(Btn_Select_All);
    topLayout->addWidget(Btn_Unselect_All);
    layout_->addWidget(top);

    newTable(1);

    auto* bottom = new QWidget(this);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(10, 6, 10, 8);
    buttons->setSpacing(8);
    Btn_OK = makeDialogButton(bottom, QStringLiteral("Btn_OK"), QStyle::SP_DialogApplyButton);
    Btn_Cancel = makeDialogButton(bottom, QStringLiteral("Btn_Cancel"), QStyle::SP_DialogCancelButton);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    buttons->addStretch(1);
    layout_->addWidget(bottom);

    connect(Btn_Select_All, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Select_AllClick);
    connect(Btn_Unselect_All, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Unselect_AllClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFImportEDEFile::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFImportEDEFile::Btn_CancelClick);
    connect(E_ID_IP, &QLineEdit::returnPressed, this, &TFImportEDEFile::Btn_OKClick);

    setMinimumSize(640, 360);
    resize(860, 500);
    setSizeGripEnabled(true);
    Set_Lang();
}

void TFImportEDEFile::newTable(int dataRows)
{
    RuleTableView* old = ACG;
    ACG = new RuleTableView(dataRows + 1, EdeCol::Count, ctx_.settings, this);
    ACG->setObjectName(QStringLiteral("ACG"));
    Grid& g = ACG->grid();
    g.setColumnKind(EdeCol::Number, ColumnKind::ReadOnly);
    for (int c : {int(EdeCol::Import), int(EdeCol::Read), int(EdeCol::Write), int(EdeCol::Commandable)})
        g.setColumnKind(c, ColumnKind::CheckBox);
    for (int c = EdeCol::Name; c <= EdeCol::Description; ++c)
        g.setColumnKind(c, ColumnKind::ReadOnly);
    // What the file says about an object is shown, not edited. One change signal for the column,
    // not one per row.
    {
        Grid::Batch batch(g);
        for (int r = 1; r < g.rowCount(); ++r)
            g.setLocked(r, EdeCol::Commandable, true);
    }
    ACG->setColumnWidths(kWidths);
    const QColor marks(0xFF, 0xD8, 0xB0);
    const QColor info(0xE0, 0xFA, 0xFE);
    ACG->setColumnColors({QColor(), marks, marks, marks, info, info, info, info, info});
    ACG->horizontalHeader()->setStretchLastSection(true);
    connect(&g, &Grid::cellsChanged, this, &TFImportEDEFile::gridCellsChanged);
    if (old) {
        delete tableLayout_->replaceWidget(old, ACG);
        old->hide();
        old->deleteLater();
    } else {
        auto* holder = new QWidget(this);
        tableLayout_ = new QVBoxLayout(holder);
        tableLayout_->setContentsMargins(10, 0, 10, 0);
        tableLayout_->addWidget(ACG);
        layout_->addWidget(holder, 1);
    }
    setTableTexts();
}

Grid& TFImportEDEFile::grid() const
{
    return ACG->grid();
}

void TFImportEDEFile::setTableTexts()
{
    QStringList headers;
    for (int i = 1604; i <= 1612; ++i)
        headers.append(ctx_.lang.text(i));
    ACG->grid().setHeaders(headers);
}

void TFImportEDEFile::Set_Lang()
{
    const LanguageTable& l = ctx_.lang;
    setWindowTitle(l.text(1600));
    header_->setDescription(l.text(1601));
    Btn_OK->setText(l.text(1602));
    Btn_Cancel->setText(l.text(1603));
    Btn_Select_All->setText(QStringLiteral("Select All"));
    Btn_Unselect_All->setText(QStringLiteral("Unselect All"));
    L_ID_IP->setText(l.text(App_BACnet_Type == 1 ? 1619 : 1618));
    setTableTexts();
}

QString TFImportEDEFile::address() const
{
    return E_ID_IP->text();
}

void TFImportEDEFile::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        FormShow();
        centreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void TFImportEDEFile::FormShow()
{
    // The address box only means something for the types with slave addresses.
    const bool hasAddress = App_BACnet_Type == 0 || App_BACnet_Type == 1;
    L_ID_IP->setText(ctx_.lang.text(App_BACnet_Type == 1 ? 1619 : 1618));
    L_ID_IP->setVisible(hasAddress);
    E_ID_IP->setVisible(hasAddress);
    if (hasAddress) {
        E_ID_IP->setFocus();
        E_ID_IP->selectAll();
    }

    Cancel_EDE_List_Vars();
    const QString message = Load_EDE_File();
    Show_Data_in_Grid();

    if (!message.isEmpty()) {
        QPointer<TFImportEDEFile> self(this);
        QTimer::singleShot(0, this, [self, message] {
            if (self && self->isVisible())
                self->ctx_.messages->error(message);
        });
    }
}

void TFImportEDEFile::Cancel_EDE_List_Vars()
{
    List_EDE_Var.clear();
}

QString TFImportEDEFile::Load_EDE_File()
{
    const EdeLoad load = tarvex::Load_EDE_File(EDE_File);
    List_EDE_Var = load.vars;
    switch (load.status) {
    case EdeLoad::Status::Ok:
        return QString();
    case EdeLoad::Status::TooFewLines:
        return ctx_.lang.text(1615);
    case EdeLoad::Status::NoMandatoryLine:
        return ctx_.lang.text(1620);
    case EdeLoad::Status::Unreadable:
        return ctx_.lang.text(1621) + load.error;
    }
    return QString();
}

void TFImportEDEFile::Show_Data_in_Grid()
{
    const bool fill = filling_;
    filling_ = true;
    newTable(std::max<int>(1, List_EDE_Var.size()));
    Grid& g = ACG->grid();
    {
        Grid::Batch batch(g);
        g.numberRows();
        for (int i = 0; i < List_EDE_Var.size(); ++i) {
            const TBACnet_Var& v = List_EDE_Var.at(i);
            const int r = i + 1;
            g.setChecked(r, EdeCol::Import, v.import);
            g.setChecked(r, EdeCol::Read, v.read);
            g.setChecked(r, EdeCol::Write, v.write);
            g.setText(r, EdeCol::Name, v.object_name);
            g.setText(r, EdeCol::ObjectType, QString::number(v.object_type));
            g.setText(r, EdeCol::Instance, QString::number(v.object_instance));
            g.setText(r, EdeCol::Description, v.description);
            g.setChecked(r, EdeCol::Commandable, v.commandable);
        }
        if (List_EDE_Var.isEmpty())
            g.setRowLocked(1, true); // the one row of an empty list holds no object
    }
    filling_ = fill;
    ACG->setCurrentCell(1, EdeCol::Import);
}

void TFImportEDEFile::gridCellsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (filling_)
        return;
    const Grid& g = ACG->grid();
    for (int r = std::max(1, firstRow); r <= lastRow; ++r) {
        for (int c = std::max<int>(EdeCol::Import, firstColumn); c <= std::min<int>(EdeCol::Write, lastColumn); ++c)
            ACGCheckBoxClick(c, r, g.isChecked(r, c));
    }
}

void TFImportEDEFile::ACGCheckBoxClick(int column, int row, bool state)
{
    if (row < 1 || row > List_EDE_Var.size())
        return;
    TBACnet_Var& v = List_EDE_Var[row - 1];
    switch (column) {
    case EdeCol::Import:
        v.import = state;
        break;
    case EdeCol::Read:
        v.read = state;
        break;
    case EdeCol::Write:
        if (state && !v.commandable) {
            v.write = false;
            filling_ = true;
            ACG->grid().setChecked(row, EdeCol::Write, false);
            filling_ = false;
            ctx_.messages->error(ctx_.lang.text(1613) + QString::number(row) + ctx_.lang.text(1614));
        } else {
            v.write = state;
        }
        break;
    default:
        break;
    }
}

void TFImportEDEFile::Btn_Select_AllClick()
{
    Grid& g = ACG->grid();
    filling_ = true;
    {
        Grid::Batch batch(g);
        for (int i = 0; i < List_EDE_Var.size(); ++i) {
            List_EDE_Var[i].import = true;
            g.setChecked(i + 1, EdeCol::Import, true);
        }
    }
    filling_ = false;
}

void TFImportEDEFile::Btn_Unselect_AllClick()
{
    Grid& g = ACG->grid();
    filling_ = true;
    {
        Grid::Batch batch(g);
        for (int i = 0; i < List_EDE_Var.size(); ++i) {
            List_EDE_Var[i].import = false;
            g.setChecked(i + 1, EdeCol::Import, false);
        }
    }
    filling_ = false;
}

void TFImportEDEFile::Btn_OKClick()
{
    const QString text = E_ID_IP->text();
    if (App_BACnet_Type == 0 && !Check_IP_Address(text)) {
        ctx_.messages->error(ctx_.lang.text(1616));
        E_ID_IP->setFocus();
        return;
    }
    if (App_BACnet_Type == 1 && !intInRange(text, 0, 254)) {
        ctx_.messages->error(ctx_.lang.text(1617));
        E_ID_IP->setFocus();
        return;
    }
    accept();
}

void TFImportEDEFile::Btn_CancelClick()
{
    reject();
}

} // namespace tarvex
