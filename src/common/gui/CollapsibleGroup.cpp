/*
 * Folding only records a state here; size and visibility change when placeAt next runs. A click
 * goes through toggle, which stores the state and emits expandedChanged, so that the listener can
 * place the groups again. setExpanded stores the same state silently and needs a placeAt after it
 * too.
 */
#include "common/gui/CollapsibleGroup.h"

#include <QPainter>
#include <QToolButton>

namespace tarvex {

namespace {

// The small cross and plus glyphs of the two buttons.
QIcon glyph(bool plus)
{
    // Painted in 24 raw pixels and given the ratio 2.0 only afterwards, so the glyph measures 12
    // by 12 logical pixels, the buttons' icon size.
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

CollapsibleGroup::CollapsibleGroup(const QString& name, int width, QWidget* parent)
    : QGroupBox(parent)
    , collapse_(new QToolButton(this))
    , expand_(new QToolButton(this))
    , width_(width)
{
    setObjectName(name);
    const QString suffix = name.startsWith(QLatin1String("GB_")) ? name.mid(3) : name;
    collapse_->setObjectName(QStringLiteral("Btn_Collapse_") + suffix);
    collapse_->setIcon(glyph(false));
    expand_->setObjectName(QStringLiteral("Btn_Expand_") + suffix);
    expand_->setIcon(glyph(true));
    for (QToolButton* b : {collapse_, expand_}) {
        b->setAutoRaise(true);
        b->setAutoFillBackground(true); // stands over the frame line, as the title does
        b->setIconSize(QSize(12, 12));
        b->setFocusPolicy(Qt::TabFocus);
        // Both buttons share one spot, as only one shows at a time: a width of 300 puts them at x
        // 274, ending 6 short of the right edge.
        b->setGeometry(width - 26, 0, 20, 18);
    }
    connect(collapse_, &QToolButton::clicked, this, [this] { toggle(false); });
    connect(expand_, &QToolButton::clicked, this, [this] { toggle(true); });
    expand_->hide();
}

void CollapsibleGroup::setExpanded(bool expanded)
{
    expanded_ = expanded;
}

void CollapsibleGroup::setButtonHints(const QString& collapse, const QString& expand)
{
    collapse_->setToolTip(collapse);
    expand_->setToolTip(expand);
}

void CollapsibleGroup::toggle(bool expanded)
{
    expanded_ = expanded;
    // Comes before the focus change, since the button to be focused is still hidden until the
    // listener calls placeAt.
    emit expandedChanged(expanded);
    (expanded ? collapse_ : expand_)->setFocus();
}

int CollapsibleGroup::placeAt(int left, int top, int expandedHeight, const QList<QWidget*>& leftOut)
{
    const int height = expanded_ ? expandedHeight : kCollapsedHeight;
    setGeometry(left, top, width_, height);
    // Overwrites the visibility of each direct child, so a control hidden elsewhere comes back
    // unless it is in leftOut. Deeper widgets follow their parents.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w != collapse_ && w != expand_)
            w->setVisible(expanded_ && !leftOut.contains(w));
    }
    collapse_->setVisible(expanded_);
    expand_->setVisible(!expanded_);
    collapse_->raise();
    expand_->raise();
    show();
    return top + height;
}

} // namespace tarvex
