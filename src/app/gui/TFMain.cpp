#include "app/gui/TFMain.h"

#include "app/AppTexts.h"
#include "app/Configurations.h"
#include "app/ProgramState.h"
#include "app/gui/TFNewConfiguration.h"
#include "app/gui/TFOpenConfiguration.h"
#include "bacnet/BACnetTexts.h"
#include "common/constants.h"
#include "common/gui/DialogButton.h"
#include "common/gui/LinkLabel.h"
#include "common/gui/PlainText.h"
#include "common/gui/WindowHeader.h"
#include "report/ReportTexts.h"
#include "site/SiteTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <utility>

namespace tarvex {

namespace {

constexpr int kClientWidth = 694;
constexpr int kClientHeight = 440;
constexpr int kHeaderBand = 64; // the white header band above the configuration box; its line lies below
constexpr int kFirstCheckMs = 60 * 1000;
constexpr int kLaterChecksMs = 7200000; // two hours

// The update link stands between the header code and the picture buttons, on one line.
constexpr int kUpdateLinkWidth = 516 - 208 - 6;

// Each top lies 16 below that of the step button beside it (128 to 112, 172 to 156). Only the
// first five are shown; the eighth, at 436, would run past the window's height of 440.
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

// The origin moves to the picture's centre so that each tooth can be turned about it. A tooth
// reaches from 33 to 17 units out and so overlaps the disc of radius 23, which lets united() join
// them without a gap. The hole is cut last, after all eight teeth, 45 degrees apart, are on.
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
    // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The arc
    // starts at 60 degrees and runs 300 clockwise to 120, which leaves a gap of 60 degrees centred
    // on the top.
    p.drawArc(QRectF(19, 21, 34, 34), 60 * 16, -300 * 16);
    p.drawLine(QPointF(36, 15), QPointF(36, 36));
    return QIcon(pixmap);
}

// The application's label font, made smaller until text fits on one line of width.
void fitOnOneLine(QLabel* label, const QString& text, int width)
{
    // Starts from the application's font and not from the label's, which an earlier call may have
    // shrunk; a shorter text in another language thus gets its full size back. Only underline and
    // bold are carried over. The size falls by half a point at a time and stops once it is 6.5 or
    // less, even if the text is still too wide.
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

TFMain::~TFMain()
{
    // A QThread must not be destroyed while it runs, so the query is ended before the members go.
    stopVersionQuery();
}

void TFMain::stopVersionQuery()
{
    if (!versionQuery_)
        return;
    // checkForNewVersion stops within a moment of the request; another check ends when it
    // returns.
    versionQuery_->requestInterruption();
    // Blocks the calling thread until the check has returned, so a check that ignores the
    // interruption holds up the end of the program for as long as it takes.
    versionQuery_->wait();
    versionQuery_.reset();
}

void TFMain::FormCreate(const ProgramLocation& location)
{
    layoutWindow();
    showLabelsAsPlainText(this); // the open configuration's name is shown in them
    const QString startProblem = startProgramState(ctx_, location);
    if (!startProblem.isEmpty())
        ctx_.messages->error(startProblem);
    applyTimerRule();
    setWindowTitle(kWindowTitle);
    header_->setDescription(kSoftwareDescription);
    Set_Lang();
}

void TFMain::layoutWindow()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);

    // The band holds the update link and the picture buttons too, which stand over it.
    header_ = new WindowHeader(
        this, QRect(0, 0, kClientWidth, kHeaderBand + 1), QRect(16, 8, 180, 32), QRect(16, 42, 480, 18));

    updateLink_ = new LinkLabel(this);
    updateLink_->setObjectName(QStringLiteral("LL_Update"));
    updateLink_->setGeometry(208, 19, kUpdateLinkWidth, 18);
    updateLink_->hide();
    connect(updateLink_, &LinkLabel::clicked, this, &TFMain::LL_UpdateLinkClick);

    infoButton_ = addPictureButton("Btn_Info", 516, infoIcon());
    optionsButton_ = addPictureButton("Btn_Opz", 574, optionsIcon());
    closeButton_ = addPictureButton("Btn_Close", 632, closeIcon());

    beginLabel_ = addLabel("L_Begin", 16, 84, 60, 18);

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
        stepLabels_[i] = addLabel(name.constData(), 16, kStepTops[i], 60, 18);
        QFont f = stepLabels_[i]->font();
        f.setBold(true);
        stepLabels_[i]->setFont(f);
        stepLabels_[i]->setVisible(i < 5);
    }

    newButton_ = addStepButton("Btn_New", 80, 112);
    openButton_ = addStepButton("Btn_Open", 258, 112);
    setCommunicationButton_ = addStepButton("Btn_Prm_Gen", 80, 156);
    daliAccessButton_ = addStepButton("Btn_DALI_Access", 80, 200);
    setBACnetAccessButton_ = addStepButton("Btn_Set_BACnet_Access", 80, 244);
    updateDeviceButton_ = addStepButton("Btn_CreateBin", 80, 288);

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

    // Below the separator, apart from the five steps: the report of the open configuration.
    reportButton_ = addStepButton("Btn_Report", 80, 360);
    // Every configuration at once, whether one is open or not.
    siteButton_ = addStepButton("Btn_Site", 258, 360);
    // Below them while a report is made: its pages drawn, and Cancel.
    reportProgress_ = new QProgressBar(this);
    reportProgress_->setObjectName(QStringLiteral("PB_Report"));
    reportProgress_->setGeometry(80, 404, 420, 22);
    reportProgress_->setTextVisible(true);
    reportCancelButton_ = makeButton(this, QStringLiteral("Btn_Report_Cancel"));
    reportCancelButton_->setGeometry(508, 401, 100, 28);
    reportFlow_ = new ReportFlow(ctx_, this, reportButton_, reportProgress_, reportCancelButton_);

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
    QPushButton* button = makeButton(this, QString::fromLatin1(name));
    button->setGeometry(left, top, 170, 36);
    // The button itself is passed on, and Btn_Click() tells which one it is by comparing it with
    // the members. Those are assigned when this method returns, before a user's click can arrive.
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
    // With right at 690, a link 100 wide stays at 565, one 200 wide moves left to 490, and one 700
    // wide starts at 4 and is cut to 686.
    const int width = homeLink_->sizeHint().width();
    const int right = kClientWidth - 4;
    homeLink_->setGeometry(std::max(4, std::min(565, right - width)), 304, std::min(width, right - 4), 18);
}

void TFMain::setConfigurationWindows(TFNewConfiguration* newConfiguration, TFOpenConfiguration* openConfiguration)
{
    // As long as a pointer is null, its button does nothing; see Create_New_Project() and
    // Open_Project().
    newConfiguration_ = newConfiguration;
    openConfiguration_ = openConfiguration;
}

void TFMain::setReportFileChooser(FileChooser chooser)
{
    reportFlow_->setFileChooser(std::move(chooser));
}

void TFMain::setVersionCheck(std::function<bool()> versionCheck)
{
    // The function runs on the query's thread, so it must not touch widgets. Each query takes its
    // own copy, so a change here affects only later ones. An empty function counts as no newer
    // version.
    versionCheck_ = std::move(versionCheck);
}

void TFMain::Change_Language()
{
    // ctx_.lang must already hold the new language, as Set_Lang() only reads it. This window
    // changes first, then the others in the order in which they were connected.
    Set_Lang();
    emit languageChanged();
}

void TFMain::Set_Lang()
{
    using namespace MainText;
    const LanguageTable& t = ctx_.lang;
    beginLabel_->setText(t.text(Begin));
    for (int i = 0; i < 8; ++i)
        stepLabels_[i]->setText(t.text(Step1 + i));
    showConfigurationLabels();
    infoButton_->setToolTip(t.text(InfoHint));
    optionsButton_->setToolTip(t.text(OptionsHint));
    closeButton_->setToolTip(t.text(CloseHint));
    newButton_->setText(t.text(NewConfiguration));
    newButton_->setToolTip(t.text(NewConfigurationHint));
    openButton_->setText(t.text(OpenConfiguration));
    openButton_->setToolTip(t.text(OpenConfigurationHint));
    updateDeviceButton_->setText(t.text(UpdateDevice));
    updateDeviceButton_->setToolTip(t.text(UpdateDeviceHint));
    fitOnOneLine(updateLink_, t.text(NewVersion), kUpdateLinkWidth);
    setCommunicationButton_->setText(t.text(SetCommunication));
    setCommunicationButton_->setToolTip(t.text(SetCommunicationHint));
    daliAccessButton_->setText(t.text(DaliAccess));
    daliAccessButton_->setToolTip(t.text(DaliAccessHint));
    // The button bears the title of the window it opens; it has no hint.
    setBACnetAccessButton_->setText(t.text(BACnetAccessText::Title));
    reportButton_->setText(t.text(Report));
    reportButton_->setToolTip(t.text(ReportHint));
    reportCancelButton_->setText(t.text(ReportText::Cancel));
    siteButton_->setText(t.text(SiteText::Button));
    siteButton_->setToolTip(t.text(SiteText::ButtonHint));
}

void TFMain::showConfigurationLabels()
{
    const bool open = ctx_.folders.isConfigurationOpen();
    const QString line1 = ctx_.text(open ? MainText::OpenedConfiguration : MainText::NoConfiguration);
    const QString line2 = open ? ctx_.folders.activeConfigName : ctx_.text(MainText::UseStep1);
    // A text too long for the box ends in "..."; its tool tip shows it whole.
    for (auto [label, text] : {std::pair{configurationLine1_, line1}, std::pair{configurationLine2_, line2}}) {
        const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
        label->setText(shown);
        label->setToolTip(shown == text ? QString() : plainToolTip(text));
    }
}

EditedFiles::Go TFMain::Save_Setting(bool closing)
{
    // Tarvex.xml changed by another program (another Tarvex) is overwritten only when the user
    // says so; one the start could not read is kept beside it first.
    const EditedFiles::Go go = ctx_.settingsFile.beforeSave(*ctx_.messages, ctx_.lang, closing);
    if (go != EditedFiles::Go::Save)
        return go;
    const SaveResult saved = saveProgramSettings(ctx_);
    if (!saved.ok) {
        ctx_.messages->error(
            QDir::toNativeSeparators(ctx_.folders.settingsFile()) + QStringLiteral("\n") + saved.error);
        return go;
    }
    ctx_.settingsFile.afterSave(*ctx_.messages, ctx_.lang);
    return go;
}

void TFMain::optionsAccepted()
{
    // The result is not needed: the timer follows the settings in memory, whether or not they
    // reached the file.
    Save_Setting();
    applyTimerRule();
}

// A timer that is already running is left alone, because start() would begin its interval anew:
// options accepted 50 seconds after the start would otherwise put off the first check by another
// minute. Callers that want a fresh interval stop the timer first.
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
    ctx_.messages->error(ctx_.text(MainText::ProjectNotValid));
    return false;
}

void TFMain::Btn_Click(QAbstractButton* button)
{
    if (button == newButton_) {
        Create_New_Project();
    } else if (button == openButton_) {
        Open_Project();
    } else if (button == closeButton_) {
        close();
    } else if (button == infoButton_) {
        emit infoRequested();
    } else if (button == optionsButton_) {
        emit optionsRequested();
    } else if (button == siteButton_) {
        emit siteRequested();
    } else if (requireConfiguration()) {
        if (button == setCommunicationButton_)
            emit setCommunicationRequested();
        else if (button == daliAccessButton_)
            emit daliAccessRequested();
        else if (button == setBACnetAccessButton_)
            emit setBACnetAccessRequested();
        else if (button == updateDeviceButton_)
            emit updateDeviceRequested();
        else if (button == reportButton_)
            Write_Report();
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
    // The window only supplies the chosen name; the configuration is opened here, before the
    // labels read it.
    ctx_.folders.openConfiguration(openConfiguration_->Name_Conf());
    showConfigurationLabels();
}

void TFMain::openConfigurationNamed(const QString& name)
{
    ctx_.folders.openConfiguration(name);
    showConfigurationLabels();
}

void TFMain::Write_Report()
{
    reportFlow_->start(ctx_.folders.activeConfigDir, ctx_.folders.activeConfigName);
}

void TFMain::setReportPageHook(std::function<void(int page)> hook)
{
    reportFlow_->setPageHook(std::move(hook));
}

void TFMain::Btn_Report_CancelClick()
{
    reportFlow_->cancel();
}

void TFMain::Timer_UpdateTimer()
{
    if (versionQuery_)
        return; // one query at a time; its answer restarts the timer
    // The timer repeats, so it is halted for as long as the query runs; versionCheckAnswered()
    // sets it going again.
    timer_->stop();
    if (!versionCheck_) {
        versionCheckAnswered(false);
        return;
    }
    // A waiting query on this thread would hold back every click and key until the server answers.
    auto newer = std::make_shared<std::atomic<bool>>(false);
    // The thread works on copies of the function and of the shared flag and uses nothing of this
    // window. The flag lives until both the thread's function and the connection below have let go
    // of it.
    versionQuery_.reset(QThread::create([check = versionCheck_, newer] { *newer = check(); }));
    versionQuery_->setObjectName(QStringLiteral("VersionQuery"));
    // finished comes from the query's thread; the answer is shown on this one.
    connect(versionQuery_.get(), &QThread::finished, this, [this, newer] {
        // stopVersionQuery() may have ended the query while this call was still waiting in the
        // event queue.
        if (!versionQuery_)
            return;
        versionQuery_->wait(); // finished is sent just before the thread ends
        versionQuery_.reset();
        // Read only after wait(), when the thread has certainly stored its answer, and after the
        // reset, so that the next tick finds no query in the way.
        versionCheckAnswered(*newer);
    });
    // Started after the connection is made, so that even a check that returns at once cannot
    // finish unnoticed.
    versionQuery_->start();
}

void TFMain::versionCheckAnswered(bool newer)
{
    if (newer)
        fitOnOneLine(updateLink_, ctx_.text(MainText::NewVersion), kUpdateLinkWidth);
    // A later answer without a newer version hides the link again.
    updateLink_->setVisible(newer);
    // Options accepted during the query may have restarted the timer, and applyTimerRule() leaves
    // a running one alone. Stopping it here makes the two hours count from this answer.
    timer_->stop();
    timer_->setInterval(kLaterChecksMs);
    // The options may have been switched off while the query ran.
    applyTimerRule();
}

void TFMain::LL_UpdateLinkClick()
{
    QDesktopServices::openUrl(QUrl(downloadPageUrl()));
}

void TFMain::closeEvent(QCloseEvent* event)
{
    // Stay open, asked over Tarvex.xml that another program changed, keeps the program open; Close
    // without saving leaves that file as it is. A write that fails, or an unreadable file that
    // cannot be kept, is reported but does not keep it open.
    if (Save_Setting(true) == EditedFiles::Go::Declined) {
        event->ignore();
        return;
    }
    // The program ends: a running query is of no more use, and nothing waits for it; a report
    // being made is dropped.
    if (versionQuery_)
        versionQuery_->requestInterruption();
    reportFlow_->cancel();
    event->accept();
}

} // namespace tarvex
