/*
 * Edits the program's options on three tabs, working on widgets and members until OK copies them
 * to ctx_.settings. FormShow loads the stored values and the language list each time the window is
 * shown, and Update_CheckBox then derives which connection controls are usable. A picked language
 * is the exception to waiting for OK: Language_Click loads its texts into ctx_.lang at once,
 * though the stored setting still waits. The language page is a grid of plain labels, filled by
 * showLanguagePage and made clickable by eventFilter.
 */
#include "app/gui/TFOptions.h"

#include "app/AppTexts.h"
#include "app/VersionCheck.h"
#include "common/constants.h"
#include "common/gui/DialogButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

namespace tarvex {

namespace {
constexpr int kClientWidth = 509;
constexpr int kClientHeight = 373;
constexpr int kFlagSize = 48;
// Picture tops of the three rows; the left and right columns of the Language page.
constexpr std::array<int, 3> kRowTops{40, 94, 148};
// The six slots run down the left column first, then down the right one.
constexpr std::array<int, 2> kColumnLefts{24, 254};
// Offset of a name from the top left corner of its picture: 56 leaves a gap of 8 beside a picture
// 48 wide, and 16 puts the text line at about the middle of its height.
constexpr int kNameDx = 56;
constexpr int kNameDy = 16;

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    return box;
}

// The window's buttons are Qt's usual dialog buttons: Enter presses the one that has the focus.
QPushButton* placeButton(
    QWidget* parent, const char* name, const QRect& geometry, EnterKey enter = EnterKey::PressesWhenFocused)
{
    QPushButton* button = makeButton(parent, QLatin1String(name), enter);
    button->setGeometry(geometry);
    return button;
}
} // namespace

TFOptions::TFOptions(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFOptions"), parent)
    , ctx_(ctx)
    , versionCheck_(&checkForNewVersion)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::CustomizeWindowHint);
    setFixedSize(kClientWidth, kClientHeight);

    WindowHeader* header = createHeader();
    header->setDescription(ctx_.text(OptionsText::Description));
    // Asked after the description is set, so the height is measured with the text in place. The
    // tabs below are positioned from it.
    const int headerHeight = header->sizeHint().height();
    header->setGeometry(0, 0, kClientWidth, headerHeight);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PC_Options"));
    // The bottom edge stays at 328 whatever the header height. With a header of 60, the tabs start
    // at 68 and are 260 high. The buttons start at 336, which leaves a gap of 8.
    tabs_->setGeometry(8, headerHeight + 8, kClientWidth - 16, 328 - headerHeight - 8);
    tabLanguage_ = new QWidget;
    tabLanguage_->setObjectName(QStringLiteral("TS_Language"));
    tabConnection_ = new QWidget;
    tabConnection_->setObjectName(QStringLiteral("TS_Connection"));
    tabSoftware_ = new QWidget;
    tabSoftware_->setObjectName(QStringLiteral("TS_Software"));
    tabs_->addTab(tabLanguage_, QString());
    tabs_->addTab(tabConnection_, QString());
    tabs_->addTab(tabSoftware_, QString());
    buildLanguagePage(tabLanguage_);
    buildConnectionPage(tabConnection_);
    buildSoftwarePage(tabSoftware_);

    // Counted from the right edge: OK runs from 313 to 403 and Cancel from 411 to 501, with 8
    // between them and 8 to the edge of the 509 wide window.
    btnOK_ = placeButton(this, "Btn_OK", QRect(kClientWidth - 8 - 2 * 90 - 8, 336, 90, 28), EnterKey::Presses);
    btnCancel_ = placeButton(this, "Btn_Cancel", QRect(kClientWidth - 8 - 90, 336, 90, 28));
    connect(btnOK_, &QPushButton::clicked, this, &TFOptions::Btn_OKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

void TFOptions::buildLanguagePage(QWidget* page)
{
    selectedLanguage_ = makeLabel(page, "L_Selected_Language", QRect(24, 12, 440, 20));
    QFont bold = selectedLanguage_->font();
    bold.setBold(true);
    selectedLanguage_->setFont(bold);

    // Slot indexes here start at 0, while the object names start at 1. Index 4 gives column 1 and
    // row 1, so its picture is at 254, 94 and is called Img_Flag_5.
    for (int slot = 0; slot < LanguageList::kSlotsPerPage; ++slot) {
        const int left = kColumnLefts[slot / 3];
        const int top = kRowTops[slot % 3];
        const QByteArray number = QByteArray::number(slot + 1);
        QLabel* flag = makeLabel(page, ("Img_Flag_" + number).constData(), QRect(left, top, kFlagSize, kFlagSize));
        flag->setAlignment(Qt::AlignCenter);
        QLabel* name
            = makeLabel(page, ("L_Language_" + number).constData(), QRect(left + kNameDx, top + kNameDy, 170, 18));
        for (QLabel* label : {flag, name}) {
            label->setCursor(Qt::PointingHandCursor);
            // QLabel has no clicked signal, so this window watches the mouse events of both
            // labels. They stay hidden until showLanguagePage finds a language for the slot.
            label->installEventFilter(this);
            label->hide();
        }
        flags_[slot] = flag;
        names_[slot] = name;
    }

    pageLabel_ = makeLabel(page, "L_Page", QRect(24, 204, 200, 20));
    btnPrevious_ = placeButton(page, "Btn_Previous", QRect(290, 200, 90, 26));
    btnNext_ = placeButton(page, "Btn_Next", QRect(386, 200, 90, 26));
    connect(btnPrevious_, &QPushButton::clicked, this, &TFOptions::Btn_PreviousClick);
    connect(btnNext_, &QPushButton::clicked, this, &TFOptions::Btn_NextClick);
}

void TFOptions::buildConnectionPage(QWidget* page)
{
    cbEnCon_ = makeCheckBox(page, "CB_En_Con", QRect(24, 20, 450, 22));
    cbUpdate_ = makeCheckBox(page, "CB_Update", QRect(48, 48, 426, 22));
    btnCheckUpdate_ = placeButton(page, "Btn_Check_Update", QRect(24, 92, 220, 28));
    llCheckUpdate_ = makeLabel(page, "LL_Check_Update", QRect(24, 132, 450, 22));
    llCheckUpdate_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this off, a click on the link emits linkActivated instead of opening the address
    // directly, and LL_Check_UpdateLinkClick does the opening.
    llCheckUpdate_->setOpenExternalLinks(false);
    llCheckUpdate_->hide();
    connect(cbEnCon_, &QCheckBox::toggled, this, &TFOptions::Update_CheckBox);
    connect(cbUpdate_, &QCheckBox::toggled, this, &TFOptions::Update_CheckBox);
    connect(btnCheckUpdate_, &QPushButton::clicked, this, &TFOptions::Btn_Check_UpdateClick);
    connect(llCheckUpdate_, &QLabel::linkActivated, this, &TFOptions::LL_Check_UpdateLinkClick);
}

void TFOptions::buildSoftwarePage(QWidget* page)
{
    cbJumpTable_ = makeCheckBox(page, "CB_Soft_Set_Jump_Table", QRect(24, 20, 450, 22));
    cbAutoSize_ = makeCheckBox(page, "CB_DoubleClick_Auto_Size", QRect(24, 48, 450, 22));
    connect(cbJumpTable_, &QCheckBox::toggled, this, &TFOptions::Update_CheckBox);
    connect(cbAutoSize_, &QCheckBox::toggled, this, &TFOptions::Update_CheckBox);
}

void TFOptions::setVersionCheck(std::function<bool()> versionCheck)
{
    // An empty function brings back the standard check, so versionCheck_ can be called without a
    // test in Btn_Check_UpdateClick.
    versionCheck_ = versionCheck ? std::move(versionCheck) : std::function<bool()>(&checkForNewVersion);
}

void TFOptions::Set_Lang()
{
    using namespace OptionsText;
    setWindowTitle(ctx_.text(Title));
    header()->setDescription(ctx_.text(Description));
    tabs_->setTabText(0, ctx_.text(LanguagePage));
    tabs_->setTabText(1, ctx_.text(ConnectionPage));
    tabs_->setTabText(2, ctx_.text(SoftwarePage));
    btnPrevious_->setText(ctx_.text(Previous));
    btnNext_->setText(ctx_.text(Next));
    cbEnCon_->setText(ctx_.text(EnableInternet));
    cbUpdate_->setText(ctx_.text(CheckAtStart));
    btnCheckUpdate_->setText(ctx_.text(CheckUpdate));
    cbJumpTable_->setText(ctx_.text(JumpFieldTables));
    cbAutoSize_->setText(ctx_.text(DoubleClickAutoSize));
    btnOK_->setText(ctx_.text(Ok));
    btnCancel_->setText(ctx_.text(Cancel));
    // These three texts mix translated words with current state, so they are rebuilt from
    // languageInUse_, showPage_ and newVersionFound_ rather than simply replaced.
    writeSelectedLanguage();
    writePageLabel();
    writeCheckResult();
}

void TFOptions::FormShow()
{
    // Starts again from the stored setting, whatever was picked in an earlier showing.
    languageInUse_ = ctx_.settings.language;
    languages_.load(ctx_.folders.languageDirs());
    // Must be set before showLanguagePage, which reads it to choose the slots, the page label and
    // the visible buttons.
    showPage_ = 1;
    showLanguagePage();

    // A result from an earlier showing is forgotten; the line stays hidden until the button is
    // pressed again.
    newVersionFound_ = false;
    llCheckUpdate_->hide();
    tabs_->setCurrentIndex(0);

    // Blocks the toggled signals while the boxes are loaded, so Update_CheckBox does not run on a
    // mix of old and new ticks. It is called once below, when all four are set.
    const QSignalBlocker b1(cbEnCon_), b2(cbUpdate_), b3(cbJumpTable_), b4(cbAutoSize_);
    cbEnCon_->setChecked(ctx_.settings.enableInternet);
    cbUpdate_->setChecked(ctx_.settings.enableUpdate);
    cbJumpTable_->setChecked(ctx_.settings.jumpFieldTables);
    cbAutoSize_->setChecked(ctx_.settings.doubleClickAutoSize);
    Update_CheckBox();
    writeSelectedLanguage();
}

void TFOptions::showLanguagePage()
{
    // slotAt counts slots from 1, the label arrays from 0.
    for (int slot = 1; slot <= LanguageList::kSlotsPerPage; ++slot) {
        QLabel* flag = flags_[slot - 1];
        QLabel* name = names_[slot - 1];
        LanguageSlot language;
        // A slot without a language is cleared as well as hidden, so nothing of the page shown
        // before stays in it.
        if (!languages_.slotAt(showPage_, slot, language)) {
            flag->hide();
            name->hide();
            flag->clear();
            name->clear();
            continue;
        }
        name->setText(language.name);
        name->show();
        QPixmap picture;
        if (!language.picturePath.isEmpty())
            picture.load(language.picturePath);
        // Without a usable picture the name stands alone and can still be clicked.
        if (picture.isNull()) {
            flag->clear();
            flag->hide();
        } else {
            // Larger pictures are shrunk in proportion, smaller ones are left as they are: 96 by
            // 64 becomes 48 by 32, while 32 by 32 stays and is centred by the label.
            if (picture.width() > kFlagSize || picture.height() > kFlagSize)
                picture = picture.scaled(kFlagSize, kFlagSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            flag->setPixmap(picture);
            flag->show();
        }
    }
    // Each button is hidden where there is no page in its direction; with a single page both are.
    btnPrevious_->setVisible(showPage_ > 1);
    btnNext_->setVisible(showPage_ < languages_.pageCount());
    writePageLabel();
}

void TFOptions::writeSelectedLanguage()
{
    selectedLanguage_->setText(ctx_.text(OptionsText::SelectedLanguage) + languageInUse_);
}

void TFOptions::writePageLabel()
{
    pageLabel_->setText(ctx_.text(OptionsText::Page) + QString::number(showPage_) + ctx_.text(OptionsText::PageOf)
        + QString::number(languages_.pageCount()));
}

void TFOptions::writeCheckResult()
{
    // The text format is set together with the text: the link needs rich text, while the plain
    // message must not be read as markup.
    if (newVersionFound_) {
        llCheckUpdate_->setTextFormat(Qt::RichText);
        // Both values go into one arg call, which fills the markers in a single pass, so a percent
        // sequence in the address is not taken for a marker. Escaping keeps characters such as &
        // and quotes from breaking the tag.
        llCheckUpdate_->setText(
            QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(downloadPageUrl().toHtmlEscaped(), ctx_.text(OptionsText::NewVersion).toHtmlEscaped()));
        llCheckUpdate_->setCursor(Qt::PointingHandCursor);
    } else {
        llCheckUpdate_->setTextFormat(Qt::PlainText);
        llCheckUpdate_->setText(ctx_.text(OptionsText::NoUpdate));
        llCheckUpdate_->unsetCursor();
    }
}

void TFOptions::Update_CheckBox()
{
    // The order matters, because the next line reads the enabled state set here. With internet off
    // and the update box ticked, the box is greyed but keeps its tick, and the check button is
    // disabled too.
    cbUpdate_->setEnabled(cbEnCon_->isChecked());
    btnCheckUpdate_->setEnabled(cbUpdate_->isEnabled() && cbUpdate_->isChecked());
}

void TFOptions::Btn_Check_UpdateClick()
{
    // The check runs on the window's own thread, so the window does not react until it returns.
    // Override cursors are stacked, so each one set needs its restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    newVersionFound_ = versionCheck_();
    QApplication::restoreOverrideCursor();
    writeCheckResult();
    llCheckUpdate_->show();
}

void TFOptions::LL_Check_UpdateLinkClick()
{
    QDesktopServices::openUrl(QUrl(downloadPageUrl()));
}

void TFOptions::Btn_OKClick()
{
    // The settings are filled before accept, so the caller finds the new values once the dialog
    // has closed.
    ctx_.settings.language = languageInUse_;
    ctx_.settings.enableInternet = cbEnCon_->isChecked();
    // A disabled box keeps its tick, and the tick is what is stored.
    ctx_.settings.enableUpdate = cbUpdate_->isChecked();
    ctx_.settings.jumpFieldTables = cbJumpTable_->isChecked();
    ctx_.settings.doubleClickAutoSize = cbAutoSize_->isChecked();
    accept();
}

void TFOptions::Btn_PreviousClick()
{
    // The button is hidden on page 1, but this method is public and can be called without it.
    if (showPage_ <= 1)
        return;
    --showPage_;
    showLanguagePage();
}

void TFOptions::Btn_NextClick()
{
    // The same guard at the other end: on page 3 of 3, 4 is greater than 3 and nothing changes. It
    // also holds when there are no pages.
    if (showPage_ + 1 > languages_.pageCount())
        return;
    ++showPage_;
    showLanguagePage();
}

void TFOptions::Language_Click(int slot)
{
    LanguageSlot language;
    // Stops when the slot holds no language on the page shown.
    if (!languages_.slotAt(showPage_, slot, language))
        return;
    const QString question = ctx_.text(OptionsText::ChangeLanguageFrom) + languageInUse_
        + ctx_.text(OptionsText::ChangeLanguageTo) + language.name + ctx_.text(OptionsText::ChangeLanguageEnd);
    // Without a message service the question cannot be asked, and that counts as No.
    if (!ctx_.messages || !ctx_.messages->question(question))
        return;
    // Set before the texts are applied, because Set_Lang writes the selected-language line from
    // it.
    languageInUse_ = language.name;
    // The stored setting changes only on OK; the table follows the choice at once.
    QString loading = language.name;
    loadLanguageTexts(ctx_.lang, loading, ctx_.folders.languageDirs());
    if (isSignalConnected(QMetaMethod::fromSignal(&TFOptions::languageChosen)))
        emit languageChosen();
    else
        Set_Lang();
    // Written again here because a receiver of languageChosen need not call this window's
    // Set_Lang.
    writeSelectedLanguage();
}

// Turns a left button release on a picture or name into Language_Click. The release has to fall
// inside the label, so a user can press, drag away and let go without choosing anything.
bool TFOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && widget && widget->rect().contains(mouse->position().toPoint())) {
            for (int slot = 0; slot < LanguageList::kSlotsPerPage; ++slot) {
                if (watched == flags_[slot] || watched == names_[slot]) {
                    // The array index 0 to 5 becomes slot 1 to 6. Returning true ends the event
                    // here; whatever matches no slot goes on to the base class.
                    Language_Click(slot + 1);
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tarvex
