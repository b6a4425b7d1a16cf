#include "pargen/gui/TFParGen.h"

#include "common/constants.h"
#include "pargen/ParGenChecks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace tarvex {

namespace {

// Geometry of the window, in pixels of the client area.
constexpr int kGroupLeft = 8;
constexpr int kGroupWidth = 296;
constexpr int kFirstGroupTop = 70;
constexpr int kGroupGap = 6;
constexpr int kCollapsedHeight = 26;
constexpr int kTypeHeight = 58;
constexpr int kBACnetIpHeight = 312;
constexpr int kBACnetMstpHeight = 190;
constexpr int kSerialHeight = 317;
constexpr int kDALIHeight = 124;
constexpr int kClientWidth = 312;

constexpr int kLeft = 16; // controls' left edge inside a group
constexpr int kFieldLeft = 150; // field beside its label
constexpr int kFieldWidth = 130;
constexpr int kFullWidth = 264;
constexpr int kEditHeight = 23;
constexpr int kLabelHeight = 17;
constexpr int kByteWidth = 57;
constexpr int kBytePitch = 69; // byte field plus its "." separator; the row ends where the fields do

// The small cross and plus glyphs of the collapse and expand buttons.
QIcon glyph(bool plus)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 3, Qt::SolidLine, Qt::RoundCap));
    if (plus) {
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    } else {
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    }
    p.end();
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}

} // namespace

TFParGen::TFParGen(ProgramContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    FormCreate();
}

TFParGen::Group& TFParGen::addGroup(const QString& name)
{
    Group* g = name == QLatin1String("GB_BACnet_Type") ? &gType_
        : name == QLatin1String("GB_BACnet")           ? &gBACnet_
        : name == QLatin1String("GB_BACnet_Serial")    ? &gSerial_
                                                       : &gDALI_;
    g->box = new QGroupBox(this);
    g->box->setObjectName(name);
    const QString suffix = name.mid(3); // without "GB_"
    g->collapse = new QToolButton(g->box);
    g->collapse->setObjectName(QStringLiteral("Btn_Collapse_") + suffix);
    g->collapse->setIcon(glyph(false));
    g->expand = new QToolButton(g->box);
    g->expand->setObjectName(QStringLiteral("Btn_Expand_") + suffix);
    g->expand->setIcon(glyph(true));
    for (QToolButton* b : {g->collapse, g->expand}) {
        b->setAutoRaise(true);
        b->setAutoFillBackground(true); // stands over the frame line, as the title does
        b->setIconSize(QSize(12, 12));
        b->setFocusPolicy(Qt::TabFocus);
        b->setGeometry(kGroupWidth - 26, 0, 20, 18);
    }
    connect(g->collapse, &QToolButton::clicked, this, &TFParGen::Btn_GB_Collapse);
    connect(g->expand, &QToolButton::clicked, this, &TFParGen::Btn_GB_Expande);
    return *g;
}

QLabel* TFParGen::addLabel(Group& g, const QString& name, int x, int y, int w, int h)
{
    auto* label = new QLabel(g.box);
    label->setObjectName(name);
    label->setGeometry(x, y, w, h);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g.controls.append(label);
    return label;
}

QLineEdit* TFParGen::addEdit(Group& g, const QString& name, int x, int y, int w)
{
    auto* edit = new QLineEdit(g.box);
    edit->setObjectName(name);
    edit->setGeometry(x, y, w, kEditHeight);
    connect(edit, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    g.controls.append(edit);
    return edit;
}

QComboBox* TFParGen::addList(Group& g, const QString& name, int x, int y, int w, const QStringList& items)
{
    auto* list = new QComboBox(g.box);
    list->setObjectName(name);
    list->setGeometry(x, y, w, kEditHeight);
    list->addItems(items);
    connect(list, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    g.controls.append(list);
    return list;
}

QCheckBox* TFParGen::addCheck(Group& g, const QString& name, int x, int y, int w, int h)
{
    auto* check = new QCheckBox(g.box);
    check->setObjectName(name);
    check->setGeometry(x, y, w, h);
    connect(check, &QCheckBox::clicked, this, &TFParGen::On_Click);
    g.controls.append(check);
    return check;
}

void TFParGen::addByteRow(Group& g, const QString& prefix, int y, QLineEdit* (&fields)[4])
{
    for (int i = 0; i < 4; ++i) {
        const int x = kLeft + i * kBytePitch;
        fields[i] = addEdit(g, prefix + QString::number(i + 1), x, y, kByteWidth);
        fields[i]->setAlignment(Qt::AlignCenter);
        fields[i]->installEventFilter(this);
        addressBytes_.append(fields[i]);
        if (i < 3) {
            QLabel* dot = addLabel(g, QString(), x + kByteWidth, y, kBytePitch - kByteWidth, kEditHeight);
            dot->setText(QStringLiteral("."));
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        }
    }
}

void TFParGen::FormCreate()
{
    setObjectName(QStringLiteral("FParGen"));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Titles sit on the frame line, so a collapsed group keeps a visible strip below its title.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 4px; margin-top: 8px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 3px; }"));

    L_SW_Code = new QLabel(this);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    L_SW_Code->setGeometry(kGroupLeft, 4, kGroupWidth, 36);
    QFont big = L_SW_Code->font();
    big.setPointSize(20);
    big.setBold(true);
    L_SW_Code->setFont(big);
    L_SW_Code->setStyleSheet(QStringLiteral("color: #808080;"));
    L_SW_Desc = new QLabel(this);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    L_SW_Desc->setGeometry(kGroupLeft, 42, kGroupWidth, 20);

    // BACnet Type
    Group& t = addGroup(QStringLiteral("GB_BACnet_Type"));
    L_BACnet_Type_Type = addLabel(t, QStringLiteral("L_BACnet_Type_Type"), kLeft, 20, 120, kEditHeight);
    CB_BACnet_Type = addList(t, QStringLiteral("CB_BACnet_Type"), kFieldLeft, 20, kFieldWidth,
        {QStringLiteral("BACnet/IP"), QStringLiteral("BACnet MS/TP")});
    connect(CB_BACnet_Type, &QComboBox::currentIndexChanged, this, &TFParGen::BACnetTypeChange);

    // BACnet / Ethernet Update: the address settings
    Group& b = addGroup(QStringLiteral("GB_BACnet"));
    L_BACnet_IP = addLabel(b, QStringLiteral("L_BACnet_IP"), kLeft, 22, kFullWidth, kLabelHeight);
    addByteRow(b, QStringLiteral("E_BACnetIP_IP"), 40, E_IP);
    L_BACnet_SM = addLabel(b, QStringLiteral("L_BACnet_SM"), kLeft, 72, kFullWidth, kLabelHeight);
    addByteRow(b, QStringLiteral("E_BACnetIP_SM"), 90, E_SM);
    CB_BACnetIP_EN_GAT = addCheck(b, QStringLiteral("CB_BACnetIP_EN_GAT"), kLeft, 127, kFullWidth, 20);
    addByteRow(b, QStringLiteral("E_BACnetIP_GAT"), 152, E_GAT);
    L_BACnet_Port = addLabel(b, QStringLiteral("L_BACnet_Port"), kLeft, 190, 130, kEditHeight);
    E_BACnetIP_Port = addEdit(b, QStringLiteral("E_BACnetIP_Port"), kFieldLeft, 190, kFieldWidth);
    L_BACnet_Dev_Name = addLabel(b, QStringLiteral("L_BACnet_Dev_Name"), kLeft, 222, kFullWidth, kLabelHeight);
    E_BACnet_Name_Station = addEdit(b, QStringLiteral("E_BACnet_Name_Station"), kLeft, 240, kFullWidth);
    E_BACnet_Name_Station->setMaxLength(15);
    L_BACnet_Dev_Ident = addLabel(b, QStringLiteral("L_BACnet_Dev_Ident"), kLeft, 274, 130, kEditHeight);
    E_BACnet_Dev_Ide = addEdit(b, QStringLiteral("E_BACnet_Dev_Ide"), kFieldLeft, 274, kFieldWidth);
    b.bacnetIpOnly = {
        L_BACnet_Port, E_BACnetIP_Port, L_BACnet_Dev_Name, E_BACnet_Name_Station, L_BACnet_Dev_Ident, E_BACnet_Dev_Ide};

    // BACnet MS/TP
    Group& s = addGroup(QStringLiteral("GB_BACnet_Serial"));
    L_BACnet_Serial_Baud = addLabel(s, QStringLiteral("L_BACnet_Serial_Baud"), kLeft, 24, 130, kEditHeight);
    CB_BACnet_Ser_Baud = addList(s, QStringLiteral("CB_BACnet_Ser_Baud"), kFieldLeft, 24, kFieldWidth,
        {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
            QStringLiteral("76800"), QStringLiteral("115200")});
    L_BACnet_Serial_Parity = addLabel(s, QStringLiteral("L_BACnet_Serial_Parity"), kLeft, 58, 130, kEditHeight);
    CB_BACnet_Ser_Parity = addList(s, QStringLiteral("CB_BACnet_Ser_Parity"), kFieldLeft, 58, kFieldWidth,
        {QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")});
    L_BACnet_Serial_Dev_Name
        = addLabel(s, QStringLiteral("L_BACnet_Serial_Dev_Name"), kLeft, 92, kFullWidth, kLabelHeight);
    E_BACnet_Ser_Name_Station = addEdit(s, QStringLiteral("E_BACnet_Ser_Name_Station"), kLeft, 109, kFullWidth);
    E_BACnet_Ser_Name_Station->setMaxLength(15);
    struct Row {
        QLabel*& label;
        const char* labelName;
        QLineEdit*& edit;
        const char* editName;
        int y;
    };
    const Row rows[] = {
        {L_BACnet_Serial_MAC_Add, "L_BACnet_Serial_MAC_Add", E_BACnet_Ser_ID, "E_BACnet_Ser_ID", 143},
        {L_BACnetSer_MaxMaster, "L_BACnetSer_MaxMaster", E_BACnet_Ser_MaxMaster, "E_BACnet_Ser_MaxMaster", 177},
        {L_BACnetSer_MaxInfoFrames, "L_BACnetSer_MaxInfoFrames", E_BACnet_Ser_MaxInfoFrames,
            "E_BACnet_Ser_MaxInfoFrames", 211},
        {L_BACnet_Ser_Dev_Ide, "L_BACnet_Ser_Dev_Ide", E_BACnet_Ser_Dev_Ide, "E_BACnet_Ser_Dev_Ide", 245},
        {L_BACnet_Ser_Network, "L_BACnet_Ser_Network", E_BACnet_Ser_Network, "E_BACnet_Ser_Network", 279},
    };
    for (const Row& r : rows) {
        r.label = addLabel(s, QLatin1String(r.labelName), kLeft, r.y, 130, kEditHeight);
        r.edit = addEdit(s, QLatin1String(r.editName), kFieldLeft, r.y, kFieldWidth);
    }

    // DALI
    Group& d = addGroup(QStringLiteral("GB_DALI"));
    L_DALI_Console_Port = addLabel(d, QStringLiteral("L_DALI_Console_Port"), kLeft, 24, 130, kEditHeight);
    E_DALI_Console_Port = addEdit(d, QStringLiteral("E_DALI_Console_Port"), kFieldLeft, 24, kFieldWidth);
    CB_DALI_En_DALI2 = addCheck(d, QStringLiteral("CB_DALI_En_DALI2"), kLeft, 58, kFullWidth, 17);
    CB_DALI_Disable_Scan = addCheck(d, QStringLiteral("CB_DALI_Disable_Scan"), kLeft, 92, kFullWidth, 17);

    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QPushButton* button : {Btn_OK, Btn_Cancel}) {
        // Enter in a field must not save behind the user's back.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    // Every group starts hidden and expanded; the layout shows those of the current type.
    for (Group* g : {&gType_, &gBACnet_, &gSerial_, &gDALI_}) {
        g->box->hide();
        g->expanded = true;
        g->collapse->show();
        g->expand->hide();
    }
    CB_BACnet_Type->setCurrentIndex(0);
    Move_GroupBoxs();
    Set_Lang();
    L_SW_Code->setText(kSoftwareCode);
    Is_Change = false;
}

void TFParGen::Set_Lang()
{
    const LanguageTable& l = ctx_.lang;
    setWindowTitle(l.text(400));
    L_SW_Desc->setText(l.text(401));
    Btn_OK->setText(l.text(402));
    Btn_OK->setToolTip(l.text(425));
    Btn_Cancel->setText(l.text(403));
    Btn_Cancel->setToolTip(l.text(426));
    for (Group* g : {&gType_, &gBACnet_, &gSerial_, &gDALI_}) {
        g->collapse->setToolTip(l.text(409));
        g->expand->setToolTip(l.text(410));
    }

    gType_.box->setTitle(l.text(588));
    L_BACnet_Type_Type->setText(l.text(589));

    L_BACnet_IP->setText(l.text(482));
    L_BACnet_SM->setText(l.text(483));
    CB_BACnetIP_EN_GAT->setText(l.text(484));
    CB_BACnetIP_EN_GAT->setToolTip(l.text(435));
    for (int i = 0; i < 4; ++i) {
        E_IP[i]->setToolTip(l.text(427 + i));
        E_SM[i]->setToolTip(l.text(431 + i));
        E_GAT[i]->setToolTip(l.text(436 + i));
    }
    L_BACnet_Port->setText(l.text(485));
    E_BACnetIP_Port->setToolTip(l.text(488));
    L_BACnet_Dev_Name->setText(l.text(486));
    E_BACnet_Name_Station->setToolTip(l.text(489));
    L_BACnet_Dev_Ident->setText(l.text(487));
    E_BACnet_Dev_Ide->setToolTip(l.text(490));

    gSerial_.box->setTitle(l.text(591));
    L_BACnet_Serial_Baud->setText(l.text(592));
    L_BACnet_Serial_Parity->setText(l.text(593));
    L_BACnet_Serial_Dev_Name->setText(l.text(594));
    L_BACnet_Serial_MAC_Add->setText(l.text(595));
    L_BACnetSer_MaxMaster->setText(l.text(596));
    L_BACnetSer_MaxInfoFrames->setText(l.text(597));
    L_BACnet_Ser_Dev_Ide->setText(l.text(598));
    L_BACnet_Ser_Network->setText(l.text(599));

    gDALI_.box->setTitle(l.text(463));
    L_DALI_Console_Port->setText(l.text(464));
    E_DALI_Console_Port->setToolTip(l.text(465));
    CB_DALI_En_DALI2->setText(l.text(1292));
    CB_DALI_En_DALI2->setToolTip(l.text(1293));
    CB_DALI_Disable_Scan->setText(l.text(1290));
    CB_DALI_Disable_Scan->setToolTip(l.text(1291));

    // The address group's title depends on the type.
    Move_GroupBoxs();
}

int TFParGen::placeGroup(Group& g, int top, int expandedHeight, bool bacnetIp)
{
    const int height = g.expanded ? expandedHeight : kCollapsedHeight;
    g.box->setGeometry(kGroupLeft, top, kGroupWidth, height);
    // A collapsed group hides all its controls, not only its first row, so that neither Tab nor
    // the '.' key can reach a field that lies out of sight.
    for (QWidget* w : g.controls)
        w->setVisible(g.expanded && (bacnetIp || !g.bacnetIpOnly.contains(w)));
    g.collapse->setVisible(g.expanded);
    g.expand->setVisible(!g.expanded);
    g.collapse->raise();
    g.expand->raise();
    g.box->show();
    return top + height;
}

void TFParGen::Move_GroupBoxs()
{
    // Any type but BACnet/IP, including no choice at all, lays out as MS/TP.
    const bool bacnetIp = CB_BACnet_Type->currentIndex() == 0;
    gBACnet_.box->setTitle(ctx_.lang.text(bacnetIp ? 481 : 590));

    int bottom = placeGroup(gType_, kFirstGroupTop, kTypeHeight, bacnetIp);
    if (bacnetIp) {
        gSerial_.box->hide();
    } else {
        bottom = placeGroup(gSerial_, bottom + kGroupGap, kSerialHeight, bacnetIp);
    }
    bottom = placeGroup(gBACnet_, bottom + kGroupGap, bacnetIp ? kBACnetIpHeight : kBACnetMstpHeight, bacnetIp);
    bottom = placeGroup(gDALI_, bottom + kGroupGap, kDALIHeight, bacnetIp);

    Btn_OK->setGeometry(71, bottom + 13, 112, 28);
    Btn_Cancel->setGeometry(192, bottom + 13, 112, 28);
    const QSize client(kClientWidth, bottom + 54);
    if (minimumSize() != client || maximumSize() != client)
        setFixedSize(client);
}

bool TFParGen::isGroupExpanded(const QGroupBox* box) const
{
    for (const Group* g : {&gType_, &gBACnet_, &gSerial_, &gDALI_}) {
        if (g->box == box)
            return g->expanded;
    }
    return false;
}

TFParGen::Group* TFParGen::groupOfButton(QObject* button)
{
    for (Group* g : {&gType_, &gBACnet_, &gSerial_, &gDALI_}) {
        if (g->collapse == button || g->expand == button)
            return g;
    }
    return nullptr;
}

void TFParGen::Btn_GB_Collapse()
{
    Group* g = groupOfButton(sender());
    if (!g)
        return;
    g->expanded = false;
    Move_GroupBoxs();
    g->expand->setFocus();
}

void TFParGen::Btn_GB_Expande()
{
    Group* g = groupOfButton(sender());
    if (!g)
        return;
    g->expanded = true;
    Move_GroupBoxs();
    g->collapse->setFocus();
}

void TFParGen::Put_Data(const ParGenData& d)
{
    const QString* ip[4] = {&d.BACnet_IP1, &d.BACnet_IP2, &d.BACnet_IP3, &d.BACnet_IP4};
    const QString* sm[4] = {&d.BACnet_SM1, &d.BACnet_SM2, &d.BACnet_SM3, &d.BACnet_SM4};
    const QString* gat[4] = {&d.BACnet_GAT1, &d.BACnet_GAT2, &d.BACnet_GAT3, &d.BACnet_GAT4};
    for (int i = 0; i < 4; ++i) {
        E_IP[i]->setText(*ip[i]);
        E_SM[i]->setText(*sm[i]);
        E_GAT[i]->setText(*gat[i]);
    }
    CB_BACnetIP_EN_GAT->setChecked(d.BACnet_EN_GAT);
    E_BACnetIP_Port->setText(d.BACnet_PORT);
    E_BACnet_Name_Station->setText(d.BACnet_NAME_STA);
    E_BACnet_Dev_Ide->setText(d.BACnet_DEV_IDE);
    CB_BACnet_Type->setCurrentIndex(d.BACnet_Type);
    CB_BACnet_Ser_Baud->setCurrentIndex(d.BACnet_Ser_Baudrate);
    CB_BACnet_Ser_Parity->setCurrentIndex(d.BACnet_Ser_Parity);
    E_BACnet_Ser_ID->setText(d.BACnet_Ser_ID);
    E_BACnet_Ser_Name_Station->setText(d.BACnet_Ser_NAME_STA);
    E_BACnet_Ser_MaxMaster->setText(d.BACnet_Ser_Max_Master);
    E_BACnet_Ser_MaxInfoFrames->setText(d.BACnet_Ser_Max_Info_Frames);
    E_BACnet_Ser_Dev_Ide->setText(d.BACnet_Ser_DEV_IDE);
    E_BACnet_Ser_Network->setText(d.BACnet_Ser_Network);
    E_DALI_Console_Port->setText(d.DALI_CONSOLE_PORT);
    CB_DALI_Disable_Scan->setChecked(d.DALI_DISABLE_SCAN);
    CB_DALI_En_DALI2->setChecked(d.DALI_ENABLE_DALI_2);
}

ParGenData TFParGen::Get_Data() const
{
    ParGenData d;
    d.BACnet_IP1 = E_IP[0]->text();
    d.BACnet_IP2 = E_IP[1]->text();
    d.BACnet_IP3 = E_IP[2]->text();
    d.BACnet_IP4 = E_IP[3]->text();
    d.BACnet_SM1 = E_SM[0]->text();
    d.BACnet_SM2 = E_SM[1]->text();
    d.BACnet_SM3 = E_SM[2]->text();
    d.BACnet_SM4 = E_SM[3]->text();
    d.BACnet_GAT1 = E_GAT[0]->text();
    d.BACnet_GAT2 = E_GAT[1]->text();
    d.BACnet_GAT3 = E_GAT[2]->text();
    d.BACnet_GAT4 = E_GAT[3]->text();
    d.BACnet_EN_GAT = CB_BACnetIP_EN_GAT->isChecked();
    d.BACnet_PORT = E_BACnetIP_Port->text();
    d.BACnet_NAME_STA = E_BACnet_Name_Station->text();
    d.BACnet_DEV_IDE = E_BACnet_Dev_Ide->text();
    d.BACnet_Type = CB_BACnet_Type->currentIndex();
    d.BACnet_Ser_Baudrate = CB_BACnet_Ser_Baud->currentIndex();
    d.BACnet_Ser_Parity = CB_BACnet_Ser_Parity->currentIndex();
    d.BACnet_Ser_ID = E_BACnet_Ser_ID->text();
    d.BACnet_Ser_NAME_STA = E_BACnet_Ser_Name_Station->text();
    d.BACnet_Ser_Max_Master = E_BACnet_Ser_MaxMaster->text();
    d.BACnet_Ser_Max_Info_Frames = E_BACnet_Ser_MaxInfoFrames->text();
    d.BACnet_Ser_DEV_IDE = E_BACnet_Ser_Dev_Ide->text();
    d.BACnet_Ser_Network = E_BACnet_Ser_Network->text();
    d.DALI_CONSOLE_PORT = E_DALI_Console_Port->text();
    d.DALI_DISABLE_SCAN = CB_DALI_Disable_Scan->isChecked();
    d.DALI_ENABLE_DALI_2 = CB_DALI_En_DALI2->isChecked();
    return d;
}

void TFParGen::FormShow()
{
    const QString path = ctx_.folders.parGenFile;
    const ParGenFileRead read = ReadParGenFile(path);
    Put_Data(read.data);
    Is_Change = false;
    Move_GroupBoxs();
    if (read.failed()) {
        // Shown once the window is on the screen, so that the box stands over it.
        const QString message = read.error;
        QPointer<TFParGen> self(this);
        QTimer::singleShot(0, this, [self, message] {
            if (self && self->isVisible())
                self->ctx_.messages->error(message);
        });
    }
}

void TFParGen::FormActivate()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const int screenTop = s->geometry().top();
    if (frameGeometry().top() < screenTop)
        move(x(), y() + (screenTop - frameGeometry().top()));
}

void TFParGen::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        FormShow();
        // Centred on the screen at each opening (the size depends on the type and the groups).
        if (const QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = s->availableGeometry();
            const QSize frame = frameGeometry().size();
            move(area.center().x() - frame.width() / 2, area.center().y() - frame.height() / 2);
        }
    }
    QDialog::showEvent(event);
}

bool TFParGen::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

void TFParGen::closeEvent(QCloseEvent* event)
{
    // The close box leaves without a question and without saving.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

void TFParGen::reject()
{
    Btn_CancelClick();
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
    Is_Change = true;
}

void TFParGen::On_Click()
{
    Is_Change = true;
}

void TFParGen::BACnetTypeChange()
{
    Move_GroupBoxs();
}

void TFParGen::Btn_OKClick()
{
    const ParGenData data = Get_Data();
    if (const CheckResult failure = checkParGen(data, ctx_.lang)) {
        ctx_.messages->error(failure->message);
        return;
    }
    const QString path = ctx_.folders.parGenFile;
    const SaveResult saved = WriteParGenFile(path, data);
    if (!saved.ok) {
        ctx_.messages->error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), saved.error));
        return;
    }
    QDialog::accept();
}

void TFParGen::Btn_CancelClick()
{
    if (Is_Change && !ctx_.messages->question(ctx_.lang.text(424)))
        return;
    QDialog::reject();
}

} // namespace tarvex
