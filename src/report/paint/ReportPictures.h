#pragma once
// The report's pictures drawn with a QPainter: the 64 short addresses, the function chains and
// the internal data array. The PDF pages and the windows draw them with the same code, at the
// measures of ReportPicture (points), times unit device pixels per point.

#include "report/ReportModel.h"
#include "report/paint/TextFit.h"

#include <QColor>
#include <QPointF>

class QPainter;

namespace tarvex {

inline QColor reportColour(quint32 rgb)
{
    return QColor::fromRgb(QRgb(0xff000000u | rgb));
}

// Heights in points.
qreal daliGridHeight();
// The legend of the strip in three lines, or in one where the width allows.
qreal dataStripHeight(const ReportDataStrip& strip, bool legendInOneLine = false);
qreal chainLineHeight();
// The width of the strip's legend in one line, in device pixels.
qreal dataStripLegendWidth(const ReportDataStrip& strip, qreal unit, const TextFit& text);
// The lines of boxes a chain takes.
int chainLines(const QList<ReportChainBox>& boxes);

// text draws the numbers and legends; its font is measured for the painter's device.
void drawDaliGrid(QPainter& p, QPointF at, qreal unit, const ReportDaliGrid& grid, const TextFit& text);
void drawDataStrip(QPainter& p, QPointF at, qreal unit, const ReportDataStrip& strip, const TextFit& text,
    bool legendInOneLine = false);
// One line of a chain's boxes, with the joints before them; line 0 is the first.
void drawChainLine(
    QPainter& p, QPointF at, qreal unit, const QList<ReportChainBox>& boxes, int line, const TextFit& text);

} // namespace tarvex
