#include "common/gui/WindowHeader.h"

#include "common/constants.h"

#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace tarvex {

void styleHeaderCode(QLabel* label)
{
    QFont f = label->font();
    f.setPointSize(20);
    f.setBold(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    label->setPalette(p);
}

void styleHeaderDescription(QLabel* label)
{
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

WindowHeader::WindowHeader(QWidget* parent)
    : QWidget(parent)
    , code_(new QLabel(kSoftwareCode, this))
    , description_(new QLabel(this))
{
    code_->setObjectName(QStringLiteral("L_SoftwareCode"));
    description_->setObjectName(QStringLiteral("L_Description"));
    styleHeaderCode(code_);
    styleHeaderDescription(description_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 8);
    layout->setSpacing(0);
    layout->addWidget(code_);
    layout->addWidget(description_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WindowHeader::setDescription(const QString& text)
{
    description_->setText(text);
}

void WindowHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace tarvex
