/*
 * Paints three kinds of picture onto a caller's QPainter: a grid of 64 numbered cells, a strip of
 * data places, and a chain of boxes drawn one line per call. The height functions work in points
 * and need no painter, so room can be set aside before drawing; the drawing functions multiply the
 * same constants by unit to reach device pixels. The two must change together, or a picture
 * outgrows its room. The shared helpers leave their pen, brush and font set, so the public drawing
 * functions wrap their work in save and restore.
 */
#include "report/paint/ReportPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvex {

using namespace ReportPicture;

namespace {

// r is already in device pixels, while radius is in points and is scaled here like the pen width.
void box(QPainter& p, const QRectF& r, quint32 fill, quint32 stroke, qreal unit, qreal radius = 0)
{
    p.setPen(QPen(reportColour(stroke), 0.8 * unit));
    p.setBrush(reportColour(fill));
    if (radius > 0)
        p.drawRoundedRect(r, radius * unit, radius * unit);
    else
        p.drawRect(r);
}

void text(QPainter& p, QPointF baseline, const QString& t, quint32 colour, const TextFit& fit)
{
    p.setFont(fit.font());
    p.setPen(reportColour(colour));
    p.drawText(baseline, t);
}

// A swatch (or a dot) and its text.
struct LegendEntry {
    quint32 colour;
    QString label;
    bool dot = false;
};

// Swatches and their texts on one line from at (its top).
void legend(QPainter& p, QPointF at, qreal unit, const QList<LegendEntry>& entries, const TextFit& fit)
{
    // x runs along the line and nothing wraps, so the caller has to know that the entries fit.
    qreal x = at.x();
    for (const LegendEntry& e : entries) {
        if (e.dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(reportColour(e.colour));
            p.drawEllipse(QPointF(x + 5 * unit, at.y() + 5 * unit), 2 * unit, 2 * unit);
        } else {
            box(p, QRectF(x, at.y() + 1 * unit, 9 * unit, 9 * unit), e.colour, ReportColour::Rule, unit);
        }
        text(p, QPointF(x + 13 * unit, at.y() + 1 * unit + fit.ascent() * 0.9), e.label, ReportColour::Text, fit);
        // 13 points for the swatch and its gap plus 14 behind the label make the 27 per entry that
        // dataStripLegendWidth adds up; change them together.
        x += 13 * unit + fit.width(e.label) + 14 * unit;
    }
}

} // namespace

qreal daliGridHeight()
{
    // Eight rows of cells, then one line for the caption and three for the legend; the last 6
    // points include the 4-point gap above the legend.
    return 8 * GridCellHeight + 4 * LegendLine + 6;
}

qreal chainLineHeight()
{
    return ChainBoxHeight + ChainLineGap;
}

int chainLines(const QList<ReportChainBox>& boxes)
{
    // Rounds up: if a line held 4 boxes, 9 boxes would give (9 + 3) / 4 = 3 lines. An empty chain
    // still takes one line.
    return std::max(1, int((boxes.size() + ChainBoxesPerLine - 1) / ChainBoxesPerLine));
}

qreal dataStripHeight(const ReportDataStrip& strip, bool legendInOneLine)
{
    // Has to be asked with the same legendInOneLine as drawDataStrip, which otherwise draws two
    // legend lines more or fewer than counted here.
    return strip.lines() * StripLine + (legendInOneLine ? 1 : 3) * LegendLine + 6;
}

void drawDaliGrid(QPainter& p, QPointF at, qreal unit, const ReportDaliGrid& grid, const TextFit& fit)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont captionFont = fit.font();
    captionFont.setBold(true);
    p.setFont(captionFont);
    p.setPen(reportColour(ReportColour::Heading));
    p.drawText(at + QPointF(unit, fit.ascent()), grid.caption);
    // at is a copy, so moving it below the caption lets the cells and the legend measure from the
    // grid's own top.
    at.ry() += LegendLine * unit;
    QFont numberFont = fit.font();
    numberFont.setPointSizeF(fit.font().pointSizeF() * 1.25);
    for (int n = 0; n < 64; ++n) {
        const ReportDaliGrid::Address& a = grid.addresses[std::size_t(n)];
        // Each cell is inset by a point on every side, which leaves 2 points between neighbours.
        // Numbers run along the rows: with 8 columns, 13 stands in column 5 of row 1, both counted
        // from 0.
        const QRectF cell(at.x() + (n % GridColumns) * GridCellWidth * unit + unit,
            at.y() + (n / GridColumns) * GridCellHeight * unit + unit, (GridCellWidth - 2) * unit,
            (GridCellHeight - 2) * unit);
        box(p, cell, a.inUse ? ReportColour::InUse : ReportColour::NotInUse,
            a.inUse ? ReportColour::Heading : ReportColour::Rule, unit, 2);
        // Painted after the box, so the 9-point triangle lies over its fill and border.
        if (a.minMax) {
            QPainterPath corner;
            corner.moveTo(cell.topRight());
            corner.lineTo(cell.topRight() + QPointF(-9 * unit, 0));
            corner.lineTo(cell.topRight() + QPointF(0, 9 * unit));
            corner.closeSubpath();
            p.fillPath(corner, reportColour(ReportColour::MinMax));
        }
        // A bar 3 points high that ends 2 points above the cell's bottom edge; it can appear
        // together with the corner mark.
        if (a.recall != ReportDaliGrid::RecallNone) {
            const quint32 c
                = a.recall == ReportDaliGrid::RecallMinMax ? ReportColour::RecallMinMax : ReportColour::RecallOldValue;
            p.fillRect(QRectF(cell.left() + 3 * unit, cell.bottom() - 5 * unit, cell.width() - 6 * unit, 3 * unit),
                reportColour(c));
        }
        numberFont.setBold(a.inUse);
        p.setFont(numberFont);
        p.setPen(reportColour(a.inUse ? ReportColour::Text : ReportColour::OffText));
        // Cutting 3 points off the bottom of the rectangle lifts the centred number by 1.5 points,
        // away from the recall bar.
        p.drawText(cell.adjusted(0, 0, 0, -3 * unit), Qt::AlignCenter, QString::number(n));
    }
    QPointF line(at.x(), at.y() + 8 * GridCellHeight * unit + 4 * unit);
    legend(p, line, unit,
        {{ReportColour::InUse, grid.inUseText}, {ReportColour::NotInUse, grid.notInUseText},
            {ReportColour::MinMax, grid.minMaxText}},
        fit);
    line.ry() += LegendLine * unit;
    legend(p, line, unit, {{ReportColour::RecallMinMax, grid.recallMinMaxText}}, fit);
    line.ry() += LegendLine * unit;
    legend(p, line, unit, {{ReportColour::RecallOldValue, grid.recallOldValueText}}, fit);
    p.restore();
}

qreal dataStripLegendWidth(const ReportDataStrip& strip, qreal unit, const TextFit& fit)
{
    qreal width = 0;
    // Includes the 14 points that legend leaves behind the last label, so the result is slightly
    // wider than the ink.
    for (const QString* label : {&strip.byInputText, &strip.byReadText, &strip.readByWriteText, &strip.conflictText,
             &strip.freeText, &strip.beyondSizeText})
        width += 27 * unit + fit.width(*label);
    return width;
}

void drawDataStrip(
    QPainter& p, QPointF at, qreal unit, const ReportDataStrip& strip, const TextFit& fit, bool legendInOneLine)
{
    p.save();
    const qint64 lines = strip.lines();
    const qreal cell = StripCell * unit;
    p.setPen(QPen(reportColour(ReportColour::Rule), 0.4 * unit));
    for (qint64 line = 0; line < lines; ++line) {
        const qreal y = at.y() + line * StripLine * unit;
        const QString first = QString::number(line * StripColumns);
        // Right-aligned: whatever its number of digits, the label ends 4 points before the first
        // cell.
        text(p, QPointF(at.x() + StripLabelWidth * unit - 4 * unit - fit.width(first), y + cell - unit), first,
            ReportColour::NoteText, fit);
        // text has just set the pen to the label's colour, so the outline pen is set again on each
        // line before its cells.
        p.setPen(QPen(reportColour(ReportColour::Rule), 0.4 * unit));
        for (int c = 0; c < StripColumns; ++c) {
            const qint64 place = line * StripColumns + c;
            const QRectF r(at.x() + StripLabelWidth * unit + c * cell, y, cell, cell);
            p.setBrush(reportColour(strip.fillAt(place)));
            p.drawRect(r);
            // placeAt gives bit flags, so the dot can be added over whichever fill the place has.
            if (strip.placeAt(place) & ReportDataStrip::ReadByWrite) {
                // Keeps the outline pen for the next cell, which sets only its own brush.
                p.save();
                p.setPen(Qt::NoPen);
                p.setBrush(reportColour(ReportColour::ReadByWrite));
                p.drawEllipse(r.center(), 1.5 * unit, 1.5 * unit);
                p.restore();
            }
        }
    }
    QPointF line(at.x(), at.y() + lines * StripLine * unit + 4 * unit);
    const QList<LegendEntry> writers{
        {ReportColour::ByInput, strip.byInputText}, {ReportColour::ByRead, strip.byReadText}};
    const QList<LegendEntry> states{{ReportColour::Conflict, strip.conflictText}, {ReportColour::Free, strip.freeText},
        {ReportColour::BeyondSize, strip.beyondSizeText}};
    const LegendEntry reader{ReportColour::ReadByWrite, strip.readByWriteText, true};
    if (legendInOneLine) {
        legend(p, line, unit, writers + QList<LegendEntry>{reader} + states, fit);
    } else {
        legend(p, line, unit, writers, fit);
        line.ry() += LegendLine * unit;
        legend(p, line, unit, states, fit);
        line.ry() += LegendLine * unit;
        legend(p, line, unit, {reader}, fit);
    }
    p.restore();
}

void drawChainLine(
    QPainter& p, QPointF at, qreal unit, const QList<ReportChainBox>& boxes, int line, const TextFit& fit)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qsizetype first = qsizetype(line) * ChainBoxesPerLine;
    const qsizetype last = std::min<qsizetype>(boxes.size(), first + ChainBoxesPerLine);
    const qreal pad = 4 * unit;
    for (qsizetype i = first; i < last; ++i) {
        const ReportChainBox& b = boxes.at(i);
        const qreal x = at.x() + (i - first) * (ChainBoxWidth + ChainGap) * unit;
        const QRectF r(x, at.y(), ChainBoxWidth * unit, ChainBoxHeight * unit);
        box(p, r, reportChainBoxFill(b), reportChainBoxStroke(b), unit, 3);
        // Up to two lines (one beside the rules that enter here); a longer text is cut, the tables
        // give it whole.
        const quint32 colour = b.kind == ReportChainBox::End ? ReportColour::ProblemText
            : b.kind == ReportChainBox::Continues            ? ReportColour::NoteText
                                                             : ReportColour::Text;
        QList<std::pair<QString, quint32>> shown;
        for (const QString& l : fit.wrap(b.text, r.width() - 2 * pad, b.inputs.isEmpty() ? 2 : 1).lines)
            shown.append({l, colour});
        // first() needs wrap to return at least one line for a text that isn't empty.
        if (!b.inputs.isEmpty())
            shown.append({fit.wrap(b.inputs, r.width() - 2 * pad, 1).lines.first(), ReportColour::RecallMinMax});
        // Centres the block of lines in the box: with two lines of height 10 its top lies 10 above
        // the middle, and the ascent leads from there to the first baseline.
        qreal y = r.center().y() - shown.size() * fit.lineHeight() / 2 + fit.ascent();
        for (const auto& [l, c] : shown) {
            text(p, QPointF(r.left() + pad, y), l, c, fit);
            y += fit.lineHeight();
        }
        if (i > 0) {
            const QString joint = reportChainJoint(boxes, i);
            const qreal gapLeft = i == first ? at.x() - ChainGap * unit : x - ChainGap * unit;
            if (i == first && line > 0)
                continue; // the arrow stands at the end of the line above
            // Centred in the gap before the box; a joint wider than the gap spills evenly to both
            // sides.
            text(p, QPointF(gapLeft + (ChainGap * unit - fit.width(joint)) / 2, r.center().y() + fit.ascent() / 2.5),
                joint, ReportColour::Heading, fit);
        }
    }
    // A chain that goes on in the next line ends this one with an arrow.
    if (last < boxes.size()) {
        const QString joint = reportChainJoint(boxes, last);
        // Only a full line has boxes after it, so this is the right edge of its last box: all box
        // and gap widths less the final gap. The joint is the one before the next line's first
        // box.
        const qreal x = at.x() + ChainBoxesPerLine * (ChainBoxWidth + ChainGap) * unit - ChainGap * unit;
        text(p, QPointF(x + 2 * unit, at.y() + ChainBoxHeight * unit / 2 + fit.ascent() / 2.5), joint,
            ReportColour::Heading, fit);
    }
    p.restore();
}

} // namespace tarvex
