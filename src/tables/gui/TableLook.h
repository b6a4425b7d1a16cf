#pragma once
// The colours of the rule tables: one light header look shared by the header row, the
// row-number column and the corner, so the fixed parts of a table read as one frame.

#include "tables/RuleColumns.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

namespace tarvex::TableLook {

QColor headerTop();
QColor headerBottom();
QColor currentTop(); // the row-number cell of the current row
QColor currentBottom();
QColor headerBorder();
QColor headerText();
QColor gridLine();
// The error colour of a table row: a light red behind dark red text.
QColor errorBackground();
QColor errorText();

// The one palette of the rule tables' column groups; None is an invalid colour (the table's own).
QColor groupColour(ColumnGroup group);
// The colours of columns 0, 1, ... by their groups.
QList<QColor> columnColours(const QList<ColumnGroup>& groups);

// Gradient fill with a right and a bottom border line.
void paintHeaderCell(QPainter* painter, const QRect& rect, bool current);

// Style sheet of the horizontal header and the corner button.
QString headerStyleSheet();

} // namespace tarvex::TableLook
