/*
 * Turns the column groups of a rule table into background colours and gives the header cells one
 * look by two routes. paintHeaderCell draws a cell with a QPainter, and headerStyleSheet describes
 * the same gradient and border to Qt's style engine. Both read the header colour functions here,
 * so a changed colour reaches both. No state is kept.
 */
#include "tables/gui/TableLook.h"

#include <QLinearGradient>
#include <QPainter>

namespace tarvex::TableLook {

QColor groupColour(ColumnGroup group)
{
    // Without a default label the compiler can warn when a new group has no colour; the return
    // below serves values outside the enum.
    switch (group) {
    case ColumnGroup::None:
        return {};
    case ColumnGroup::Switch:
        return QColor(0xFF, 0xD8, 0xB0);
    case ColumnGroup::Identity:
        return QColor(0xE0, 0xFA, 0xFE);
    case ColumnGroup::Route:
        return QColor(0xD5, 0xD5, 0xFF);
    case ColumnGroup::Timing:
        return QColor(0xA8, 0xFF, 0xA8);
    case ColumnGroup::Limit:
        return QColor(0xFF, 0xFF, 0xA8);
    case ColumnGroup::Target:
        return QColor(0xFC, 0xD6, 0xF4);
    case ColumnGroup::Plain:
        return QColor(Qt::white);
    }
    return {};
}

QList<QColor> columnColours(const QList<ColumnGroup>& groups)
{
    QList<QColor> colours;
    colours.reserve(groups.size());
    // A None group still adds its invalid colour, so that list index and column number stay equal.
    for (ColumnGroup g : groups)
        colours.append(groupColour(g));
    return colours;
}

QColor headerTop()
{
    return QColor(0xF7, 0xF9, 0xFB);
}
QColor headerBottom()
{
    return QColor(0xE2, 0xE7, 0xED);
}
QColor currentTop()
{
    return QColor(0xD6, 0xE4, 0xF6);
}
QColor currentBottom()
{
    return QColor(0xB9, 0xD0, 0xEE);
}
QColor headerBorder()
{
    return QColor(0xB4, 0xBE, 0xCA);
}
QColor headerText()
{
    return QColor(0x1F, 0x2A, 0x37);
}
QColor gridLine()
{
    return QColor(0xD3, 0xD9, 0xE0);
}

QColor errorBackground()
{
    return QColor(0xFD, 0xE2, 0xE2);
}
QColor errorText()
{
    return QColor(0xA0, 0x00, 0x00);
}

// The lines lie on the last pixel column and row inside rect, so neighbouring cells stay
// untouched. The painter keeps the border pen afterwards: set another before drawing text.
void paintHeaderCell(QPainter* painter, const QRect& rect, bool current)
{
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, current ? currentTop() : headerTop());
    fill.setColorAt(1, current ? currentBottom() : headerBottom());
    painter->fillRect(rect, fill);
    painter->setPen(headerBorder());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

QString headerStyleSheet()
{
    return QStringLiteral("QHeaderView::section {"
                          " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
                          " color: %3; border: none; border-right: 1px solid %4; border-bottom: 1px solid %4;"
                          " padding: 3px 1px; }"
                          "QHeaderView { background: %2; }")
        .arg(headerTop().name(), headerBottom().name(), headerText().name(), headerBorder().name());
}

} // namespace tarvex::TableLook
