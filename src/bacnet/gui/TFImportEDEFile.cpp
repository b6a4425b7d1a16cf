#include "bacnet/gui/TFImportEDEFile.h"

#include "bacnet/BACnetTexts.h"
#include "common/gui/DialogButton.h"
#include "common/ip.h"
#include "common/text.h"
#include "tables/Grid.h"
#include "tables/gui/RuleTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tarvex {

namespace {

const QList<int> kWidths = {32, 50, 45, 45, 170, 80, 70, 250, 90};

} // namespace

TFImportEDEFile::TFImportEDEFile(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFImportEDEFile"), parent)
    , ctx_(ctx)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(createHeader());

    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(10, 8, 10, 6);
    topLayout->setSpacing(8);
    addressLabel_ = new QLabel(top);
    addressLabel_->setObjectName(QStringLiteral("L_ID_IP"));
    addressEdit_ = new QLineEdit(top);
    addressEdit_->setObjectName(QStringLiteral("E_ID_IP"));
    addressEdit_->setFixedWidth(150);
    addressLabel_->setBuddy(addressEdit_);
    // Enter in the table or the address box must not press OK.
    auto button = [](QWidget* parent, const char* name, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        QPushButton* b = makeButton(parent, QLatin1String(name), EnterKey::Ignores, icon);
        b->setMinimumSize(104, 28);
        return b;
    };
    selectAllButton_ = button(top, "Btn_Select_All");
    unselectAllButton_ = button(top, "Btn_Unselect_All");
    topLayout->addWidget(addressLabel_);
    topLayout->addWidget(addressEdit_);
    topLayout->addStretch(1);
    topLayout->addWidget(selectAllButton_);
    topLayout->addWidget(unselectAllButton_);
    layout_->addWidget(top);

    newTable(1);

    auto* bottom = new QWidget(this);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(10, 6, 10, 8);
    buttons->setSpacing(8);
    okButton_ = button(bottom, "Btn_OK", QStyle::SP_DialogApplyButton);
    cancelButton_ = button(bottom, "Btn_Cancel", QStyle::SP_DialogCancelButton);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);
    layout_->addWidget(bottom);

    connect(selectAllButton_, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Select_AllClick);
    connect(unselectAllButton_, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Unselect_AllClick);
    connect(okButton_, &QPushButton::clicked, this, &TFImportEDEFile::Btn_OKClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TFImportEDEFile::Btn_CancelClick);
    connect(addressEdit_, &QLineEdit::returnPressed, this, &TFImportEDEFile::Btn_OKClick);

    setMinimumSize(640, 360);
    resize(860, 500);
    setSizeGripEnabled(true);
    Set_Lang();
}

TFImportEDEFile::~TFImportEDEFile() = default;

void TFImportEDEFile::newTable(int dataRows)
{
    RuleTableView* old = objectsTable_;
    objectsTable_ = new RuleTableView(dataRows + 1, EdeCol::Count, ctx_.settings, this);
    objectsTable_->setObjectName(QStringLiteral("ACG"));
    Grid& g = objectsTable_->grid();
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
    objectsTable_->setColumnWidths(kWidths);
    const QColor marks(0xFF, 0xD8, 0xB0);
    const QColor info(0xE0, 0xFA, 0xFE);
    objectsTable_->setColumnColors({QColor(), marks, marks, marks, info, info, info, info, info});
    objectsTable_->horizontalHeader()->setStretchLastSection(true);
    connect(&g, &Grid::cellsChanged, this, &TFImportEDEFile::gridCellsChanged);
    if (old) {
        delete tableLayout_->replaceWidget(old, objectsTable_);
        old->hide();
        old->deleteLater();
    } else {
        auto* holder = new QWidget(this);
        tableLayout_ = new QVBoxLayout(holder);
        tableLayout_->setContentsMargins(10, 0, 10, 0);
        tableLayout_->addWidget(objectsTable_);
        layout_->addWidget(holder, 1);
    }
    setTableTexts();
}

Grid& TFImportEDEFile::grid() const
{
    return objectsTable_->grid();
}

void TFImportEDEFile::setTableTexts()
{
    QStringList headers;
    for (int i = ImportEdeText::Number; i <= ImportEdeText::Commandable; ++i)
        headers.append(ctx_.lang.text(i));
    objectsTable_->grid().setHeaders(headers);
}

void TFImportEDEFile::Set_Lang()
{
    using namespace ImportEdeText;
    const LanguageTable& l = ctx_.lang;
    setWindowTitle(l.text(Title));
    header()->setDescription(l.text(Description));
    okButton_->setText(l.text(Ok));
    cancelButton_->setText(l.text(Cancel));
    selectAllButton_->setText(QStringLiteral("Select All"));
    unselectAllButton_->setText(QStringLiteral("Unselect All"));
    addressLabel_->setText(l.text(bacnetType_ == 1 ? SlaveId : IpAddress));
    setTableTexts();
}

QString TFImportEDEFile::address() const
{
    return addressEdit_->text();
}

void TFImportEDEFile::FormShow()
{
    // The address box only means something for the types with slave addresses.
    const bool hasAddress = bacnetType_ == 0 || bacnetType_ == 1;
    addressLabel_->setText(ctx_.lang.text(bacnetType_ == 1 ? ImportEdeText::SlaveId : ImportEdeText::IpAddress));
    addressLabel_->setVisible(hasAddress);
    addressEdit_->setVisible(hasAddress);
    if (hasAddress) {
        addressEdit_->setFocus();
        addressEdit_->selectAll();
    }

    Cancel_EDE_List_Vars();
    const QString message = Load_EDE_File();
    Show_Data_in_Grid();

    showErrorsAfterShow(*ctx_.messages, {message});
}

void TFImportEDEFile::Cancel_EDE_List_Vars()
{
    vars_.clear();
}

QString TFImportEDEFile::Load_EDE_File()
{
    EdeLoad load = loadEdeFile(edeFile_);
    const QString message = edeLoadMessage(load, ctx_.lang);
    vars_ = std::move(load.objects);
    return message;
}

void TFImportEDEFile::Show_Data_in_Grid()
{
    const bool fill = filling_;
    filling_ = true;
    newTable(std::max<int>(1, vars_.size()));
    Grid& g = objectsTable_->grid();
    {
        Grid::Batch batch(g);
        g.numberRows();
        for (int i = 0; i < vars_.size(); ++i) {
            const EdeObject& v = vars_.at(i);
            const int r = i + 1;
            g.setChecked(r, EdeCol::Import, v.import);
            g.setChecked(r, EdeCol::Read, v.read);
            g.setChecked(r, EdeCol::Write, v.write);
            g.setText(r, EdeCol::Name, v.objectName);
            g.setText(r, EdeCol::ObjectType, QString::number(v.objectType));
            g.setText(r, EdeCol::Instance, QString::number(v.objectInstance));
            g.setText(r, EdeCol::Description, v.description);
            g.setChecked(r, EdeCol::Commandable, v.commandable);
        }
        if (vars_.isEmpty())
            g.setRowLocked(1, true); // the one row of an empty list holds no object
    }
    filling_ = fill;
    objectsTable_->setCurrentCell(1, EdeCol::Import);
}

void TFImportEDEFile::gridCellsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (filling_)
        return;
    const Grid& g = objectsTable_->grid();
    for (int r = std::max(1, firstRow); r <= lastRow; ++r) {
        for (int c = std::max<int>(EdeCol::Import, firstColumn); c <= std::min<int>(EdeCol::Write, lastColumn); ++c)
            ACGCheckBoxClick(c, r, g.isChecked(r, c));
    }
}

void TFImportEDEFile::ACGCheckBoxClick(int column, int row, bool state)
{
    if (row < 1 || row > vars_.size())
        return;
    EdeObject& v = vars_[row - 1];
    switch (column) {
    case EdeCol::Import:
        v.import = state;
        break;
    case EdeCol::Read:
        v.read = state;
        break;
    case EdeCol::Write:
        if (state && !canBeWritten(v)) {
            v.write = false;
            filling_ = true;
            objectsTable_->grid().setChecked(row, EdeCol::Write, false);
            filling_ = false;
            // Not commandable, or of a type the write table refuses: say which.
            using namespace ImportEdeText;
            const QString why = v.commandable ? ctx_.lang.text(WriteRefusedBefore) + edeObjectTypeName(v.objectType)
                    + ctx_.lang.text(WriteRefusedAfter)
                                              : ctx_.lang.text(ReadOnlyEnd);
            ctx_.messages->error(ctx_.lang.text(ReadOnlyLine) + QString::number(row) + why);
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
    Grid& g = objectsTable_->grid();
    filling_ = true;
    {
        Grid::Batch batch(g);
        for (int i = 0; i < vars_.size(); ++i) {
            vars_[i].import = true;
            g.setChecked(i + 1, EdeCol::Import, true);
        }
    }
    filling_ = false;
}

void TFImportEDEFile::Btn_Unselect_AllClick()
{
    Grid& g = objectsTable_->grid();
    filling_ = true;
    {
        Grid::Batch batch(g);
        for (int i = 0; i < vars_.size(); ++i) {
            vars_[i].import = false;
            g.setChecked(i + 1, EdeCol::Import, false);
        }
    }
    filling_ = false;
}

void TFImportEDEFile::Btn_OKClick()
{
    const QString text = addressEdit_->text();
    if (bacnetType_ == 0 && !Check_IP_Address(text)) {
        ctx_.messages->error(ctx_.lang.text(ImportEdeText::IpAddressWrong));
        addressEdit_->setFocus();
        return;
    }
    if (bacnetType_ == 1 && !intInRange(text, 0, 254)) {
        ctx_.messages->error(ctx_.lang.text(ImportEdeText::SlaveIdWrong));
        addressEdit_->setFocus();
        return;
    }
    accept();
}

void TFImportEDEFile::Btn_CancelClick()
{
    reject();
}

} // namespace tarvex
