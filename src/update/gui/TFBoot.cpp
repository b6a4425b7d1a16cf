/*
 * Builds the window that asks for a device address and what to transfer, and carries one update
 * from the Execute click to the tool's result. Btn_UpdateClick is the main path: two questions
 * that may stop it, an echo to the address, the remembered choices and the job file, then the
 * external tool, whose ToolRun goes to showToolEnd. The echo client, its timing and the tool
 * starter are replaceable, and the constructor installs the defaults. While the echo runs,
 * checking_ turns away a second Execute and a close. The result area lies below the normal client
 * height, so showing or hiding it resizes the window.
 */
#include "update/gui/TFBoot.h"

#include "common/gui/DialogButton.h"
#include "common/ip.h"
#include "common/text.h"
#include "lang/LanguageTable.h"
#include "program/ProgramContext.h"
#include "update/EchoClient.h"
#include "update/UpdateJob.h"
#include "update/UpdateTexts.h"
#include "update/UpdateTool.h"

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace tarvex {

namespace {

constexpr int kClientWidth = 449;
constexpr int kHeaderHeight = 69;
constexpr int kConfigurationHeight = 32; // the configuration the images come from
constexpr int kAddressHeight = 49;
constexpr int kOptionsHeight = 72;
constexpr int kButtonsHeight = 40;
// The strips add up to 69 + 32 + 49 + 72 + 40 = 262, the height while no result is shown. The
// buttons are placed from this bottom edge, so a strip added above them must be counted here too
// or they would cover it.
constexpr int kClientHeight = kHeaderHeight + kConfigurationHeight + kAddressHeight + kOptionsHeight + kButtonsHeight;
// After a run, below the buttons: how the tool ended, and what it printed.
constexpr int kResultHeight = 40;
// Holds the label and the text box: the box starts 20 down and is 150 - 28 = 122 high, which
// leaves 8 free at the bottom.
constexpr int kOutputHeight = 150;
constexpr int kAddressTop = kHeaderHeight + kConfigurationHeight;

// Labels on the left, their controls from here on.
constexpr int kFieldLeft = 228;
constexpr int kIpWidth = 41;
// Four boxes and three dots take 4 * 41 + 3 * 10 = 194, so the row runs from 228 to 422 within the
// width of 449.
constexpr int kDotWidth = 10;

QFrame* makePanel(QWidget* parent, const char* name, int top, int height)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(0, top, kClientWidth, height);
    return panel;
}

// The line is two pixels high and is placed one above a strip's border: the header's covers rows
// 68 and 69, and the next panel starts at 70.
QFrame* makeLine(QWidget* parent, int top)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, top, kClientWidth, 2);
    return line;
}

// Qt keeps override cursors on a stack, so each set needs one restore. Tying the pair to a scope
// gives the cursor back on every way out of that scope.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// All controls are made first, then the defaults are installed, and Set_Lang comes last because it
// writes into nearly every control made here.
TFBoot::TFBoot(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFBoot"), parent)
    , ctx_(ctx)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    // Header: the software code in large grey type over the mode of the update. The panels are
    // parted by sunken lines, the header's own line too.
    createHeader(QRect(0, 0, kClientWidth, kHeaderHeight), QRect(16, 6, kClientWidth - 32, 34),
        QRect(16, 42, kClientWidth - 32, 20))
        ->setLineColour(QColor());
    makeLine(this, kHeaderHeight - 1);

    // The configuration whose images the update sends.
    configurationPanel_ = makePanel(this, "P_Configuration", kHeaderHeight + 1, kConfigurationHeight - 1);
    configurationLabel_ = new QLabel(configurationPanel_);
    configurationLabel_->setObjectName(QStringLiteral("L_Configuration"));
    configurationLabel_->setGeometry(16, 6, kFieldLeft - 24, 20);
    configurationName_ = new QLabel(configurationPanel_);
    configurationName_->setObjectName(QStringLiteral("L_Configuration_Name"));
    configurationName_->setGeometry(kFieldLeft, 6, kClientWidth - kFieldLeft - 16, 20);
    QFont bold = configurationName_->font();
    bold.setBold(true);
    configurationName_->setFont(bold);
    makeLine(this, kAddressTop - 1);

    // Address: four boxes separated by dots.
    addressPanel_ = makePanel(this, "P_Address", kAddressTop + 1, kAddressHeight - 1);
    addressLabel_ = new QLabel(addressPanel_);
    addressLabel_->setObjectName(QStringLiteral("L_IP_Address"));
    addressLabel_->setGeometry(16, 13, kFieldLeft - 24, 22);
    for (int i = 0; i < 4; ++i) {
        // Until FormShow finds a stored address that splits into four parts, the boxes together
        // read 0.0.0.0.
        auto* box = new QLineEdit(QStringLiteral("0"), addressPanel_);
        box->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
        box->setAlignment(Qt::AlignCenter);
        box->setGeometry(kFieldLeft + i * (kIpWidth + kDotWidth), 12, kIpWidth, 24);
        // The dialog sees a box's key presses before the box does, which is how eventFilter can
        // keep a "." from being typed.
        box->installEventFilter(this);
        ip_[size_t(i)] = box;
        if (i < 3) {
            auto* dot = new QLabel(QStringLiteral("."), addressPanel_);
            dot->setObjectName(QStringLiteral("L_Dot%1").arg(i + 1));
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            dot->setGeometry(kFieldLeft + i * (kIpWidth + kDotWidth) + kIpWidth, 12, kDotWidth, 20);
        }
    }

    // Options: what to transfer and whether to read it back.
    makeLine(this, kAddressTop + kAddressHeight - 1);
    optionsPanel_ = makePanel(this, "P_Options", kAddressTop + kAddressHeight + 1, kOptionsHeight - 1);
    optionsLabel_ = new QLabel(optionsPanel_);
    optionsLabel_->setObjectName(QStringLiteral("L_Update_Options"));
    optionsLabel_->setGeometry(16, 11, kFieldLeft - 24, 22);
    options_ = new QComboBox(optionsPanel_);
    options_->setObjectName(QStringLiteral("CB_Update_Options"));
    options_->setEditable(false);
    options_->setGeometry(kFieldLeft, 10, 4 * kIpWidth + 3 * kDotWidth + 10, 24);
    readBack_ = new QCheckBox(optionsPanel_);
    readBack_->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
    readBack_->setGeometry(kFieldLeft, 40, kClientWidth - kFieldLeft - 16, 22);

    // Buttons at the bottom.
    makeLine(this, kClientHeight - kButtonsHeight - 1);
    buttonsPanel_ = makePanel(this, "P_Buttons", kClientHeight - kButtonsHeight + 1, kButtonsHeight - 1);
    cancel_ = makeButton(buttonsPanel_, QStringLiteral("Btn_Cancel"));
    cancel_->setGeometry(16, 5, 100, 28);
    update_ = makeButton(buttonsPanel_, QStringLiteral("Btn_Update"));
    update_->setGeometry(kFieldLeft, 5, kClientWidth - kFieldLeft - 16, 28);
    connect(cancel_, &QPushButton::clicked, this, &TFBoot::Btn_CancelClick);
    connect(update_, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

    // Starts at 263, outside the normal client height of 262. showToolEnd has to enlarge the
    // window as well as show the panel.
    resultPanel_ = makePanel(this, "P_Update_Result", kClientHeight + 1, kResultHeight + kOutputHeight - 1);
    makeLine(resultPanel_, 0);
    result_ = new QLabel(resultPanel_);
    result_->setObjectName(QStringLiteral("L_Update_Result"));
    result_->setGeometry(16, 6, kClientWidth - 32, kResultHeight - 8);
    result_->setWordWrap(true);
    QFont strong = result_->font();
    strong.setBold(true);
    result_->setFont(strong);
    outputLabel_ = new QLabel(resultPanel_);
    outputLabel_->setObjectName(QStringLiteral("L_Update_Output"));
    outputLabel_->setGeometry(16, kResultHeight, kClientWidth - 32, 18);
    output_ = new QPlainTextEdit(resultPanel_);
    output_->setObjectName(QStringLiteral("M_Update_Output"));
    output_->setReadOnly(true);
    output_->setLineWrapMode(QPlainTextEdit::NoWrap);
    output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    output_->setGeometry(16, kResultHeight + 20, kClientWidth - 32, kOutputHeight - 28);
    resultPanel_->hide();

    // Each call puts its second widget right after its first, so the pairs must run from the first
    // box to Execute; another order would break the chain.
    setTabOrder(ip_[0], ip_[1]);
    setTabOrder(ip_[1], ip_[2]);
    setTabOrder(ip_[2], ip_[3]);
    setTabOrder(ip_[3], options_);
    setTabOrder(options_, readBack_);
    setTabOrder(readBack_, cancel_);
    setTabOrder(cancel_, update_);

    // Passing nothing selects the defaults, so echo_, timing_ and starter_ are usable from here
    // on.
    setEchoClient(nullptr);
    setCheckTiming(nullptr);
    setToolStarter(nullptr);
    Set_Lang();
}

// Defined here because std::unique_ptr needs the complete type where it deletes, and the includes
// above apply at this point.
TFBoot::~TFBoot() = default;

// The default client is made at the first nullptr and then kept, so switching to a replacement and
// back reuses it. A replacement is held as a plain pointer and must outlive its use here.
void TFBoot::setEchoClient(EchoClient* client)
{
    if (!client) {
        if (!ownEcho_)
            ownEcho_ = std::make_unique<IcmpEchoClient>();
        client = ownEcho_.get();
    }
    echo_ = client;
}

void TFBoot::setCheckTiming(CheckTiming* timing)
{
    if (!timing) {
        if (!ownTiming_)
            ownTiming_ = std::make_unique<SystemCheckTiming>();
        timing = ownTiming_.get();
    }
    timing_ = timing;
}

// The default leaves out limitMs, so the wait is kToolWaitLimitMs. showToolEnd names that same
// constant in its message, so the two must stay together.
void TFBoot::setToolStarter(ToolStarter starter)
{
    if (!starter)
        starter = [](const QString& program, const QString& parameter, bool hidden) {
            return runAndWait(program, parameter, hidden);
        };
    starter_ = std::move(starter);
}

void TFBoot::Set_Lang()
{
    using namespace UpdateText;
    setWindowTitle(ctx_.text(Title));
    header()->setDescription(ctx_.text(Description));
    addressLabel_->setText(ctx_.text(Address));
    // The four hints have consecutive text numbers, starting at AddressByteHint for the first box.
    for (int i = 0; i < 4; ++i)
        ip_[size_t(i)]->setToolTip(ctx_.text(AddressByteHint + i));
    optionsLabel_->setText(ctx_.text(Options));
    // The order of the entries is a contract: index 0 sends both, 1 the firmware, 2 the
    // configuration, and the checks before an update compare with these numbers. Refilling loses
    // the selection, so FormShow sets the remembered one after calling Set_Lang.
    options_->clear();
    options_->addItems({ctx_.text(FirmwareAndConfiguration), ctx_.text(Firmware), ctx_.text(Configuration)});
    options_->setCurrentIndex(0);
    options_->setToolTip(ctx_.text(OptionsHint));
    readBack_->setText(ctx_.text(ReadBack));
    readBack_->setToolTip(ctx_.text(ReadBackHint));
    cancel_->setText(ctx_.text(Cancel));
    cancel_->setToolTip(ctx_.text(CancelHint));
    // A language change during the check must keep the wording setChecking put on the button.
    update_->setText(ctx_.text(checking_ ? Checking : Execute));
    update_->setToolTip(ctx_.text(ExecuteHint));
    configurationLabel_->setText(ctx_.text(ConfigurationToSend));
    configurationLabel_->setToolTip(ctx_.text(ConfigurationToSendHint));
    showConfigurationName();
    outputLabel_->setText(ctx_.text(ToolOutput));
    if (resultShown_)
        showToolEnd(lastRun_);
}

void TFBoot::showToolEnd(const ToolRun& run)
{
    using namespace UpdateText;
    // Kept so that Set_Lang can build the message again in another language. In that case run is
    // lastRun_ itself, and the assignment copies it onto itself without changing it.
    lastRun_ = run;
    resultShown_ = true;
    // All three tests are needed: a tool still running has the default exitStatus 0 and would
    // otherwise pass for a success.
    const bool well = run.ended && !run.crashed && run.exitStatus == 0;
    // The cases are told apart in this order because exitStatus holds a signal number after a
    // crash and means nothing before the end. For a tool still running the message gets 150000 /
    // 1000 = 150.
    QString text;
    if (!run.ended)
        text = fillNumbers(ctx_.text(ToolStillRunning), {kToolWaitLimitMs / 1000});
    else if (run.crashed)
        text = fillNumbers(ctx_.text(ToolStoppedBySignal), {run.exitStatus});
    else if (run.exitStatus != 0)
        text = fillNumbers(ctx_.text(ToolEndedWithStatus), {run.exitStatus});
    else
        text = ctx_.text(ToolEndedWell);
    result_->setText(text);
    QPalette palette = result_->palette();
    palette.setColor(QPalette::WindowText, well ? QColor(0, 110, 0) : QColor(170, 0, 0));
    result_->setPalette(palette);
    // The tool's own words, as it wrote them (its locale's encoding, UTF-8 nearly always).
    const QString printed = QString::fromLocal8Bit(run.output);
    output_->setPlainText(printed);
    // Setting the text leaves the cursor at the start; moving it to the end scrolls to the last
    // lines the tool printed.
    output_->moveCursor(QTextCursor::End);
    const bool hasOutput = !printed.trimmed().isEmpty();
    // As many lines as the text takes in the language of the moment.
    const int resultHeight = std::max(kResultHeight, result_->heightForWidth(result_->width()) + 12);
    // The label stays 8 below the strip's height, as in the constructor. A text needing 60 gives a
    // strip of max(40, 72) = 72 and a label of 64, with the output label at 72 and the box at 92.
    result_->setFixedHeight(resultHeight - 8);
    outputLabel_->move(16, resultHeight);
    output_->move(16, resultHeight + 20);
    outputLabel_->setVisible(hasOutput);
    output_->setVisible(hasOutput);
    // With output and a one-line message this is 40 + 150 = 190, so the window becomes 452 high;
    // without output it is 40 and 302.
    const int height = resultHeight + (hasOutput ? kOutputHeight : 0);
    resultPanel_->setFixedHeight(height - 1);
    resultPanel_->show();
    setFixedSize(kClientWidth, kClientHeight + height);
    // The window has just grown, so its position is looked at after the new size is set.
    keepOnScreen();
}

// lastRun_ keeps its old content, but with resultShown_ cleared Set_Lang does not bring it back.
// FormShow therefore calls this before Set_Lang.
void TFBoot::hideToolEnd()
{
    resultShown_ = false;
    resultPanel_->hide();
    output_->clear();
    setFixedSize(kClientWidth, kClientHeight);
}

void TFBoot::setConfiguration(const QString& name, const QString& converterAddress)
{
    // The full name is kept as a property because the label's text may be shortened; the question
    // in sendsToTheConverter reads it from there.
    configurationName_->setProperty("name", name);
    converterAddress_ = converterAddress;
    showConfigurationName();
}

void TFBoot::showConfigurationName()
{
    const QString name = configurationName_->property("name").toString();
    // The name is cut in the middle to fit 449 - 228 - 16 = 205 pixels, so its start and end stay
    // readable; the tooltip carries it whole.
    configurationName_->setText(
        configurationName_->fontMetrics().elidedText(name, Qt::ElideMiddle, configurationName_->width()));
    configurationName_->setToolTip(name);
}

void TFBoot::FormShow()
{
    hideToolEnd();
    Set_Lang();
    header()->show();
    configurationPanel_->show();
    addressPanel_->show();
    optionsPanel_->show();
    buttonsPanel_->show();

    std::array<QString, 4> parts;
    const QString last = ctx_.settings.lastIPAddress;
    // An empty stored address, or one that does not split, leaves the boxes as they were.
    if (!last.isEmpty() && splitIPv4Address(last, parts)) {
        for (size_t i = 0; i < 4; ++i)
            ip_[i]->setText(parts[i]);
    }
    // Set_Lang has just selected entry 0, so the last choice is put back here, provided the list
    // still has that index.
    if (lastOptionIndex_ >= 0 && lastOptionIndex_ < options_->count())
        options_->setCurrentIndex(lastOptionIndex_);
    readBack_->setChecked(lastReadBack_);
    ip_[0]->setFocus(Qt::TabFocusReason);
}

QString TFBoot::deviceAddress() const
{
    QStringList parts;
    for (const QLineEdit* box : ip_)
        parts.append(box->text());
    return parts.join(QLatin1Char('.'));
}

QString TFBoot::targetAddress() const
{
    // The parts the window accepts, written plainly, so the echo and the tool reach the address
    // the boxes show; a text the window does not accept goes as typed and fails there.
    const QString typed = deviceAddress();
    return plainIPv4(typed).value_or(typed);
}

bool TFBoot::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit* box : ip_) {
            if (watched == box && KeyPress(box, static_cast<QKeyEvent*>(event)))
                return true;
        }
    }
    // Whatever KeyPress does not claim goes on to the box as usual.
    return QDialog::eventFilter(watched, event);
}

// Typing "." in the second box moves to the third. In the last box the loop finds no successor,
// yet the key still counts as handled, so no box ever receives a typed dot.
bool TFBoot::KeyPress(QLineEdit* box, QKeyEvent* event)
{
    if (event->text() != QLatin1String("."))
        return false;
    for (size_t i = 0; i + 1 < ip_.size(); ++i) {
        if (ip_[i] == box) {
            // Selected whole, so typing replaces the old part.
            ip_[i + 1]->setFocus(Qt::TabFocusReason);
            ip_[i + 1]->selectAll();
            break;
        }
    }
    return true;
}

void TFBoot::setChecking(bool checking)
{
    checking_ = checking;
    // The user sees that the device is being asked, for up to five seconds.
    update_->setText(ctx_.text(checking ? UpdateText::Checking : UpdateText::Execute));
    // Nothing the job is made of can change between the check and the job file.
    addressPanel_->setEnabled(!checking);
    // Disabling a panel takes the focus from a control inside it, which is why Btn_UpdateClick
    // remembers the focus around the check.
    optionsPanel_->setEnabled(!checking);
    buttonsPanel_->setEnabled(!checking);
}

// Leaves its outcome in pingResult_ and the system's words in echoError_; Btn_UpdateClick chooses
// its message from these two.
bool TFBoot::pingDevice()
{
    return tarvex::pingHost(*echo_, targetAddress(), pingResult_, *timing_, &echoError_);
}

SaveResult TFBoot::writeJobFile()
{
    const UpdateJob job
        = makeUpdateJob(ctx_.folders, targetAddress(), options_->currentIndex(), readBack_->isChecked(), bacnetType_);
    return tarvex::saveJobFile(ctx_.folders.jobFile(), job);
}

bool TFBoot::sendsToTheConverter()
{
    // Only an update that carries the configuration changes the converter it reaches.
    if (options_->currentIndex() == 1)
        return true;
    std::array<QString, 4> typed;
    std::array<QString, 4> configured;
    // If either address does not split into four parts there is nothing to compare, so no question
    // is asked and the echo decides about the typed address.
    if (!splitIPv4Address(deviceAddress(), typed) || !splitIPv4Address(converterAddress_, configured))
        return true;
    // The parts are compared as numbers with blanks trimmed, so 002 and 2 count as the same.
    bool same = true;
    for (size_t i = 0; i < 4; ++i)
        same = same && trimBlanks(typed[i]).toInt() == trimBlanks(configured[i]).toInt();
    if (same)
        return true;
    const QString name = configurationName_->property("name").toString();
    return ctx_.messages->question(fillTexts(
        ctx_.text(UpdateText::OtherAddressQuestion), {deviceAddress(), converterAddress_, name, deviceAddress()}));
}

bool TFBoot::firmwareIsThere()
{
    // The configuration alone needs no firmware file.
    if (options_->currentIndex() == 2)
        return true;
    // Built just to learn the firmware's path and never saved, so the fixed false for reading back
    // has no effect.
    const UpdateJob job = makeUpdateJob(ctx_.folders, targetAddress(), options_->currentIndex(), false, bacnetType_);
    if (QFileInfo(job.firmwareImage).isFile())
        return true;
    return ctx_.messages->question(ctx_.text(UpdateText::FirmwareMissing) + QLatin1Char('\n') + job.firmwareImage
        + QStringLiteral("\n\n") + ctx_.text(UpdateText::FirmwareMissingQuestion));
}

void TFBoot::Btn_UpdateClick()
{
    // The check lets events through; a second click meanwhile must not start a second check.
    if (checking_)
        return;
    // Both questions come before the echo, and a No to the first skips the second. The result of
    // an earlier run is still on show at this point.
    if (!sendsToTheConverter() || !firmwareIsThere())
        return;
    hideToolEnd();
    bool answered = false;
    {
        // The scope ends before any message box opens, so the user answers those with the normal
        // cursor.
        WaitCursor wait;
        // Events are handled during the check and the widget could be deleted meanwhile; QPointer
        // then turns null.
        QPointer<QWidget> focus = focusWidget();
        setChecking(true);
        answered = pingDevice();
        setChecking(false);
        // A disabled widget cannot take the focus, so this has to follow setChecking(false).
        if (focus)
            focus->setFocus();
    }
    if (!answered) {
        if (ctx_.messages) {
            // The system refusing the echo (no route to the network, no permission) says so;
            // only an address the echo cannot use asks to check it.
            if (!echoError_.isEmpty())
                ctx_.messages->error(ctx_.text(UpdateText::Unreachable) + echoError_);
            else if (pingResult_ == PingResult::NoAnswer)
                ctx_.messages->warning(ctx_.text(UpdateText::DeviceNotFound));
            else
                ctx_.messages->error(ctx_.text(UpdateText::CheckTheAddress));
        }
        return;
    }

    // Remembered once the device has answered, as typed rather than as targetAddress() writes it,
    // so the next opening shows the user's own text.
    ctx_.settings.lastIPAddress = deviceAddress();
    lastOptionIndex_ = options_->currentIndex();
    lastReadBack_ = readBack_->isChecked();

    const SaveResult saved = writeJobFile();
    if (!saved.ok) {
        // The tool would read an old job or none: do not start it.
        if (ctx_.messages)
            ctx_.messages->error(fillTexts(ctx_.text(UpdateText::JobFileNotWritten),
                {QDir::toNativeSeparators(ctx_.folders.jobFile()), saved.error}));
        return;
    }
    const QString tool = findUpdateTool(ctx_.folders.programDir, ctx_.folders.executableDir);
    ToolRun run;
    {
        WaitCursor wait;
        run = starter_(tool, QString(), false);
    }
    // Covers every run that got going, including one that crashed or is still running at the
    // limit.
    if (run.started)
        showToolEnd(run);
    // A tool that never ran must not pass for an update that did.
    if (!run.started && ctx_.messages) {
        // A missing tool is reported with all the places searched; other failures name the one
        // path that was tried and the system's reason.
        if (run.missing) {
            QStringList places;
            for (const QString& place : updateToolCandidates(ctx_.folders.programDir, ctx_.folders.executableDir))
                places.append(QDir::toNativeSeparators(place));
            ctx_.messages->error(
                ctx_.text(UpdateText::ToolNotFound) + QLatin1Char('\n') + places.join(QLatin1Char('\n')));
        } else {
            ctx_.messages->error(ctx_.text(UpdateText::ToolNotStarted) + QLatin1Char('\n')
                + QDir::toNativeSeparators(tool) + QLatin1Char('\n') + run.error);
        }
    }
}

void TFBoot::Btn_CancelClick()
{
    reject();
}

// Cancel calls this, and QDialog sends Escape and its close event here as well, so one test covers
// these ways of closing.
void TFBoot::reject()
{
    // Closing while the check runs would leave it to finish behind a closed window.
    if (checking_)
        return;
    QDialog::reject();
}

} // namespace tarvex
