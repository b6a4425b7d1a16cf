/*
 * Lists the objects of an EDE file with marks for import, read and write, and holds the user's
 * choice when OK accepts the window. FormShow loads the file into objects_ and texts prepared for
 * it, all sharing one index, and Show_Data_in_Grid draws the objects named by shown_. Filter and
 * device choice rebuild shown_ and redraw, while ticks travel the other way, from the grid through
 * gridCellsChanged into objects_. Marks live in objects_, so they outlast a change of filter. The
 * flag filling_ is up while code changes the widgets, so that the handlers don't take this for
 * user input.
 */
#include "bacnet/gui/TFImportEDEFile.h"

#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetTexts.h"
#include "bacnet/BACnetUnits.h"
#include "bacnet/EdeImport.h"
#include "common/gui/DialogButton.h"
#include "common/text.h"
#include "tables/Grid.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableLook.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <numeric>

namespace tarvex {

namespace {

// The device choice's "All devices".
constexpr int kAllDevices = -2;

// The least widths; a column is wider when its heading needs it.
const QList<int> kWidths = {40, 50, 45, 45, 60, 90, 150, 170, 70, 60, 90, 180};

} // namespace

// Builds the widgets from top to bottom and connects them. Set_Lang has to come last: it writes to
// the labels, buttons, device box and table, so all of them must exist by then. No file is read
// here; that waits for FormShow.
TFImportEDEFile::TFImportEDEFile(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFImportEDEFile"), parent)
    , ctx_(ctx)
{
    rememberSizeIn(ctx_.settings.windowSizes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createHeader());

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
    layout->addWidget(top);

    // The filter box above the list.
    auto* filter = new QWidget(this);
    auto* filterLayout = new QHBoxLayout(filter);
    filterLayout->setContentsMargins(10, 0, 10, 6);
    filterLayout->setSpacing(8);
    filterLabel_ = new QLabel(filter);
    filterLabel_->setObjectName(QStringLiteral("L_Filter"));
    filterEdit_ = new QLineEdit(filter);
    filterEdit_->setObjectName(QStringLiteral("E_Filter"));
    filterEdit_->setClearButtonEnabled(true);
    filterLabel_->setBuddy(filterEdit_);
    shownLabel_ = new QLabel(filter);
    shownLabel_->setObjectName(QStringLiteral("L_Shown"));
    deviceLabel_ = new QLabel(filter);
    deviceLabel_->setObjectName(QStringLiteral("L_Device"));
    deviceBox_ = new QComboBox(filter);
    deviceBox_->setObjectName(QStringLiteral("CB_Device"));
    deviceBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    deviceLabel_->setBuddy(deviceBox_);
    filterLayout->addWidget(deviceLabel_);
    filterLayout->addWidget(deviceBox_);
    filterLayout->addSpacing(8);
    filterLayout->addWidget(filterLabel_);
    filterLayout->addWidget(filterEdit_, 1);
    filterLayout->addWidget(shownLabel_);
    layout->addWidget(filter);

    objectsTable_ = new RuleTableView(2, EdeCol::Count, ctx_.settings, this);
    // Starts with two rows, the heading and one more, which is also the size Show_Data_in_Grid
    // gives to an empty list.
    objectsTable_->setObjectName(QStringLiteral("ACG"));
    Grid& g = objectsTable_->grid();
    for (int c : {int(EdeCol::Import), int(EdeCol::Read), int(EdeCol::Write), int(EdeCol::Commandable)})
        g.setColumnKind(c, ColumnKind::CheckBox);
    for (int c : {int(EdeCol::Device), int(EdeCol::Keyname), int(EdeCol::Name), int(EdeCol::ObjectType),
             int(EdeCol::Instance), int(EdeCol::Unit), int(EdeCol::Description)})
        g.setColumnKind(c, ColumnKind::ReadOnly);
    using G = ColumnGroup;
    // One colour group per column, in column order: none for the number, the switch group for
    // Import, Read and Write, and the identity group for the other eight. A column added or moved
    // needs the same change here, in kWidths and in setTableTexts.
    objectsTable_->setColumnColors(TableLook::columnColours({G::None, G::Switch, G::Switch, G::Switch, G::Identity,
        G::Identity, G::Identity, G::Identity, G::Identity, G::Identity, G::Identity, G::Identity}));
    objectsTable_->horizontalHeader()->setStretchLastSection(true);
    // The path by which ticks in the table reach objects_. The grid is also filled by code, so the
    // handler depends on filling_ to tell the two apart.
    connect(&g, &Grid::cellsChanged, this, &TFImportEDEFile::gridCellsChanged);
    auto* holder = new QWidget(this);
    auto* tableLayout = new QVBoxLayout(holder);
    tableLayout->setContentsMargins(10, 0, 10, 0);
    tableLayout->addWidget(objectsTable_);
    layout->addWidget(holder, 1);

    auto* bottom = new QWidget(this);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(10, 6, 10, 8);
    buttons->setSpacing(8);
    okButton_ = button(bottom, "Btn_OK", QStyle::SP_DialogApplyButton);
    cancelButton_ = button(bottom, "Btn_Cancel", QStyle::SP_DialogCancelButton);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);
    layout->addWidget(bottom);

    connect(selectAllButton_, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Select_AllClick);
    connect(unselectAllButton_, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Unselect_AllClick);
    connect(okButton_, &QPushButton::clicked, this, &TFImportEDEFile::Btn_OKClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TFImportEDEFile::Btn_CancelClick);
    // Enter in the address box runs the same checks as a click on OK, through this connection and
    // not through the button.
    connect(addressEdit_, &QLineEdit::returnPressed, this, &TFImportEDEFile::Btn_OKClick);
    // Both this signal and the device box's fire for changes made by code as well, which is why
    // applyFilter returns at once while filling_ is set.
    connect(filterEdit_, &QLineEdit::textChanged, this, &TFImportEDEFile::applyFilter);
    connect(deviceBox_, &QComboBox::currentIndexChanged, this, &TFImportEDEFile::applyFilter);

    setMinimumSize(640, 360);
    resize(1000, 560);
    setSizeGripEnabled(true);
    Set_Lang();
}

TFImportEDEFile::~TFImportEDEFile() = default;

Grid& TFImportEDEFile::grid() const
{
    return objectsTable_->grid();
}

// Turns a 1-based table row into an index in objects_, or -1 for the heading row, the blank row of
// an empty list and rows past the end. With shown_ = {4, 9}, row 2 gives 9 and row 3 gives -1.
// Anything that acts on a row must go through shown_, because under a filter the row number and
// the object's index differ.
int TFImportEDEFile::shownObject(int row) const
{
    return row >= 1 && row <= shown_.size() ? shown_.at(row - 1) : -1;
}

void TFImportEDEFile::setTableTexts()
{
    using namespace ImportEdeText;
    const LanguageTable& l = ctx_.lang;
    objectsTable_->grid().setHeaders(
        {l.text(Number), l.text(Import), l.text(Read), l.text(Write), l.text(Device), l.text(Keyname), l.text(Name),
            l.text(ObjectType), l.text(Instance), l.text(Unit), l.text(Commandable), l.text(ObjectDescription)});
    // New headings may be longer or shorter than the old ones, so the widths are worked out again.
    fitColumns();
}

// Every heading whole, in every language; the number column as wide as the largest number.
void TFImportEDEFile::fitColumns()
{
    QHeaderView* header = objectsTable_->horizontalHeader();
    // A copy of the least widths, indexed by column, so kWidths needs one entry per column in the
    // same order.
    QList<int> widths = kWidths;
    for (int c = 0; c < widths.size(); ++c)
        widths[c] = std::max(widths.at(c), header->sectionSizeHint(c));
    // With an empty list the digit 1 is measured instead of 0 objects. A list of 1200 objects
    // measures "1200" and adds 14 pixels; the least width still applies if that is larger.
    const QString largest = QString::number(std::max<qsizetype>(objects_.size(), 1));
    widths[EdeCol::Number]
        = std::max(widths.at(EdeCol::Number), objectsTable_->fontMetrics().horizontalAdvance(largest) + 14);
    objectsTable_->setColumnWidths(widths);
}

void TFImportEDEFile::Set_Lang()
{
    using namespace ImportEdeText;
    const LanguageTable& l = ctx_.lang;
    setWindowTitle(l.text(Title));
    header()->setDescription(l.text(Description));
    okButton_->setText(l.text(Ok));
    cancelButton_->setText(l.text(Cancel));
    selectAllButton_->setText(l.text(SelectAll));
    unselectAllButton_->setText(l.text(UnselectAll));
    // Type 1 asks for a slave ID; other types get the IP address caption, though FormShow hides
    // the box for types other than 0 and 1.
    addressLabel_->setText(l.text(bacnetType_ == 1 ? SlaveId : IpAddress));
    filterLabel_->setText(l.text(Filter));
    filterEdit_->setToolTip(l.text(FilterHint));
    filterLabel_->setToolTip(l.text(FilterHint));
    shownLabel_->setText(fillNumbers(l.text(Shown), {shown_.size(), objects_.size()}));
    deviceLabel_->setText(l.text(Device));
    deviceLabel_->setToolTip(l.text(DeviceHint));
    deviceBox_->setToolTip(l.text(DeviceHint));
    // The entries contain translated text, so the box is rebuilt; the chosen device is found again
    // by its number.
    fillDeviceChoice();
    setTableTexts();
}

// All devices, then each device with the number of its objects; the choice stays.
void TFImportEDEFile::fillDeviceChoice()
{
    // Must be read before clear(), which empties the box and with it the current choice.
    const int chosen = chosenDevice();
    // The old value is kept and put back at the end instead of plain false, because FormShow calls
    // this with filling_ already set and needs it to stay set.
    const bool fill = filling_;
    filling_ = true;
    deviceBox_->clear();
    // The invalid QVariant marks this entry as no device; chosenDevice turns it into kAllDevices.
    deviceBox_->addItem(ctx_.lang.text(ImportEdeText::AllDevices), QVariant());
    // Objects are counted per device for the entry texts: objects of devices 10, 10 and 20 give 2
    // for device 10 and 1 for device 20.
    QHash<int, int> counts;
    for (const EdeObject& v : objects_)
        ++counts[v.deviceObjectInstance];
    for (int device : devices_)
        deviceBox_->addItem(
            fillNumbers(ctx_.lang.text(ImportEdeText::DeviceEntry), {device, counts.value(device)}), QVariant(device));
    // kAllDevices is -2, so it goes straight to entry 0, while -1 is still looked up like a device
    // number. A device that is no longer in the list gives -1 from findData, which the next line
    // turns into entry 0, all devices.
    const int index = chosen < -1 ? 0 : deviceBox_->findData(QVariant(chosen));
    deviceBox_->setCurrentIndex(std::max(index, 0));
    filling_ = fill;
    // With one device or none there is nothing to choose, so the label and box are hidden.
    const bool several = devices_.size() > 1;
    deviceLabel_->setVisible(several);
    deviceBox_->setVisible(several);
}

// Selects the entry of this device, or all devices when the number isn't in the box. A change of
// entry runs applyFilter through the box's signal, so the table follows without a further call.
void TFImportEDEFile::chooseDevice(int deviceInstance)
{
    deviceBox_->setCurrentIndex(std::max(deviceBox_->findData(QVariant(deviceInstance)), 0));
}

// Gives kAllDevices both for the first entry and for a box without entries, as it is when the
// constructor first calls Set_Lang.
int TFImportEDEFile::chosenDevice() const
{
    const QVariant data = deviceBox_->currentData();
    return data.isValid() ? data.toInt() : kAllDevices;
}

QString TFImportEDEFile::address() const
{
    return addressEdit_->text();
}

void TFImportEDEFile::setAddress(const QString& address)
{
    addressEdit_->setText(address);
}

// Starts each showing with a fresh list. It works with edeFile_ and bacnetType_ as they stand at
// this moment, so both have to be set before the window is shown. The order matters: clear the old
// list, load, reset filter and device, then draw once.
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

    // Load_EDE_File appends to the prepared texts, so leftovers of an earlier list would shift
    // them against objects_ and put wrong labels beside the objects.
    Cancel_EDE_List_Vars();
    const QString message = Load_EDE_File();
    // A new list: every object shown.
    filling_ = true;
    // Clearing the filter and moving the device box emit signals; with filling_ set they don't
    // redraw the table halfway through the reset.
    filterEdit_->clear();
    // Has to precede fillDeviceChoice, which keeps the current choice: a device chosen for the
    // previous file would otherwise stay chosen if the new file has it too, while shown_ already
    // lists all objects.
    deviceBox_->setCurrentIndex(0);
    fillDeviceChoice();
    filling_ = false;
    Show_Data_in_Grid();
    // Widths at each showing (the number column follows the list's length), not at each
    // keystroke, which would undo the user's own.
    fitColumns();

    // Comes last, so that the list is complete behind the message. The text is empty when loading
    // had nothing to report.
    showErrorsAfterShow(*ctx_.messages, {message});
}

void TFImportEDEFile::Cancel_EDE_List_Vars()
{
    objects_.clear();
    typeLabels_.clear();
    instances_.clear();
    units_.clear();
    deviceTexts_.clear();
    devices_.clear();
    shown_.clear();
}

// Reads edeFile_ into objects_, prepares the texts the table and the filter use, and shows all
// objects. Returns the message for the user, empty if there is none. The lists must be empty on
// entry.
QString TFImportEDEFile::Load_EDE_File()
{
    EdeLoad load = loadEdeFile(edeFile_);
    // A load message takes precedence over the one about left-out entries; the note on an unclosed
    // quote is added to either, after a blank line, or stands alone.
    QString message = edeLoadMessage(load, ctx_.lang);
    if (message.isEmpty())
        message = edeLeftOutMessage(load, ctx_.lang);
    if (const QString unclosed = edeUnclosedQuoteMessage(load, ctx_.lang); !unclosed.isEmpty())
        message += (message.isEmpty() ? QString() : QStringLiteral("\n\n")) + unclosed;
    // The messages above are made from load, so its objects can be moved out only after them.
    objects_ = std::move(load.objects);
    // The texts of the list once, not at every keystroke in the filter. Few types and units
    // recur, so they are shared.
    QHash<int, QString> types;
    QHash<QString, QString> units;
    typeLabels_.reserve(objects_.size());
    instances_.reserve(objects_.size());
    units_.reserve(objects_.size());
    // Appends one text per object to each list, in the order of objects_, so that index i means
    // the same object in all of them. A new type or unit is looked up once and then taken from the
    // hash: 5000 objects of 6 types need 6 type labels.
    for (const EdeObject& v : objects_) {
        auto type = types.find(v.objectType);
        if (type == types.end())
            type = types.insert(v.objectType, edeObjectTypeLabel(v.objectType));
        typeLabels_.append(*type);
        instances_.append(QString::number(v.objectInstance));
        auto unit = units.find(v.unitCode);
        if (unit == units.end())
            unit = units.insert(v.unitCode, edeUnitText(v.unitCode));
        units_.append(*unit);
        deviceTexts_.append(QString::number(v.deviceObjectInstance));
    }
    devices_ = edeDevices(objects_);
    // No filter yet: shown_ becomes 0, 1, 2 and so on, one index for each object.
    shown_.resize(objects_.size());
    std::iota(shown_.begin(), shown_.end(), 0);
    return message;
}

// Rebuilds shown_ from the filter text and the chosen device, then redraws. An object must belong
// to the device and contain the text, in any case, in its type label, name, description, instance,
// key name or device number. The text "12" thus finds instance 112 as well. The marks of hidden
// objects are left as they are.
void TFImportEDEFile::applyFilter()
{
    if (filling_)
        return;
    // Blanks around the text don't count, so a filter of blanks alone shows the same as an empty
    // one.
    const QString needle = trimBlanks(filterEdit_->text());
    const int device = chosenDevice();
    shown_.clear();
    if (needle.isEmpty() && device == kAllDevices) {
        shown_.resize(objects_.size());
        std::iota(shown_.begin(), shown_.end(), 0);
    } else {
        // A type's label matches or not for all its objects: ask once per type.
        QHash<int, bool> typeMatches;
        // Indexes are added in ascending order, so a filtered list keeps the order of the full
        // one.
        for (qsizetype i = 0; i < objects_.size(); ++i) {
            const EdeObject& v = objects_.at(i);
            // The device is checked first, which spares the text comparisons for objects of other
            // devices.
            if (device != kAllDevices && v.deviceObjectInstance != device)
                continue;
            if (needle.isEmpty()) {
                shown_.append(int(i));
                continue;
            }
            auto type = typeMatches.find(v.objectType);
            if (type == typeMatches.end())
                type = typeMatches.insert(v.objectType, typeLabels_.at(i).contains(needle, Qt::CaseInsensitive));
            if (*type || v.objectName.contains(needle, Qt::CaseInsensitive)
                || v.description.contains(needle, Qt::CaseInsensitive)
                || instances_.at(i).contains(needle, Qt::CaseInsensitive)
                || v.keyName.contains(needle, Qt::CaseInsensitive)
                || deviceTexts_.at(i).contains(needle, Qt::CaseInsensitive))
                shown_.append(int(i));
        }
    }
    Show_Data_in_Grid();
}

// Draws the objects of shown_ into the grid, one per row. It must run after each change of shown_:
// ticks are assigned to objects by row, so a stale table would mark the wrong ones.
void TFImportEDEFile::Show_Data_in_Grid()
{
    const bool fill = filling_;
    filling_ = true;
    Grid& g = objectsTable_->grid();
    // The one row of an empty list holds no object; a filter that matches nothing shows no row.
    const bool emptyList = objects_.isEmpty();
    // The added 1 is the heading row. An empty list gives 2 rows, a filter without a match 1, and
    // three shown objects 4.
    g.setRowCount(int(emptyList ? 1 : shown_.size()) + 1);
    {
        // The batch ends with this block, before filling_ is put back, so changes reported as it
        // closes still count as filling.
        Grid::Batch batch(g);
        for (int r = 1; r < g.rowCount(); ++r) {
            const int i = shownObject(r);
            if (i < 0) {
                for (int c = 0; c < EdeCol::Count; ++c)
                    g.setText(r, c, QString());
                g.setRowLocked(r, true);
                continue;
            }
            const EdeObject& v = objects_.at(i);
            // The number is the object's place in the whole list, not the row: index 9 shown in
            // row 2 reads 10. It stays the same under any filter, and the refusal message in
            // ACGCheckBoxClick uses it too.
            g.setText(r, EdeCol::Number, QString::number(i + 1));
            g.setChecked(r, EdeCol::Import, v.import);
            g.setChecked(r, EdeCol::Read, v.read);
            g.setChecked(r, EdeCol::Write, v.write);
            g.setText(r, EdeCol::Device, deviceTexts_.at(i));
            g.setText(r, EdeCol::Keyname, v.keyName);
            g.setText(r, EdeCol::Name, v.objectName);
            g.setText(r, EdeCol::ObjectType, typeLabels_.at(i));
            g.setText(r, EdeCol::Instance, instances_.at(i));
            g.setText(r, EdeCol::Unit, units_.at(i));
            g.setText(r, EdeCol::Description, v.description);
            g.setChecked(r, EdeCol::Commandable, v.commandable);
            // The marks are the user's; Commandable is what the file says, shown, not edited.
            for (int c : {int(EdeCol::Import), int(EdeCol::Read), int(EdeCol::Write)})
                g.setLocked(r, c, false);
            g.setLocked(r, EdeCol::Commandable, true);
        }
    }
    filling_ = fill;
    shownLabel_->setText(fillNumbers(ctx_.lang.text(ImportEdeText::Shown), {shown_.size(), objects_.size()}));
    objectsTable_->scrollToTop();
    // When the filter matches nothing there is just the heading row, and no cell to make current.
    if (g.rowCount() > 1)
        objectsTable_->setCurrentCell(1, EdeCol::Import);
}

// Takes over a changed block of cells, which may span several rows and columns. The block is cut
// to the data rows and to the columns Import to Write, so these three must stay next to each
// other. A change from column 0 to 11 is handled for these three; one in Description alone leaves
// the inner loop empty.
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

// Stores one tick in the object behind the row. Import and Read are taken as they are; a Write
// tick is refused when canBeWritten says no, and the box is cleared again with a message. Removing
// a Write tick needs no check.
void TFImportEDEFile::ACGCheckBoxClick(int column, int row, bool state)
{
    const int i = shownObject(row);
    // The blank row of an empty list has no object to store a mark in.
    if (i < 0)
        return;
    EdeObject& v = objects_[i];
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
            // Clearing the box changes the grid again; without the flag gridCellsChanged would
            // handle that as another click. Plain false is right afterwards, because
            // gridCellsChanged comes here only when the flag is down.
            filling_ = true;
            objectsTable_->grid().setChecked(row, EdeCol::Write, false);
            filling_ = false;
            // Not commandable, or of a type the write table refuses: say which. The number is
            // the object's, as the list shows it.
            using namespace ImportEdeText;
            // A commandable object can only have been refused for its type, so the message names
            // the type; otherwise it says that the object is read-only.
            const QString why = v.commandable ? ctx_.lang.text(WriteRefusedBefore) + edeObjectTypeName(v.objectType)
                    + ctx_.lang.text(WriteRefusedAfter)
                                              : ctx_.lang.text(ReadOnlyEnd);
            ctx_.messages->error(ctx_.lang.text(ReadOnlyLine) + QString::number(i + 1) + why);
        } else {
            v.write = state;
        }
        break;
    default:
        break;
    }
}

// Sets or clears the Import mark of the objects in the table; those hidden by filter or device
// keep theirs. Object and box are both written here, since filling_ keeps gridCellsChanged from
// copying one to the other.
void TFImportEDEFile::markShown(bool import)
{
    Grid& g = objectsTable_->grid();
    filling_ = true;
    {
        Grid::Batch batch(g);
        // Runs to the size of shown_, not to the grid's row count, which leaves out the blank row
        // of an empty list.
        for (int r = 1; r <= shown_.size(); ++r) {
            objects_[shown_.at(r - 1)].import = import;
            g.setChecked(r, EdeCol::Import, import);
        }
    }
    filling_ = false;
}

void TFImportEDEFile::Btn_Select_AllClick()
{
    markShown(true);
}

void TFImportEDEFile::Btn_Unselect_AllClick()
{
    markShown(false);
}

// Checks the address, settles on one device, asks about objects already in the tables and accepts.
// Both refusals come before any mark is changed, so the user can correct the entry and go on with
// the same marks.
void TFImportEDEFile::Btn_OKClick()
{
    const QString text = addressEdit_->text();
    if (const SlaveAddressFault fault = slaveAddressFault(text, bacnetType_); fault != SlaveAddressFault::None) {
        ctx_.messages->error(ctx_.lang.text(
            fault == SlaveAddressFault::IpAddress ? ImportEdeText::IpAddressWrong : ImportEdeText::SlaveIdWrong));
        addressEdit_->setFocus();
        return;
    }
    // One address is one device: with a device chosen only its objects are imported; without,
    // the marked objects must all be of one device.
    const int device = chosenDevice();
    // With marks on devices 10 and 20 and all devices chosen, the count is 2 and OK is refused.
    // With device 10 chosen, the marks on 20 are dropped below instead. No marks at all pass this
    // check.
    if (device == kAllDevices) {
        const qsizetype marked = edeDevices(objects_, true).size();
        if (marked > 1) {
            ctx_.messages->error(fillNumbers(ctx_.lang.text(ImportEdeText::SeveralDevices), {marked}));
            deviceBox_->setFocus();
            return;
        }
    } else {
        // This changes objects_ without redrawing the table. That is enough, because from here on
        // the method runs through to accept().
        for (EdeObject& v : objects_) {
            if (v.deviceObjectInstance != device)
                v.import = false;
        }
    }
    // Every marked object, shown or hidden by the filter, is imported; those already in the
    // tables only when the user says so.
    const int already = countAlreadyInTables(targetTables_, objects_, text, bacnetType_);
    if (already > 0) {
        // No does not cancel the import: it leaves out the objects already there.
        const QString question = (already == 1 ? ctx_.lang.text(ImportEdeText::AlreadyInTablesOne)
                                               : fillNumbers(ctx_.lang.text(ImportEdeText::AlreadyInTables), {already}))
            + QStringLiteral("\n\n") + ctx_.lang.text(ImportEdeText::AlreadyInTablesYes) + QLatin1Char('\n')
            + ctx_.lang.text(ImportEdeText::AlreadyInTablesNo);
        onlyNew_ = !ctx_.messages->question(question);
    } else {
        // Set here as well, so that an answer from an earlier import doesn't carry over.
        onlyNew_ = false;
    }
    accept();
}

void TFImportEDEFile::Btn_CancelClick()
{
    reject();
}

} // namespace tarvex
