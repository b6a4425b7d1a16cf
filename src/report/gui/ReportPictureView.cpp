/*
 * Paints the data strip and, below it, the function chains with the drawing routines of the
 * report, scaled from points to pixels. showPictures stores copies and asks for a repaint.
 * sizeHint and paintEvent walk through the same heights, so a change to the spacing in one has to
 * be made in the other, or the last chains are cut off.
 */
#include "report/gui/ReportPictureView.h"

#include "report/paint/ReportPictures.h"

#include <QPaintEvent>
#include <QPainter>

namespace tarvex {

namespace {
constexpr qreal kUnit = 1.6; // pixels a point of the report's measures
constexpr qreal kMargin = 6;

// The pictures' font of the PDF pages (6.5 points) at the same scale as their lines.
QFont pictureFont(const QWidget& w)
{
    QFont f = w.font();
    // 6.5 * 1.6 is 10.4, which rounds to a font of 10 pixels.
    f.setPixelSize(int(std::lround(6.5 * kUnit)));
    return f;
}
} // namespace

ReportPictureView::ReportPictureView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("IMG_DataArray"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ReportPictureView::showPictures(const ReportDataStrip& strip, const ReportChains& chains)
{
    strip_ = strip;
    chains_ = chains;
    updateGeometry();
    update();
}

QSize ReportPictureView::sizeHint() const
{
    using namespace ReportPicture;
    qreal height = dataStripHeight(strip_, true);
    for (const ReportChain& chain : chains_.chains)
        height += chainLines(reportChainBoxes(chain)) * chainLineHeight() + ChainLineGap;
    // The sum so far is in points and is scaled here; the margins are already pixels: one on top,
    // one between strip and chains, one at the bottom.
    height = height * kUnit + 3 * kMargin;
    // The legend's width is measured with kUnit passed in, so unlike the other two it is not
    // multiplied again.
    const qreal width = std::max({(StripLabelWidth + StripColumns * StripCell) * kUnit,
                            ChainBoxesPerLine * (ChainBoxWidth + ChainGap) * kUnit,
                            dataStripLegendWidth(strip_, kUnit, TextFit(pictureFont(*this), this))})
        + 2 * kMargin;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void ReportPictureView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    const TextFit fit(pictureFont(*this), this);
    QPointF at(kMargin, kMargin);
    drawDataStrip(p, at, kUnit, strip_, fit, true);
    at.ry() += dataStripHeight(strip_, true) * kUnit + kMargin;
    for (const ReportChain& chain : chains_.chains) {
        const QList<ReportChainBox> boxes = reportChainBoxes(chain);
        const int lines = chainLines(boxes);
        for (int l = 0; l < lines; ++l) {
            const qreal h = chainLineHeight() * kUnit;
            // Lines outside the exposed area are not drawn, but the position still moves on, so
            // the lines after them land in the right place.
            if (at.y() < event->rect().bottom() && at.y() + h > event->rect().top())
                drawChainLine(p, at, kUnit, boxes, l, fit);
            at.ry() += h;
        }
        at.ry() += ReportPicture::ChainLineGap * kUnit;
    }
}

} // namespace tarvex
