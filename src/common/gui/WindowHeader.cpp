/*
 * Draws a window's title band and holds its two labels. Both constructors first create the labels,
 * then either hand them to a layout or put them at given rectangles. The setters change the
 * description or the stored look, and the look is read at the next paint.
 */
#include "common/gui/WindowHeader.h"

#include "common/constants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvex {

WindowHeader::WindowHeader(QWidget* parent, Arrangement arrangement)
    : QWidget(parent)
{
    createLabels();
    if (arrangement == Arrangement::Stacked) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 6, 12, 8);
        layout->setSpacing(0);
        layout->addWidget(code_);
        layout->addWidget(description_);
    } else {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 4, 12, 4);
        layout->setSpacing(16);
        layout->addWidget(code_);
        // The stretch of 1 gives the description the spare width, so the code keeps to the left.
        layout->addWidget(description_, 1);
    }
    // The height stays at what the labels need; extra window height goes to the other controls.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

WindowHeader::WindowHeader(QWidget* parent, const QRect& band, const QRect& code, const QRect& description)
    : QWidget(parent)
{
    createLabels();
    setGeometry(band);
    // Label rectangles count from the band's own corner: y 6 in a band at y 100 lies at 106 in the
    // parent.
    code_->setGeometry(code);
    description_->setGeometry(description);
}

void WindowHeader::createLabels()
{
    setObjectName(QStringLiteral("P_Header"));
    code_ = new QLabel(kSoftwareCode, this);
    code_->setObjectName(QStringLiteral("L_SW_Code"));
    QFont codeFont = code_->font();
    codeFont.setPointSize(20);
    codeFont.setBold(true);
    code_->setFont(codeFont);
    QPalette codePalette = code_->palette();
    codePalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    code_->setPalette(codePalette);

    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("L_SW_Desc"));
    // Needs description_, so it comes after the label is created.
    setDescriptionBold(true);
}

void WindowHeader::setDescription(const QString& text)
{
    description_->setText(text);
}

void WindowHeader::setLineColour(const QColor& colour)
{
    // From here on the given colour counts, even an invalid one, which paints no line; the
    // palette's colour does not come back.
    paletteLine_ = false;
    line_ = colour;
    update();
}

void WindowHeader::setBandVisible(bool visible)
{
    band_ = visible;
    update();
}

void WindowHeader::setDescriptionBold(bool bold)
{
    QFont f = description_->font();
    f.setBold(bold);
    description_->setFont(f);
}

void WindowHeader::paintEvent(QPaintEvent*)
{
    // Only the white ground and the line go away; the labels are child widgets and still show.
    if (!band_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QColor line = paletteLine_ ? palette().color(QPalette::Mid) : line_;
    if (line.isValid()) {
        painter.setPen(line);
        // The last pixel row inside the band: y 59 for a height of 60.
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
}

} // namespace tarvex
