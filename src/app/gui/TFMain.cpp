#include "app/gui/TFMain.h"

#include "app/Configurations.h"
#include "app/ProgramState.h"
#include "app/gui/TFNewConfiguration.h"
#include "app/gui/TFOpenConfiguration.h"
#include "common/constants.h"
#include "common/gui/LinkLabel.h"
#include "common/gui/WindowHeader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace tarvex {

namespace {

constexpr int kClientWidth = 694;
constexpr int kClientHeight = 440;
constexpr int kHeaderBand = 64; // white band behind the header, above the configuration box
constexpr int kFirstCheckMs = 60 * 1000;
constexpr int kLaterChecksMs = 7200000; // two hours

// The update link stands between the header code and the picture buttons, on one line.
constexpr int kUpdateLinkWidth = 516 - 208 - 6;

constexpr int kStepTops[] = {128, 172, 216, 260, 304, 348, 392, 436};

// The picture buttons' pictures, drawn at twice the shown size.
constexpr int kPicture = 72;

QPixmap blankPicture()
{
    QPixmap pixmap(kPicture, kPicture);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon infoIcon()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x6f, 0xb5));
    p.drawEllipse(QRectF(4, 4, 64, 64));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(30.5, 15, 11, 11));
    p.drawRoundedRect(QRectF(31, 31, 10, 26), 3, 3);
    return QIcon(pixmap);
}

QIcon optionsIcon()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(36, 36);
    QPainterPath gear;
    gear.addEllipse(QPointF(0, 0), 23, 23);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-6, -33, 12, 16), 2, 2);
        gear = gear.united(QTransform().rotate(45.0 * i).map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), 10, 10);
    gear = gear.subtracted(hole);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x56, 0x65, 0x73));
    p.drawPath(gear);
    return QIcon(pixmap);
}

QIcon closeIcon()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x39, 0x2b));
    p.drawEllipse(QRectF(4, 4, 64, 64));
    // The power symbol: an open ring with a bar through its gap.
    QPen pen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(19, 21, 34, 34), 60 * 16, -300 * 16);
    p.drawLine(QPointF(36, 15), QPointF(36, 36));
    return QIcon(pixmap);
}

// The application's label font, made smaller until text fits on one line of width.
void fitOnOneLine(QLabel* label, const QString& text, int width)
{
    QFont f = QApplication::font(label);
    f.setUnderline(label->font().underline());
    f.setBold(label->font().bold());
    while (QFontMetrics(f).horizontalAdvance(text) > width && f.pointSizeF() > 6.5)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    label->setFont(f);
    label->setText(text);
}

// The server address as people read it: the host, or the whole address when it has none.
QString serverAddressText()
{
    const QUrl url(serverUrl());
    return url.host().isEmpty() ? serverUrl() : url.host();
}

} // namespace

TFMain::TFMain(ProgramContext& ctx, const ProgramLocation& location, QWidget* parent)
    : QWidget(parent)
    , ctx_(ctx)
{
    setObjectName(QStringLiteral("TFMain"));
    FormCreate(location);
}

TFMain::~TFMain() = default;

void TFMain::FormCreate(const ProgramLocation& location)
{
    layoutWindow();
    const QString startProblem = startProgramState(ctx_, location);
    if (!startProblem.isEmpty())
        ctx_.messages->error(startProblem);
    applyTimerRule();
    setWindowTitle(kWindowTitle);
    codeLabel_->setText(kSoftwareCode);
    descriptionLabel_->setText(kSoftwareDescription);
    Set_Lang();
}

void TFMain::layoutWindow()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);

    codeLabel_ = addLabel("L_SoftwareCode", 16, 8, 180, 32);
    styleHeaderCode(codeLabel_);
    descriptionLabel_ = addLabel("L_SoftwareDescription", 16, 42, 480, 18);
    styleHeaderDescription(descriptionLabel_);

    LL_Update = new LinkLabel(this);
    LL_Update->setObjectName(QStringLiteral("LL_Update"));
    LL_Update->setGeometry(208, 19, kUpdateLinkWidth, 18);
    LL_Update->hide();
    connect(LL_Update, &LinkLabel::clicked, this, &TFMain::LL_UpdateLinkClick);

    Btn_Info = addPictureButton("Btn_Info", 516, infoIcon());
    Btn_Opz = addPictureButton("Btn_Opz", 574, optionsIcon());
    Btn_Close = addPictureButton("Btn_Close", 632, closeIcon());

    L_Begin = addLabel("L_Begin", 16, 84, 60, 18);

    configurationBox_ = new QFrame(this);
    configurationBox_->setObjectName(QStringLiteral("Box_Configuration"));
    configurationBox_->setFrameStyle(QFrame::Box | QFrame::Plain);
    configurationBox_->setGeometry(80, 70, 348, 36);
    QPalette boxPalette = configurationBox_->palette();
    boxPalette.setColor(QPalette::WindowText, boxPalette.color(QPalette::Mid));
    configurationBox_->setPalette(boxPalette);
    configurationLine1_ = addLabel("L_Configuration_1", 87, 75, 334, 14);
    configurationLine2_ = addLabel("L_Configuration_2", 87, 88, 334, 15);
    QFont nameFont = configurationLine2_->font();
    nameFont.setBold(true);
    configurationLine2_->setFont(nameFont);
    for (QLabel* line : {configurationLine1_, configurationLine2_}) {
        QFont f = line->font();
        f.setPixelSize(12);
        line->setFont(f);
    }

    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "L_Step_" + QByteArray::number(i + 1);
        L_Step[i] = addLabel(name.constData(), 16, kStepTops[i], 60, 18);
        QFont f = L_Step[i]->font();
        f.setBold(true);
        L_Step[i]->setFont(f);
        L_Step[i]->setVisible(i < 5);
    }

    Btn_New = addStepButton("Btn_New", 80, 112);
    Btn_Open = addStepButton("Btn_Open", 258, 112);
    Btn_Prm_Gen = addStepButton("Btn_Prm_Gen", 80, 156);
    Btn_DALI_Access = addStepButton("Btn_DALI_Access", 80, 200);
    Btn_Set_BACnet_Access = addStepButton("Btn_Set_BACnet_Access", 80, 244);
    Btn_Set_BACnet_Access->setText(QStringLiteral("Set BACnet Access"));
    Btn_CreateBin = addStepButton("Btn_CreateBin", 80, 288);

    homeLink_ = new LinkLabel(this);
    homeLink_->setObjectName(QStringLiteral("LL_Home_Page"));
    QFont linkFont = homeLink_->font();
    linkFont.setPointSizeF(linkFont.pointSizeF() * 0.85);
    homeLink_->setFont(linkFont);
    connect(homeLink_, &LinkLabel::clicked, this, [] { QDesktopServices::openUrl(QUrl(homePageUrl())); });
    placeHomeLink();

    separator_ = new QFrame(this);
    separator_->setObjectName(QStringLiteral("Separator"));
    separator_->setFrameStyle(QFrame::HLine | QFrame::Plain);
    separator_->setGeometry(10, 339, 674, 1);
    QPalette linePalette = separator_->palette();
    linePalette.setColor(QPalette::WindowText, linePalette.color(QPalette::Mid));
    separator_->setPalette(linePalette);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer_Update"));
    timer_->setInterval(kFirstCheckMs);
    connect(timer_, &QTimer::timeout, this, &TFMain::Timer_UpdateTimer);
}

QLabel* TFMain::addLabel(const char* name, int left, int top, int width, int height)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(left, top, width, height);
    return label;
}

QPushButton* TFMain::addStepButton(const char* name, int left, int top)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, 170, 36);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, button] { Btn_Click(button); });
    return button;
}

QToolButton* TFMain::addPictureButton(const char* name, int left, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 8, 50, 50);
    button->setIcon(icon);
    button->setIconSize(QSize(36, 36));
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this, button] { Btn_Click(button); });
    return button;
}

void TFMain::placeHomeLink()
{
    // Level with "Step 5"; a long address grows to the left so that it stays inside the window.
    homeLink_->setText(serverAddressText());
    const int width = homeLink_->sizeHint().width();
    const int right = kClientWidth - 4;
    homeLink_->setGeometry(std::max(4, std::min(565, right - width)), 304, std::min(width, right - 4), 18);
}

void TFMain::setConfigurationWindows(TFNewConfiguration* newConfiguration, TFOpenConfiguration* openConfiguration)
{
    newConfiguration_ = newConfiguration;
    openConfiguration_ = openConfiguration;
}

void TFMain::registerLanguageClient(std::function<void()> setLang)
{
    languageClients_.push_back(std::move(setLang));
}

void TFMain::Change_Language()
{
    Set_Lang();
    for (const auto& client : languageClients_)
        client();
}

void TFMain::Set_Lang()
{
    const LanguageTable& t = ctx_.lang;
    L_Begin->setText(t.text(0));
    for (int i = 0; i < 8; ++i)
        L_Step[i]->setText(t.text(1 + i));
    showConfigurationLabels();
    Btn_Info->setToolTip(t.text(12));
    Btn_Opz->setToolTip(t.text(13));
    Btn_Close->setToolTip(t.text(14));
    Btn_New->setText(t.text(15));
    Btn_New->setToolTip(t.text(22));
    Btn_Open->setText(t.text(16));
    Btn_Open->setToolTip(t.text(23));
    Btn_CreateBin->setText(t.text(17));
    Btn_CreateBin->setToolTip(t.text(26));
    fitOnOneLine(LL_Update, t.text(19), kUpdateLinkWidth);
    Btn_Prm_Gen->setText(t.text(20));
    Btn_Prm_Gen->setToolTip(t.text(24));
    Btn_DALI_Access->setText(t.text(21));
    Btn_DALI_Access->setToolTip(t.text(25));
}

void TFMain::showConfigurationLabels()
{
    const bool open = ctx_.folders.isConfigurationOpen();
    const QString line1 = ctx_.text(open ? 11 : 9);
    const QString line2 = open ? ctx_.folders.activeConfigName : ctx_.text(10);
    // A text too long for the box ends in "..."; its tool tip shows it whole.
    for (auto [label, text] : {std::pair{configurationLine1_, line1}, std::pair{configurationLine2_, line2}}) {
        const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
        label->setText(shown);
        label->setToolTip(shown == text ? QString() : text);
    }
}

bool TFMain::Save_Setting()
{
    const SaveResult saved = saveProgramSettings(ctx_);
    if (!saved.ok)
        ctx_.messages->error(
            QDir::toNativeSeparators(ctx_.folders.settingsFile()) + QStringLiteral("\n") + saved.error);
    return saved.ok;
}

void TFMain::optionsAccepted()
{
    Save_Setting();
    applyTimerRule();
}

void TFMain::applyTimerRule()
{
    if (!versionCheckWanted(ctx_.settings))
        timer_->stop();
    else if (!timer_->isActive())
        timer_->start();
}

bool TFMain::requireConfiguration()
{
    if (ctx_.folders.isConfigurationOpen())
        return true;
    ctx_.messages->error(ctx_.text(18));
    return false;
}

void TFMain::Btn_Click(QAbstractButton* button)
{
    const auto run = [](const std::function<void()>& hook) {
        if (hook)
            hook();
    };
    if (button == Btn_New) {
        Create_New_Project();
    } else if (button == Btn_Open) {
        Open_Project();
    } else if (button == Btn_Close) {
        close();
    } else if (button == Btn_Info) {
        run(onInfo);
    } else if (button == Btn_Opz) {
        run(onOptions);
    } else if (requireConfiguration()) {
        if (button == Btn_Prm_Gen)
            run(onSetCommunication);
        else if (button == Btn_DALI_Access)
            run(onDaliAccess);
        else if (button == Btn_Set_BACnet_Access)
            run(onSetBACnetAccess);
        else if (button == Btn_CreateBin)
            run(onUpdateDevice);
    }
}

void TFMain::Create_New_Project()
{
    if (newConfiguration_ && newConfiguration_->exec() == QDialog::Accepted)
        showConfigurationLabels();
}

void TFMain::Open_Project()
{
    if (!openConfiguration_ || openConfiguration_->exec() != QDialog::Accepted)
        return;
    ctx_.folders.openConfiguration(openConfiguration_->Name_Conf());
    showConfigurationLabels();
}

void TFMain::Timer_UpdateTimer()
{
    timer_->stop();
    const bool newer = versionCheck && versionCheck();
    if (newer)
        fitOnOneLine(LL_Update, ctx_.text(19), kUpdateLinkWidth);
    LL_Update->setVisible(newer);
    timer_->setInterval(kLaterChecksMs);
    timer_->start();
}

void TFMain::LL_UpdateLinkClick()
{
    QDesktopServices::openUrl(QUrl(downloadPageUrl()));
}

void TFMain::closeEvent(QCloseEvent* event)
{
    // Closing always ends the program, so a failed write is reported but does not keep it open.
    Save_Setting();
    event->accept();
}

void TFMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), kHeaderBand), Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, kHeaderBand, width(), kHeaderBand);
}

} // namespace tarvex
