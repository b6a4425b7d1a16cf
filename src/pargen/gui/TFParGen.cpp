#include "pargen/gui/TFParGen.h"

#include "common/gui/CollapsibleGroup.h"
#include "common/gui/DialogButton.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenChecks.h"
#include "pargen/ParGenTexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace tarvex {

namespace {

// A device name field takes 15 characters, the device's length; a longer name read from the file
// is shown whole (setText would cut it), so the check can name it instead of losing its end.
void showName(QLineEdit* field, const QString& name)
{
    // The limit has to be set before the text goes in. A name of 20 characters raises it to 20; a
    // later name of 8 brings it back to 15.
    field->setMaxLength(std::max<int>(15, int(name.size())));
    field->setText(name);
}

// Geometry of the window, in pixels of the client area.
constexpr int kGroupLeft = 8;
constexpr int kGroupWidth = 296;
constexpr int kFirstGroupTop = 70;
constexpr int kGroupGap = 6;
// Each group height is the bottom of its last row plus 15: here 20 + 23 + 15 = 58, and for the
// MS/TP form of the address group 152 + 23 + 15 = 190, just where the port row would begin. A row
// that is added or moved needs its height constant changed too.
constexpr int kTypeHeight = 58;
constexpr int kBACnetIpHeight = 312;
constexpr int kBACnetMstpHeight = 190;
constexpr int kSerialHeight = 317;
constexpr int kDALIHeight = 124;
constexpr int kClientWidth = 312;
// 70 - 6 = 64, so the first group starts 6 pixels below the top of the scrolling pane.
constexpr int kGroupsTop = kFirstGroupTop - kGroupGap; // the header above, the groups below
// Made up of 13 pixels above the buttons, their height of 28 and 13 below; Move_GroupBoxs uses the
// same 13 and 28 as plain numbers.
constexpr int kButtonsBelow = 54; // client height below the last group: the buttons and margins
constexpr int kFewestGroupLines = 120; // the groups' part of a window squeezed by a small screen

constexpr int kLeft = 16; // controls' left edge inside a group
constexpr int kFieldLeft = 150; // field beside its label
constexpr int kFieldWidth = 130;
constexpr int kFullWidth = 264;
constexpr int kEditHeight = 23;
constexpr int kLabelHeight = 17;
constexpr int kByteWidth = 57;
// Four fields span 3 * 69 + 57 = 264 pixels, which is kFullWidth, and end at 16 + 264 = 280, the
// same right edge as 150 + 130.
constexpr int kBytePitch = 69; // byte field plus its "." separator; the row ends where the fields do

} // namespace

TFParGen::TFParGen(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("FParGen"), parent)
    , ctx_(ctx)
{
    askBeforeDiscarding(ctx_.messages);
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Titles sit on the frame line, so a collapsed group keeps a visible strip below its title.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 4px; margin-top: 8px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 3px; }"));

    // The header of this window has no band of its own, and its description is in plain type.
    WindowHeader* header = createHeader(QRect(0, 0, kClientWidth, kGroupsTop), QRect(kGroupLeft, 4, kGroupWidth, 36),
        QRect(kGroupLeft, 42, kGroupWidth, 20));
    header->setBandVisible(false);
    header->setDescriptionBold(false);

    // The groups lie on a pane that scrolls when the screen is too small for the window.
    groupsArea_ = new QScrollArea(this);
    groupsArea_->setObjectName(QStringLiteral("SA_Groups"));
    groupsArea_->setFrameShape(QFrame::NoFrame);
    groupsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    groupsArea_->setWidgetResizable(false);
    groupsArea_->setFocusPolicy(Qt::NoFocus); // the fields take the focus; the pane follows it
    groupsPane_ = new QWidget;
    groupsPane_->setObjectName(QStringLiteral("P_Groups"));
    groupsArea_->setWidget(groupsPane_);
    groupsArea_->viewport()->setAutoFillBackground(false);
    groupsPane_->setAutoFillBackground(false);

    // BACnet Type
    typeGroup_ = addGroup(QStringLiteral("GB_BACnet_Type"));
    typeLabel_ = addLabel(typeGroup_, QStringLiteral("L_BACnet_Type_Type"), kLeft, 20, 120, kEditHeight);
    type_ = addList(typeGroup_, QStringLiteral("CB_BACnet_Type"), kFieldLeft, 20, kFieldWidth,
        {QStringLiteral("BACnet/IP"), QStringLiteral("BACnet MS/TP")});
    connect(type_, &QComboBox::currentIndexChanged, this, &TFParGen::Move_GroupBoxs);

    // BACnet / Ethernet Update: the address settings
    CollapsibleGroup* b = addressGroup_ = addGroup(QStringLiteral("GB_BACnet"));
    ipLabel_ = addLabel(b, QStringLiteral("L_BACnet_IP"), kLeft, 22, kFullWidth, kLabelHeight);
    addByteRow(b, QStringLiteral("E_BACnetIP_IP"), 40, ip_);
    subnetLabel_ = addLabel(b, QStringLiteral("L_BACnet_SM"), kLeft, 72, kFullWidth, kLabelHeight);
    addByteRow(b, QStringLiteral("E_BACnetIP_SM"), 90, subnet_);
    gatewayEnabled_ = addCheck(b, QStringLiteral("CB_BACnetIP_EN_GAT"), kLeft, 127, kFullWidth, 20);
    addByteRow(b, QStringLiteral("E_BACnetIP_GAT"), 152, gateway_);
    portLabel_ = addLabel(b, QStringLiteral("L_BACnet_Port"), kLeft, 190, 130, kEditHeight);
    port_ = addEdit(b, QStringLiteral("E_BACnetIP_Port"), kFieldLeft, 190, kFieldWidth);
    deviceNameLabel_ = addLabel(b, QStringLiteral("L_BACnet_Dev_Name"), kLeft, 222, kFullWidth, kLabelHeight);
    deviceName_ = addEdit(b, QStringLiteral("E_BACnet_Name_Station"), kLeft, 240, kFullWidth);
    deviceName_->setMaxLength(15);
    deviceIdLabel_ = addLabel(b, QStringLiteral("L_BACnet_Dev_Ident"), kLeft, 274, 130, kEditHeight);
    deviceId_ = addEdit(b, QStringLiteral("E_BACnet_Dev_Ide"), kFieldLeft, 274, kFieldWidth);
    bacnetIpOnly_ = {portLabel_, port_, deviceNameLabel_, deviceName_, deviceIdLabel_, deviceId_};

    // BACnet MS/TP
    CollapsibleGroup* s = serialGroup_ = addGroup(QStringLiteral("GB_BACnet_Serial"));
    baudLabel_ = addLabel(s, QStringLiteral("L_BACnet_Serial_Baud"), kLeft, 24, 130, kEditHeight);
    baud_ = addList(s, QStringLiteral("CB_BACnet_Ser_Baud"), kFieldLeft, 24, kFieldWidth,
        {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
            QStringLiteral("76800"), QStringLiteral("115200")});
    parityLabel_ = addLabel(s, QStringLiteral("L_BACnet_Serial_Parity"), kLeft, 58, 130, kEditHeight);
    parity_ = addList(s, QStringLiteral("CB_BACnet_Ser_Parity"), kFieldLeft, 58, kFieldWidth,
        {QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")});
    serialNameLabel_ = addLabel(s, QStringLiteral("L_BACnet_Serial_Dev_Name"), kLeft, 92, kFullWidth, kLabelHeight);
    serialName_ = addEdit(s, QStringLiteral("E_BACnet_Ser_Name_Station"), kLeft, 109, kFullWidth);
    serialName_->setMaxLength(15);
    struct Row {
        QLabel*& label;
        const char* labelName;
        QLineEdit*& edit;
        const char* editName;
        int y;
    };
    const Row rows[] = {
        {macLabel_, "L_BACnet_Serial_MAC_Add", mac_, "E_BACnet_Ser_ID", 143},
        {maxMasterLabel_, "L_BACnetSer_MaxMaster", maxMaster_, "E_BACnet_Ser_MaxMaster", 177},
        {maxInfoFramesLabel_, "L_BACnetSer_MaxInfoFrames", maxInfoFrames_, "E_BACnet_Ser_MaxInfoFrames", 211},
        {serialDeviceIdLabel_, "L_BACnet_Ser_Dev_Ide", serialDeviceId_, "E_BACnet_Ser_Dev_Ide", 245},
        {networkLabel_, "L_BACnet_Ser_Network", network_, "E_BACnet_Ser_Network", 279},
    };
    for (const Row& r : rows) {
        r.label = addLabel(s, QLatin1String(r.labelName), kLeft, r.y, 130, kEditHeight);
        r.edit = addEdit(s, QLatin1String(r.editName), kFieldLeft, r.y, kFieldWidth);
    }

    // DALI
    CollapsibleGroup* d = daliGroup_ = addGroup(QStringLiteral("GB_DALI"));
    consolePortLabel_ = addLabel(d, QStringLiteral("L_DALI_Console_Port"), kLeft, 24, 130, kEditHeight);
    consolePort_ = addEdit(d, QStringLiteral("E_DALI_Console_Port"), kFieldLeft, 24, kFieldWidth);
    dali2_ = addCheck(d, QStringLiteral("CB_DALI_En_DALI2"), kLeft, 58, kFullWidth, 17);
    disableScan_ = addCheck(d, QStringLiteral("CB_DALI_Disable_Scan"), kLeft, 92, kFullWidth, 17);

    // Enter in a field must not save behind the user's back.
    okButton_ = makeButton(this, QStringLiteral("Btn_OK"), EnterKey::Ignores, QStyle::SP_DialogApplyButton);
    cancelButton_ = makeButton(this, QStringLiteral("Btn_Cancel"), EnterKey::Ignores, QStyle::SP_DialogCancelButton);
    connect(okButton_, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    // Every group starts hidden and expanded; the layout shows those of the current type.
    for (CollapsibleGroup* g : groups()) {
        g->hide();
        connect(g, &CollapsibleGroup::expandedChanged, this, &TFParGen::Move_GroupBoxs);
    }
    using namespace ParGenKey;
    for (size_t i = 0; i < 4; ++i) {
        fieldOfKey_.insert(ipAddress[i], ip_[i]);
        fieldOfKey_.insert(subnetMask[i], subnet_[i]);
        fieldOfKey_.insert(gateway[i], gateway_[i]);
    }
    const std::pair<QLatin1String, QWidget*> fields[] = {{BACnet_EN_GAT, gatewayEnabled_}, {BACnet_PORT, port_},
        {BACnet_NAME_STA, deviceName_}, {BACnet_DEV_IDE, deviceId_}, {BACnet_Type, type_}, {BACnet_Ser_Baudrate, baud_},
        {BACnet_Ser_Parity, parity_}, {BACnet_Ser_ID, mac_}, {BACnet_Ser_NAME_STA, serialName_},
        {BACnet_Ser_Max_Master, maxMaster_}, {BACnet_Ser_Max_Info_Frames, maxInfoFrames_},
        {BACnet_Ser_DEV_IDE, serialDeviceId_}, {BACnet_Ser_Network, network_}, {DALI_CONSOLE_PORT, consolePort_},
        {DALI_DISABLE_SCAN, disableScan_}, {DALI_ENABLE_DALI_2, dali2_}};
    for (const auto& [key, field] : fields)
        fieldOfKey_.insert(key, field);

    type_->setCurrentIndex(0);
    Move_GroupBoxs();
    Set_Lang();
    isChange_ = false;
}

QList<CollapsibleGroup*> TFParGen::groups() const
{
    // Not the order on the screen, where the serial group stands above the address group. Loops
    // that must reach every group rely on this list, so a new group belongs here.
    return {typeGroup_, addressGroup_, serialGroup_, daliGroup_};
}

CollapsibleGroup* TFParGen::addGroup(const QString& name)
{
    // The pane is the parent, so group positions count from the pane's top and not from the
    // window's.
    return new CollapsibleGroup(name, kGroupWidth, groupsPane_);
}

QLabel* TFParGen::addLabel(QWidget* group, const QString& name, int x, int y, int w, int h)
{
    auto* label = new QLabel(group);
    label->setObjectName(name);
    label->setGeometry(x, y, w, h);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLineEdit* TFParGen::addEdit(QWidget* group, const QString& name, int x, int y, int w)
{
    auto* edit = new QLineEdit(group);
    edit->setObjectName(name);
    edit->setGeometry(x, y, w, kEditHeight);
    // textChanged also fires when code calls setText, so filling the fields sets isChange_;
    // FormShow clears it afterwards.
    connect(edit, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    return edit;
}

QComboBox* TFParGen::addList(QWidget* group, const QString& name, int x, int y, int w, const QStringList& items)
{
    auto* list = new QComboBox(group);
    list->setObjectName(name);
    list->setGeometry(x, y, w, kEditHeight);
    // Filling an empty list selects its first item and emits currentIndexChanged. Connecting
    // afterwards keeps that from counting as an edit.
    list->addItems(items);
    connect(list, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    return list;
}

QCheckBox* TFParGen::addCheck(QWidget* group, const QString& name, int x, int y, int w, int h)
{
    auto* check = new QCheckBox(group);
    check->setObjectName(name);
    check->setGeometry(x, y, w, h);
    // clicked comes from the user's action and not from setChecked, so Put_Data can set the box
    // without marking an edit.
    connect(check, &QCheckBox::clicked, this, &TFParGen::On_Click);
    return check;
}

void TFParGen::addByteRow(QWidget* group, const QString& prefix, int y, QLineEdit* (&fields)[4])
{
    for (int i = 0; i < 4; ++i) {
        // The fields start at x = 16, 85, 154 and 223; the separators between them take the
        // remaining 69 - 57 = 12 pixels.
        const int x = kLeft + i * kBytePitch;
        fields[i] = addEdit(group, prefix + QString::number(i + 1), x, y, kByteWidth);
        fields[i]->setAlignment(Qt::AlignCenter);
        // The filter lets eventFilter see the '.' key before the field does, and the list gives it
        // the field's place in the walk.
        fields[i]->installEventFilter(this);
        addressBytes_.append(fields[i]);
        if (i < 3) {
            QLabel* dot = addLabel(group, QString(), x + kByteWidth, y, kBytePitch - kByteWidth, kEditHeight);
            dot->setText(QStringLiteral("."));
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        }
    }
}

void TFParGen::Set_Lang()
{
    using namespace ParGenText;
    const LanguageTable& l = ctx_.lang;
    setWindowTitle(l.text(Title));
    header()->setDescription(l.text(Description));
    okButton_->setText(l.text(Ok));
    okButton_->setToolTip(l.text(OkHint));
    cancelButton_->setText(l.text(Cancel));
    cancelButton_->setToolTip(l.text(CancelHint));
    for (CollapsibleGroup* g : groups())
        g->setButtonHints(l.text(CollapseHint), l.text(ExpandHint));

    typeGroup_->setTitle(l.text(TypeGroup));
    typeLabel_->setText(l.text(Type));

    ipLabel_->setText(l.text(IpAddress));
    subnetLabel_->setText(l.text(SubnetMask));
    gatewayEnabled_->setText(l.text(Gateway));
    gatewayEnabled_->setToolTip(l.text(GatewayEnableHint));
    for (int i = 0; i < 4; ++i) {
        // The hints of a row are consecutive table indices: IpByteHint + 3 is 430, directly before
        // SubnetByteHint at 431.
        ip_[i]->setToolTip(l.text(IpByteHint + i));
        subnet_[i]->setToolTip(l.text(SubnetByteHint + i));
        gateway_[i]->setToolTip(l.text(GatewayByteHint + i));
    }
    portLabel_->setText(l.text(Port));
    port_->setToolTip(l.text(PortHint));
    deviceNameLabel_->setText(l.text(DeviceName));
    deviceName_->setToolTip(l.text(DeviceNameHint));
    deviceIdLabel_->setText(l.text(DeviceIdentifier));
    deviceId_->setToolTip(l.text(DeviceIdentifierHint));

    serialGroup_->setTitle(l.text(SerialGroup));
    baudLabel_->setText(l.text(Baudrate));
    parityLabel_->setText(l.text(Parity));
    serialNameLabel_->setText(l.text(SerialDeviceName));
    macLabel_->setText(l.text(MacAddress));
    maxMasterLabel_->setText(l.text(MaxMaster));
    maxInfoFramesLabel_->setText(l.text(MaxInfoFrames));
    serialDeviceIdLabel_->setText(l.text(DeviceInstance));
    networkLabel_->setText(l.text(Network));

    daliGroup_->setTitle(l.text(DaliGroup));
    consolePortLabel_->setText(l.text(DaliConsolePort));
    consolePort_->setToolTip(l.text(DaliConsolePortHint));
    dali2_->setText(l.text(EnableDali2));
    dali2_->setToolTip(l.text(EnableDali2Hint));
    disableScan_->setText(l.text(DisableScan));
    disableScan_->setToolTip(l.text(DisableScanHint));

    // The address group's title depends on the type.
    Move_GroupBoxs();
}

// Stacks the groups from top to bottom, carrying the lower edge of one into the place of the next.
// With all groups unfolded in BACnet/IP mode the edges are 70 + 58 = 128, 134 + 312 = 446 and 452
// + 124 = 576, which gives a client height of 576 + 54 = 630.
void TFParGen::Move_GroupBoxs()
{
    // Any type but BACnet/IP, including no choice at all, lays out as MS/TP.
    const bool bacnetIp = type_->currentIndex() == 0;
    addressGroup_->setTitle(ctx_.lang.text(bacnetIp ? ParGenText::BACnetGroup : ParGenText::EthernetUpdateGroup));

    // Placed on the pane, whose top is the client's kGroupsTop; "bottom" is in client pixels.
    auto place = [](CollapsibleGroup* group, int top, int height, const QList<QWidget*>& leftOut = {}) {
        // Converts to pane coordinates and back: a top of 70 becomes 6 on the pane.
        return group->placeAt(kGroupLeft, top - kGroupsTop, height, leftOut) + kGroupsTop;
    };
    int bottom = place(typeGroup_, kFirstGroupTop, kTypeHeight);
    // bottom is left as it was when the serial group is hidden, so the address group moves up
    // directly below the type group.
    if (bacnetIp)
        serialGroup_->hide();
    else
        bottom = place(serialGroup_, bottom + kGroupGap, kSerialHeight);
    bottom = place(addressGroup_, bottom + kGroupGap, bacnetIp ? kBACnetIpHeight : kBACnetMstpHeight,
        bacnetIp ? QList<QWidget*>() : bacnetIpOnly_);
    bottom = place(daliGroup_, bottom + kGroupGap, kDALIHeight);
    // The scroll range follows from this size, so it has to match the last group's lower edge.
    groupsPane_->resize(kClientWidth, bottom - kGroupsTop);

    // The window as laid out, unless the screen has no room for it: then the groups scroll.
    int clientHeight = bottom + kButtonsBelow;
    int clientWidth = kClientWidth;
    const int room = roomOnScreen().height();
    // A room of zero or less sets no limit. In MS/TP mode with all groups unfolded the height is
    // 777 + 54 = 831, so a room of 700 squeezes the window to 700 and leaves the groups 700 - 54 -
    // 64 = 582 pixels.
    if (room > 0 && clientHeight > room) {
        // The floor is 64 + 120 + 54 = 238 pixels, even when the room is smaller than that.
        clientHeight = std::max(room, kGroupsTop + kFewestGroupLines + kButtonsBelow);
        // The scroll bar gets width of its own, so it does not cover the right edge of the groups.
        clientWidth += groupsArea_->verticalScrollBar()->sizeHint().width();
    }
    // Without squeezing this equals the height of the pane, so nothing needs to scroll.
    const int areaHeight = clientHeight - kButtonsBelow - kGroupsTop;
    groupsArea_->setGeometry(0, kGroupsTop, clientWidth, areaHeight);
    const int buttonsTop = kGroupsTop + areaHeight + 13;
    okButton_->setGeometry(71, buttonsTop, 112, 28);
    cancelButton_->setGeometry(192, buttonsTop, 112, 28);
    const QSize client(clientWidth, clientHeight);
    // Layout runs at each activation, so an unchanged size is left alone and the window is not
    // moved for it.
    if (minimumSize() != client || maximumSize() != client) {
        setFixedSize(client);
        // A window that grows while open stays inside the screen.
        if (isVisible())
            keepOnScreen();
    }
}

// Compares pointers only; a box that is not one of the four groups, or null, gives false.
bool TFParGen::isGroupExpanded(const QGroupBox* box) const
{
    for (const CollapsibleGroup* g : groups()) {
        if (g == box)
            return g->isExpanded();
    }
    return false;
}

// Sets the controls of all groups, hidden ones included. The signals this raises mark the window
// as edited, which the caller has to undo.
void TFParGen::Put_Data(const ParGenData& d)
{
    const QString* ip[4] = {&d.BACnet_IP1, &d.BACnet_IP2, &d.BACnet_IP3, &d.BACnet_IP4};
    const QString* sm[4] = {&d.BACnet_SM1, &d.BACnet_SM2, &d.BACnet_SM3, &d.BACnet_SM4};
    const QString* gat[4] = {&d.BACnet_GAT1, &d.BACnet_GAT2, &d.BACnet_GAT3, &d.BACnet_GAT4};
    for (int i = 0; i < 4; ++i) {
        ip_[i]->setText(*ip[i]);
        subnet_[i]->setText(*sm[i]);
        gateway_[i]->setText(*gat[i]);
    }
    gatewayEnabled_->setChecked(d.BACnet_EN_GAT);
    port_->setText(d.BACnet_PORT);
    showName(deviceName_, d.BACnet_NAME_STA);
    deviceId_->setText(d.BACnet_DEV_IDE);
    // An index outside the list leaves the box with no choice, and Get_Data then returns -1. A
    // type of 5 would therefore be laid out as MS/TP.
    type_->setCurrentIndex(d.BACnet_Type);
    baud_->setCurrentIndex(d.BACnet_Ser_Baudrate);
    parity_->setCurrentIndex(d.BACnet_Ser_Parity);
    mac_->setText(d.BACnet_Ser_ID);
    showName(serialName_, d.BACnet_Ser_NAME_STA);
    maxMaster_->setText(d.BACnet_Ser_Max_Master);
    maxInfoFrames_->setText(d.BACnet_Ser_Max_Info_Frames);
    serialDeviceId_->setText(d.BACnet_Ser_DEV_IDE);
    network_->setText(d.BACnet_Ser_Network);
    consolePort_->setText(d.DALI_CONSOLE_PORT);
    disableScan_->setChecked(d.DALI_DISABLE_SCAN);
    dali2_->setChecked(d.DALI_ENABLE_DALI_2);
}

// Copies the raw text and list indices without checking or converting them. Controls of hidden or
// folded groups are read too, so the values of the other type survive a save.
ParGenData TFParGen::Get_Data() const
{
    ParGenData d;
    d.BACnet_IP1 = ip_[0]->text();
    d.BACnet_IP2 = ip_[1]->text();
    d.BACnet_IP3 = ip_[2]->text();
    d.BACnet_IP4 = ip_[3]->text();
    d.BACnet_SM1 = subnet_[0]->text();
    d.BACnet_SM2 = subnet_[1]->text();
    d.BACnet_SM3 = subnet_[2]->text();
    d.BACnet_SM4 = subnet_[3]->text();
    d.BACnet_GAT1 = gateway_[0]->text();
    d.BACnet_GAT2 = gateway_[1]->text();
    d.BACnet_GAT3 = gateway_[2]->text();
    d.BACnet_GAT4 = gateway_[3]->text();
    d.BACnet_EN_GAT = gatewayEnabled_->isChecked();
    d.BACnet_PORT = port_->text();
    d.BACnet_NAME_STA = deviceName_->text();
    d.BACnet_DEV_IDE = deviceId_->text();
    d.BACnet_Type = type_->currentIndex();
    d.BACnet_Ser_Baudrate = baud_->currentIndex();
    d.BACnet_Ser_Parity = parity_->currentIndex();
    d.BACnet_Ser_ID = mac_->text();
    d.BACnet_Ser_NAME_STA = serialName_->text();
    d.BACnet_Ser_Max_Master = maxMaster_->text();
    d.BACnet_Ser_Max_Info_Frames = maxInfoFrames_->text();
    d.BACnet_Ser_DEV_IDE = serialDeviceId_->text();
    d.BACnet_Ser_Network = network_->text();
    d.DALI_CONSOLE_PORT = consolePort_->text();
    d.DALI_DISABLE_SCAN = disableScan_->isChecked();
    d.DALI_ENABLE_DALI_2 = dali2_->isChecked();
    return d;
}

void TFParGen::FormShow()
{
    const QString path = ctx_.folders.parGenFile;
    edited_.opened({path});
    const ParGenFileRead read = readParGenFile(path);
    Put_Data(read.data);
    kept_ = read.kept;
    openedData_ = Get_Data();
    isChange_ = false;
    Move_GroupBoxs();
    if (read.failed()) {
        edited_.readFailed(path);
        showErrorsAfterShow(*ctx_.messages, {read.error});
    }
}

void TFParGen::FormActivate()
{
    // Now the window's frame is known: the size may need the room it really leaves.
    Move_GroupBoxs();
    keepOnScreen();
}

bool TFParGen::event(QEvent* event)
{
    // The base class handles the event first, so the new layout works on a window that has already
    // processed its activation.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        qsizetype index = -1;
        for (qsizetype i = 0; i < addressBytes_.size(); ++i) {
            if (addressBytes_.at(i) == watched)
                index = i;
        }
        // A '.' in the last byte of the IP address (index 3) leads to the first byte of the subnet
        // mask (index 4). In the last gateway byte (index 11) there is no next field, and the key
        // is just swallowed.
        if (index >= 0 && key->text() == QLatin1String(".")) {
            // KeyPress: '.' never enters the field; it moves on to the next byte when it can.
            if (index + 1 < addressBytes_.size()) {
                QLineEdit* next = addressBytes_.at(index + 1);
                if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
                    next->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFParGen::On_Change()
{
    isChange_ = true;
}

void TFParGen::On_Click()
{
    isChange_ = true;
}

void TFParGen::Btn_OKClick()
{
    const ParGenData data = Get_Data();
    if (const CheckResult failure = checkParGen(data, ctx_.lang)) {
        showFailedField(*failure);
        ctx_.messages->error(failure->message);
        return;
    }
    if (!typeChangeKeepsRules(data))
        return;
    if (const QString warning = parGenWarning(data, ctx_.lang); !warning.isEmpty())
        ctx_.messages->warning(warning); // told, not refused: the name is saved as typed
    if (edited_.beforeSave(*ctx_.messages, ctx_.lang) != EditedFiles::Go::Save)
        return;
    const QString path = ctx_.folders.parGenFile;
    const SaveResult saved = writeParGenFile(path, data, kept_);
    if (!saved.ok) {
        ctx_.messages->error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), saved.error));
        return;
    }
    edited_.afterSave(*ctx_.messages, ctx_.lang);
    QDialog::accept();
}

bool TFParGen::typeChangeKeepsRules(const ParGenData& data)
{
    if (!unfitRules_ || data.BACnet_Type == openedData_.BACnet_Type)
        return true;
    const qsizetype unfit = unfitRules_(data.BACnet_Type);
    if (unfit == 0)
        return true;
    const QString typeName = type_->currentText();
    const QString what = unfit == 1
        ? fillTexts(ctx_.lang.text(ParGenText::UnfitRuleOne), {typeName})
        : fillTexts(fillNumbers(ctx_.lang.text(ParGenText::UnfitRules), {unfit}), {typeName});
    const QString question = what + QLatin1Char(' ') + ctx_.lang.text(ParGenText::UnfitRulesRefused)
        + QStringLiteral("\n\n") + ctx_.lang.text(ParGenText::UnfitRulesYes) + QLatin1Char('\n')
        + ctx_.lang.text(ParGenText::UnfitRulesNo);
    if (ctx_.messages->question(question))
        return true;
    type_->setFocus(Qt::OtherFocusReason);
    return false;
}

void TFParGen::showFailedField(const CheckFailure& failure)
{
    // value returns a null pointer for a key the map does not hold.
    QWidget* field = fieldOfKey_.value(failure.key);
    if (!field)
        return;
    for (CollapsibleGroup* g : groups()) {
        if (g->isAncestorOf(field) && !g->isExpanded()) {
            g->setExpanded(true);
            // The unfolded group needs its new position and the pane its new height before the
            // area can scroll to the field.
            Move_GroupBoxs();
        }
    }
    groupsArea_->ensureWidgetVisible(field);
    field->setFocus(Qt::OtherFocusReason);
    // Selecting the text lets the user type over the refused value; lists and check boxes have
    // nothing to select.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

void TFParGen::Btn_CancelClick()
{
    leaveWithoutSaving();
}

bool TFParGen::isChanged() const
{
    // A value typed and taken back again leaves nothing to lose.
    return isChange_ && Get_Data() != openedData_;
}

bool TFParGen::hasEdits()
{
    return isChanged();
}

QString TFParGen::discardQuestion() const
{
    return ctx_.lang.text(DialogText::DiscardQuestion);
}

} // namespace tarvex
