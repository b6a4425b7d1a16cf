/*
 * Builds the fixed-size About window from labels at fixed pixel positions, with its texts taken
 * from the program's constants, and draws the logo in code. The constructor does all the building
 * and nothing is refreshed afterwards, since the texts do not follow the language. The logo and
 * the link label both end in LL_WebLinkClick(), the link through its clicked signal and the logo
 * by way of eventFilter(). The OK button closes the window through accept().
 */
#include "app/gui/TFAbout.h"

#include "common/constants.h"
#include "common/gui/DialogButton.h"
#include "common/gui/LinkLabel.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace tarvex {

namespace {
constexpr int kClientWidth = 425;
constexpr int kClientHeight = 148;
constexpr int kLogoSize = 112;

// The label belongs to parent, so callers do not delete it. There is no layout: a text wider than
// geometry is cut off rather than wrapped.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

// The host of the maker's web server as people write it, e.g. "www.velmora.example".
QString webAddressText()
{
    // An address written without a scheme parses as a path, which leaves host() empty; it is then
    // shown as it stands.
    const QUrl url(serverUrl());
    return url.host().isEmpty() ? serverUrl() : url.host();
}
} // namespace

QPixmap TFAbout::logoPicture(int size)
{
    QPixmap picture(size, size);
    // A new pixmap holds undefined pixels, so it is cleared first; the corners outside the rounded
    // tile stay transparent.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is drawn on a 100 by 100 grid. At size 112 the factor is 1.12, so the
    // tile's edge at 2 lands on pixel 2.24 and the proportions hold at other sizes too.
    p.scale(size / 100.0, size / 100.0);

    // A rounded tile in deep blue, lighter to the top.
    QLinearGradient tile(0, 0, 0, 100);
    tile.setColorAt(0.0, QColor(0x2f, 0x7d, 0xb8));
    tile.setColorAt(1.0, QColor(0x16, 0x3f, 0x6e));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 96, 96), 18, 18);

    // Two buses: a line of light on one side, a line of nodes on the other, joined by the
    // converter in the middle.
    p.setPen(QPen(QColor(255, 255, 255, 90), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 78), QPointF(84, 78));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd2, 0x4d));
    for (qreal x : {22.0, 39.0, 56.0, 73.0})
        p.drawEllipse(QPointF(x + 2.5, 78), 4.5, 4.5);

    // The letter T, bold and white.
    p.setBrush(Qt::white);
    QPainterPath letter;
    letter.addRoundedRect(QRectF(22, 18, 56, 13), 4, 4);
    letter.addRoundedRect(QRectF(43, 18, 14, 46), 4, 4);
    // Bar and stem overlap between y 18 and 31. The default odd-even rule would leave a hole
    // there; the winding rule fills it, and simplified() merges both into one outline.
    letter.setFillRule(Qt::WindingFill);
    p.drawPath(letter.simplified());
    return picture;
}

// The context is unnamed because nothing here reads it; the parameter keeps the signature
// ProgramStart::createWindow() calls.
TFAbout::TFAbout(ProgramContext&, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFAbout"), parent)
{
    setWindowTitle(QStringLiteral("About..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::CustomizeWindowHint);
    setFixedSize(kClientWidth, kClientHeight);

    logo_ = makeLabel(this, "Img_Logo", QString(), QRect(14, 18, kLogoSize, kLogoSize));
    logo_->setPixmap(logoPicture(kLogoSize));
    logo_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() watches its mouse events.
    logo_->installEventFilter(this);

    const int left = 142;
    QLabel* title = makeLabel(this, "L_Software", QStringLiteral("Software Tarvex "), QRect(left, 12, 270, 24));
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    makeLabel(this, "L_Description", kSoftwareDescription, QRect(left, 38, 270, 18));

    const int valueLeft = left + 112;
    const struct {
        const char* captionName;
        const char* valueName;
        QString caption;
        QString value;
    } rows[] = {
        {"L_Code_Caption", "L_Code", QStringLiteral("Software Code : "), kSoftwareCode},
        {"L_Version_Caption", "L_Version", QStringLiteral("Version :"), kProgramVersion},
        {"L_Document_Caption", "L_Document", QStringLiteral("Document Code :"), kDocumentCode},
    };
    // The rows land at 64, 83 and 102, so the last ends at 120, just above the link at 122.
    int top = 64;
    for (const auto& row : rows) {
        makeLabel(this, row.captionName, row.caption, QRect(left, top, 110, 18));
        QLabel* value = makeLabel(this, row.valueName, row.value, QRect(valueLeft, top, 80, 18));
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        top += 19;
    }

    okButton_ = makeButton(this, QStringLiteral("Btn_OK"), EnterKey::Presses);
    okButton_->setText(QStringLiteral("OK"));
    okButton_->setGeometry(kClientWidth - 12 - 80, 72, 80, 28);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    // Bottom right; a long address grows to the left.
    link_ = new LinkLabel(this);
    link_->setObjectName(QStringLiteral("LL_Web"));
    link_->setText(webAddressText());
    // At most 401 pixels, which leaves 12 free on both sides; an address 150 wide starts at 425 -
    // 12 - 150 = 263.
    const int linkWidth = std::min(link_->sizeHint().width(), kClientWidth - 24);
    link_->setGeometry(kClientWidth - 12 - linkWidth, 122, linkWidth, 18);
    connect(link_, &LinkLabel::clicked, this, &TFAbout::LL_WebLinkClick);
}

void TFAbout::LL_WebLinkClick()
{
    QDesktopServices::openUrl(QUrl(homePageUrl()));
}

bool TFAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == logo_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the label that got the press even when the pointer has left it,
        // so dragging off the logo before letting go cancels the click.
        if (mouse->button() == Qt::LeftButton && logo_->rect().contains(mouse->position().toPoint())) {
            LL_WebLinkClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tarvex
