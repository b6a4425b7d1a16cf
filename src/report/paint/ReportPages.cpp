/*
 * Turns a report document into the bytes of a PDF in two passes. Layout first measures the texts
 * with fonts made for the PDF device and records drawing operations page by page; reportPdf then
 * replays them with a painter. This way the page count and the page numbers of the contents are
 * known before anything is painted. Inside Layout, a section turns its blocks into units, place
 * assigns them to pages, and a unit's draw call adds operations to the page that is current at
 * that moment.
 */
#include "report/paint/ReportPages.h"

#include "common/constants.h"
#include "lang/LanguageTable.h"
#include "report/paint/ReportPictures.h"
#include "report/paint/TextFit.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <memory>
#include <variant>
#include <vector>

namespace tarvex {

namespace {

constexpr int kResolution = 300; // dots per inch of the layout
// At 300 dots per inch a point is about 4.17 pixels, so 10 * kPt is about 42. Positions in the
// layout are in these pixels, counted from the top left corner inside the margins.
constexpr qreal kPt = kResolution / 72.0; // device pixels per point
constexpr qreal kMarginMm = 12;
constexpr qreal kPad = 2.0 * kPt; // inside a table cell, left and right
constexpr qreal kPadTop = 1.2 * kPt;
constexpr qreal kBlockGap = 5 * kPt;
constexpr int kRuleCellLines = 6; // the lines a cell of a rule table may take before it is cut
constexpr int kCellLines = 12;
constexpr int kFactLines = 8;

// The values index the fonts that Layout holds, so FontCount has to stay last.
enum Font : quint8 { Body, BodyBold, Text, TextBold, Title, Heading, Subheading, Footer, Picture, FontCount };

// Either a fixed text or, with contentsEntry set, a number that is looked up when the page is
// painted, because the section's page is not known yet while the contents are laid out.
struct TextOp {
    QPointF at; // the baseline's left end
    quint8 font = Body;
    quint32 colour = ReportColour::Text;
    QString text;
    int contentsEntry = -1; // >= 0: the page number of that contents entry, right-aligned at at
};
struct FillOp {
    QRectF rect;
    quint32 colour = 0;
};
struct LineOp {
    QPointF a, b;
    quint32 colour = ReportColour::Rule;
};
// Holds a pointer into the report document instead of a copy, so the document has to stay alive
// and unchanged until the pages are painted.
struct PictureOp {
    QPointF at;
    const ReportBlock* block = nullptr;
    int chain = 0; // for the chains: which chain, and which line of its boxes
    int line = 0;
};
using Op = std::variant<TextOp, FillOp, LineOp, PictureOp>;

// The operations are painted in the order they were added, so a later one covers an earlier one: a
// row's ground has to come before its text.
struct LaidPage {
    bool landscape = false;
    std::vector<Op> ops;
};

// Used both to measure the body and to set up the writer's pages. The two have to agree, or text
// placed by the layout would miss the printable area.
QPageLayout pageLayout(bool landscape)
{
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

// Normal leaves the switch and gets the plain text colour. Conflict shares the text colour of
// Problem; its coloured ground is added where table rows are drawn.
quint32 toneColour(ReportTone tone)
{
    switch (tone) {
    case ReportTone::Normal:
        break;
    case ReportTone::Off:
        return ReportColour::OffText;
    case ReportTone::Problem:
    case ReportTone::Conflict:
        return ReportColour::ProblemText;
    case ReportTone::Ok:
        return ReportColour::OkText;
    case ReportTone::Note:
        return ReportColour::NoteText;
    }
    return ReportColour::Text;
}

// A piece of the flow that is never broken across a page: a heading, a table row, a line of text,
// a picture. A unit that keeps with the next goes to the next page with it.
struct Unit {
    // The whole room the unit takes, blank space included. What draw paints may be lower than
    // this, and that is how gaps between blocks are made.
    qreal height = 0;
    // Runs later, from place, with the top of the unit. It has to capture by value, or by an index
    // or reference that is still valid then.
    std::function<void(qreal y)> draw;
    bool keepWithNext = false;
    int table = -1; // a row of this table: a page it starts on repeats the table's headings first
};

// The measured form of a table, kept for the whole layout because its rows and the headings
// repeated on later pages need it. Two columns of 100 and 50 give the edges 0, 100 and 150, one
// more than there are columns.
struct TableGeometry {
    const ReportTable* table = nullptr;
    QString caption; // the section's heading, with "(continued)"
    std::vector<qreal> left; // the left edge of each column, and the right edge of the last
    std::vector<QStringList> headingLines;
    qreal headerHeight = 0;
};

// Lays the report out top to bottom. The last entry of pages is the current page and y_ is the
// next free height on it; width and bottom follow that page's orientation, so text has to be
// wrapped after the orientation is set.
class Layout {
public:
    Layout(const ReportDocument& doc, QPaintDevice* device)
        : doc_(doc)
        , model_(doc.model)
    {
        QFont base(QStringLiteral("DejaVu Sans"));
        base.setStyleHint(QFont::SansSerif);
        const auto make = [&](qreal points, bool bold) {
            QFont f = base;
            f.setPointSizeF(points);
            f.setBold(bold);
            return std::make_unique<TextFit>(f, device);
        };
        fits_[Body] = make(7, false);
        fits_[BodyBold] = make(7, true);
        fits_[Text] = make(8.5, false);
        fits_[TextBold] = make(8.5, true);
        fits_[Title] = make(17, true);
        fits_[Heading] = make(12.5, true);
        fits_[Subheading] = make(10, true);
        fits_[Footer] = make(7, false);
        fits_[Picture] = make(6.5, false);
        // Comes after the fonts are made, because the room kept for the foot is measured with the
        // footer font.
        for (const bool landscape : {false, true}) {
            const QRectF paint = pageLayout(landscape).paintRectPixels(kResolution);
            body_[landscape] = QSizeF(paint.width(), paint.height() - footerHeight());
        }
    }

    const TextFit& fit(Font f) const { return *fits_[f]; }
    qreal footerHeight() const { return fits_[Footer]->lineHeight() * 2.5; }
    QSizeF bodySize(bool landscape) const { return body_[landscape]; }

    void layOut()
    {
        // There has to be a page before anything is measured, since width and bottom read the last
        // one. The closing endStretch adds the column lines of a table that reaches the end of the
        // report.
        startPage(false);
        firstPage();
        for (qsizetype i = 0; i < model_.sections.size(); ++i)
            section(i);
        endStretch();
    }

    std::vector<LaidPage> pages;
    std::vector<int> contentsPages; // the page (from 1) of each section in the contents
    std::vector<TableGeometry> tables;

private:
    LaidPage& page() { return pages.back(); }
    qreal width() const { return body_[pages.back().landscape].width(); }
    qreal bottom() const { return body_[pages.back().landscape].height(); }
    bool pageIsEmpty() const { return y_ <= 0; }

    void startPage(bool landscape)
    {
        // Closes the open table stretch, whose column lines belong to the page being left.
        endStretch();
        pages.push_back(LaidPage{landscape, {}});
        y_ = 0;
    }

    void text(qreal x, qreal baseline, Font f, const QString& t, quint32 colour = ReportColour::Text)
    {
        page().ops.emplace_back(TextOp{QPointF(x, baseline), f, colour, t});
    }
    void fill(const QRectF& r, quint32 colour) { page().ops.emplace_back(FillOp{r, colour}); }
    void line(QPointF a, QPointF b, quint32 colour = ReportColour::Rule)
    {
        page().ops.emplace_back(LineOp{a, b, colour});
    }

    // Places the units in order, each whole on one page.
    void place(std::vector<Unit>& units)
    {
        for (std::size_t i = 0; i < units.size(); ++i) {
            // Adds up this unit and those chained to it, through the first that does not keep with
            // its next. With 100 pixels left, a heading of 60 that keeps with a row of 50 needs
            // 110, so both move to the next page.
            qreal need = 0;
            for (std::size_t j = i; j < units.size(); ++j) {
                need += units[j].height;
                if (!units[j].keepWithNext)
                    break;
            }
            // An empty page takes the unit even if it is too tall; breaking again would only leave
            // a blank page before it.
            if (y_ + need > bottom() && !pageIsEmpty()) {
                startPage(page().landscape);
                // The repeated headings move y_ down, so the row has to be drawn at the value y_
                // has after this.
                if (units[i].table >= 0)
                    tableContinues(tables[std::size_t(units[i].table)]);
            }
            units[i].draw(y_);
            y_ += units[i].height;
        }
    }

    // ---- pieces ----

    Unit headingUnit(const QString& t, Font f, qreal above, qreal below)
    {
        const TextFit& fit = this->fit(f);
        const QStringList lines = fit.wrap(t, width(), 3).lines;
        // The space above and below is part of the unit's height, so it counts when place looks
        // for room.
        const qreal h = above + lines.size() * fit.lineHeight() + below;
        return {h,
            [this, lines, f, above](qreal y) {
                qreal base = y + above + this->fit(f).ascent();
                for (const QString& l : lines) {
                    text(0, base, f, l, f == Title ? ReportColour::Text : ReportColour::Heading);
                    base += this->fit(f).lineHeight();
                }
            },
            true};
    }

    // Makes a unit of each wrapped line, so a long paragraph may run on to the next page between
    // two lines. The bullet hangs left of the indent, on the first line alone.
    void textLines(std::vector<Unit>& units, const QString& t, Font f, quint32 colour, qreal indent,
        const QString& bullet = QString())
    {
        const TextFit& fit = this->fit(f);
        const QStringList lines = fit.wrap(t, width() - indent).lines;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString l = lines.at(i);
            const bool first = i == 0;
            units.push_back({fit.lineHeight(), [this, l, f, colour, indent, bullet, first](qreal y) {
                                 const qreal base = y + this->fit(f).ascent();
                                 if (first && !bullet.isEmpty())
                                     text(indent - this->fit(f).width(bullet) - 3 * kPt, base, f, bullet, colour);
                                 text(indent, base, f, l, colour);
                             }});
        }
    }

    void facts(std::vector<Unit>& units, const QList<std::pair<QString, QString>>& pairs)
    {
        const TextFit& label = fit(TextBold);
        const TextFit& value = fit(Text);
        qreal labelWidth = 0;
        for (const auto& [l, v] : pairs)
            labelWidth = std::max(labelWidth, label.width(l));
        // The label column is as wide as the widest label but at most 40% of the page, plus a gap
        // of 10 points. On a page 2000 wide, a label of 1000 gives a column of 800 and the gap,
        // and the label wraps in 800.
        labelWidth = std::min(labelWidth, width() * 0.4) + 10 * kPt;
        for (const auto& [l, v] : pairs) {
            const QStringList labels = label.wrap(l, labelWidth - 10 * kPt, 3).lines;
            const QStringList values = value.wrap(v, width() - labelWidth, kFactLines, markFor()).lines;
            // The taller side sets the height, and both sides step by the line height of the value
            // font, so their first lines share a baseline.
            const qreal h = std::max(labels.size(), values.size()) * value.lineHeight() + 1 * kPt;
            units.push_back({h, [this, labels, values, labelWidth](qreal y) {
                                 qreal base = y + fit(Text).ascent();
                                 for (const QString& t : labels) {
                                     text(0, base, TextBold, t);
                                     base += fit(Text).lineHeight();
                                 }
                                 base = y + fit(Text).ascent();
                                 for (const QString& t : values) {
                                     text(labelWidth, base, Text, t);
                                     base += fit(Text).lineHeight();
                                 }
                             }});
        }
    }

    // Gives the wrapping code a function that writes the mark for text that was cut, with the
    // number it is passed filled in. It captures a copy of the mark, so it does not depend on this
    // object.
    std::function<QString(qsizetype)> markFor() const
    {
        const QString mark = model_.cutMark;
        return [mark](qsizetype left) { return fillNumbers(mark, {left}); };
    }

    // Column widths from what the cells hold: each its natural width when all fit; otherwise the
    // narrow ones keep theirs and the wide ones share the rest. A rule table fills the width.
    std::vector<qreal> columnWidths(const ReportTable& t) const
    {
        const TextFit& body = fit(Body);
        const TextFit& bold = fit(BodyBold);
        const std::size_t n = std::size_t(t.headings.size());
        // natural is the width a column needs to show its longest cell on one line; least is the
        // width of the longest word in its heading, so that headings need not break inside a word.
        std::vector<qreal> natural(n), least(n);
        for (std::size_t c = 0; c < n; ++c) {
            natural[c] = bold.width(t.headings.at(qsizetype(c)));
            least[c] = bold.longestWord(t.headings.at(qsizetype(c)));
        }
        for (const ReportRow& row : t.rows) {
            for (std::size_t c = 0; c < n && c < std::size_t(row.cells.size()); ++c)
                natural[c] = std::max(natural[c], body.width(row.cells.at(qsizetype(c))));
        }
        const qreal room = width();
        qreal sum = 0;
        for (std::size_t c = 0; c < n; ++c) {
            // The extra pixel keeps a column at its natural width clear of rounding when table
            // tests whether a cell fits on one line.
            natural[c] += 2 * kPad + 1;
            least[c] = std::min(natural[c], least[c] + 2 * kPad + 1);
            sum += natural[c];
        }
        std::vector<qreal> w = natural;
        if (sum <= room) {
            // Scales the columns up in proportion: in a room of 600, widths of 100 and 200 become
            // 200 and 400. The test for a sum above 0 avoids a division by zero in a table without
            // columns.
            if (t.ruleTable && sum > 0) {
                for (qreal& x : w)
                    x *= room / sum;
            }
            return w;
        }
        // Columns that need no more than an equal share are settled first, and what they leave is
        // shared again. For a room of 500 and widths 50, 100, 400 and 600 the share is 125; the
        // first two keep their width, and 350 is left for two columns. The next share, 175,
        // settles no other, so both get 175.
        std::vector<bool> open(n, true);
        qreal left = room;
        std::size_t openCount = n;
        for (bool changed = true; changed && openCount > 0;) {
            changed = false;
            const qreal share = left / qreal(openCount);
            for (std::size_t c = 0; c < n; ++c) {
                if (open[c] && natural[c] <= share) {
                    open[c] = false;
                    left -= natural[c];
                    --openCount;
                    changed = true;
                }
            }
        }
        const qreal share = openCount ? left / qreal(openCount) : 0;
        qreal total = 0;
        for (std::size_t c = 0; c < n; ++c) {
            // A wide column does not go below its longest heading word, which can push the total
            // past the room again.
            if (open[c])
                w[c] = std::max(share, least[c]);
            total += w[c];
        }
        // If the minimum widths do not fit together, every column shrinks by the same factor, so
        // the table never runs past the page's right edge.
        if (total > room) {
            for (qreal& x : w)
                x *= room / total;
        }
        return w;
    }

    void drawHeader(const TableGeometry& g, qreal y)
    {
        const qreal right = g.left.back();
        fill(QRectF(0, y, right, g.headerHeight), ReportColour::HeaderGround);
        const TextFit& bold = fit(BodyBold);
        // The last entry of left is the right edge of the table, not a column, so the loop stops
        // one short.
        for (std::size_t c = 0; c + 1 < g.left.size(); ++c) {
            qreal base = y + kPadTop + bold.ascent();
            for (const QString& l : g.headingLines[c]) {
                text(g.left[c] + kPad, base, BodyBold, l);
                base += bold.lineHeight();
            }
        }
        gridLines(g, y, g.headerHeight, true);
    }

    // The lines between the rows; those between the columns are drawn once for each stretch of a
    // table on a page.
    void gridLines(const TableGeometry& g, qreal y, qreal h, bool top)
    {
        const qreal right = g.left.back();
        if (top)
            line(QPointF(0, y), QPointF(right, y));
        line(QPointF(0, y + h), QPointF(right, y + h));
        // The table's index comes from the address, so g has to be an element of tables and never
        // a copy.
        const int index = int(&g - tables.data());
        // A new table or a new page ends the running stretch. Otherwise the stretch just grows to
        // the bottom of this row, and each column line becomes one long line instead of a piece
        // per row.
        if (stretch_.table != index || stretch_.page != pages.size())
            endStretch();
        if (stretch_.table < 0)
            stretch_ = {index, pages.size(), y, y};
        stretch_.bottom = y + h;
    }
    void endStretch()
    {
        if (stretch_.table >= 0) {
            const TableGeometry& g = tables[std::size_t(stretch_.table)];
            // The lines go to the page where the stretch began, which need not be the current one.
            // Being added after the rows, they are painted over the grounds.
            auto& ops = pages[stretch_.page - 1].ops;
            for (const qreal x : g.left)
                ops.emplace_back(LineOp{QPointF(x, stretch_.top), QPointF(x, stretch_.bottom)});
        }
        stretch_ = {};
    }

    // Puts the caption and the column headings at the top of a page on which a row of a table
    // already begun is the first unit, and moves y_ below them.
    void tableContinues(const TableGeometry& g)
    {
        const TextFit& f = fit(Subheading);
        text(0, y_ + f.ascent(), Subheading, g.caption, ReportColour::Heading);
        y_ += f.lineHeight() + 2 * kPt;
        drawHeader(g, y_);
        y_ += g.headerHeight;
    }

    void table(std::vector<Unit>& units, const ReportTable& t, const QString& sectionHeading)
    {
        TableGeometry g;
        g.table = &t;
        g.caption = trimmedJoin(sectionHeading, model_.continued);
        const std::vector<qreal> widths = columnWidths(t);
        g.left.push_back(0);
        for (const qreal w : widths)
            g.left.push_back(g.left.back() + w);
        const TextFit& bold = fit(BodyBold);
        const TextFit& body = fit(Body);
        std::size_t most = 1;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            g.headingLines.push_back(bold.wrap(t.headings.at(qsizetype(c)), widths[c] - 2 * kPad, 3).lines);
            most = std::max(most, std::size_t(g.headingLines.back().size()));
        }
        g.headerHeight = most * bold.lineHeight() + 2 * kPadTop;
        tables.push_back(g);
        // The closures keep this index rather than a reference, because tables may move its
        // elements when another table is added.
        const int index = int(tables.size() - 1);

        // The headings carry no table index of their own: if this unit starts a page, repeating
        // the headings first would show them twice.
        units.push_back({g.headerHeight, [this, index](qreal y) { drawHeader(tables[std::size_t(index)], y); }, true});
        const int maxLines = t.ruleTable ? kRuleCellLines : kCellLines;
        const auto mark = markFor();
        for (qsizetype r = 0; r < t.rows.size(); ++r) {
            const ReportRow& row = t.rows.at(r);
            std::vector<QStringList> cells;
            cells.reserve(widths.size());
            std::size_t lines = 1;
            for (std::size_t c = 0; c < widths.size(); ++c) {
                // A row with fewer cells than there are headings is filled up with empty ones.
                const QString& cell = c < std::size_t(row.cells.size()) ? row.cells.at(qsizetype(c)) : QString();
                // A cell that fits is its own one line, without a pass over its characters again.
                if (body.width(cell) <= widths[c] - 2 * kPad)
                    cells.push_back(QStringList{cell});
                else
                    cells.push_back(body.wrap(cell, widths[c] - 2 * kPad, maxLines, mark).lines);
                lines = std::max(lines, std::size_t(cells.back().size()));
            }
            const qreal h = lines * body.lineHeight() + 2 * kPadTop;
            const bool second = r % 2 == 1;
            // The last row never stands alone on a page.
            const bool keep = r == 0 || (t.rows.size() >= 3 && r == t.rows.size() - 2);
            // With five rows, rows 0 and 3 keep with the next, so the headings stay with rows 0
            // and 1, and rows 3 and 4 stay together. A single row does not keep, or it would tie
            // the block after the table to it.
            units.push_back({h,
                [this, index, cells = std::move(cells), h, second, tone = row.tone](qreal y) {
                    const TableGeometry& g = tables[std::size_t(index)];
                    // Below the line above, which two grounds in a row would cover.
                    const QRectF ground(0, y + 1, g.left.back(), h - 1);
                    if (tone == ReportTone::Conflict)
                        fill(ground, ReportColour::ConflictGround);
                    else if (second)
                        fill(ground, ReportColour::AlternateGround);
                    const quint32 colour = toneColour(tone);
                    const TextFit& f = fit(Body);
                    for (std::size_t c = 0; c < cells.size(); ++c) {
                        qreal base = y + kPadTop + f.ascent();
                        for (const QString& l : cells[c]) {
                            if (!l.isEmpty())
                                text(g.left[c] + kPad, base, Body, l, colour);
                            base += f.lineHeight();
                        }
                    }
                    gridLines(g, y, h, false);
                },
                keep && t.rows.size() > 1, index});
        }
    }

    static QString trimmedJoin(const QString& a, const QString& b)
    {
        return b.isEmpty() ? a : a + QLatin1Char(' ') + b;
    }

    // The closure refers to the block inside the model, which outlives the layout; the picture
    // itself is drawn later by reportPdf.
    void picture(std::vector<Unit>& units, const ReportBlock& block, qreal height)
    {
        units.push_back({height * kPt + kBlockGap, [this, &block](qreal y) {
                             page().ops.emplace_back(PictureOp{QPointF(0, y), &block});
                         }});
    }

    // Makes a unit of each line of boxes, so a long chain can break across pages. The first line
    // keeps with the second, and the gap to the next chain is part of the last line's height.
    void chains(std::vector<Unit>& units, const ReportBlock& block)
    {
        const auto& c = std::get<ReportChains>(block);
        for (qsizetype i = 0; i < c.chains.size(); ++i) {
            const int lines = chainLines(reportChainBoxes(c.chains.at(i)));
            for (int l = 0; l < lines; ++l) {
                const bool lastLine = l == lines - 1;
                units.push_back({(chainLineHeight() + (lastLine ? ReportPicture::ChainLineGap : 0)) * kPt,
                    [this, &block, i, l](qreal y) {
                        page().ops.emplace_back(PictureOp{QPointF(0, y), &block, int(i), l});
                    },
                    !lastLine && l == 0});
            }
        }
    }

    void signOff(std::vector<Unit>& units, const ReportSignOff& s)
    {
        facts(units, s.facts);
        const TextFit& label = fit(TextBold);
        qreal labelWidth = 0;
        for (const QString& f : s.fields)
            labelWidth = std::max(labelWidth, label.width(f));
        labelWidth += 12 * kPt;
        for (const QString& f : s.fields) {
            // The baseline is 4 points above the bottom of the 34, which leaves 30 points above it
            // for writing by hand. The rule runs up to 300 points to the right of the labels and
            // stops at the page edge.
            const qreal h = 34 * kPt;
            units.push_back({h, [this, f, labelWidth, h](qreal y) {
                                 const qreal base = y + h - 4 * kPt;
                                 text(0, base, TextBold, f);
                                 line(QPointF(labelWidth, base + 2 * kPt),
                                     QPointF(std::min(width(), labelWidth + 300 * kPt), base + 2 * kPt),
                                     ReportColour::Text);
                             }});
        }
    }

    void blockUnits(std::vector<Unit>& units, const ReportBlock& block, const QString& sectionHeading)
    {
        const std::size_t before = units.size();
        if (const auto* b = std::get_if<ReportSubheading>(&block)) {
            // Returns before the block gap is added, so a subheading stays close to what it
            // introduces.
            units.push_back(headingUnit(b->text, Subheading, 3 * kPt, 2 * kPt));
            return;
        }
        if (const auto* b = std::get_if<ReportParagraph>(&block)) {
            textLines(units, b->text, Text, toneColour(b->tone), 0);
            // A line that says what follows stays with it.
            if (units.size() == before + 1)
                units.back().keepWithNext = true;
        } else if (const auto* b = std::get_if<ReportList>(&block)) {
            for (const QString& item : b->items)
                textLines(units, item, Text, toneColour(b->tone), 10 * kPt, QStringLiteral("\u2022"));
        } else if (const auto* b = std::get_if<ReportFacts>(&block))
            facts(units, b->pairs);
        else if (const auto* b = std::get_if<ReportTable>(&block))
            table(units, *b, sectionHeading);
        else if (std::holds_alternative<ReportDaliGrid>(block))
            picture(units, block, daliGridHeight());
        else if (std::holds_alternative<ReportChains>(block))
            chains(units, block);
        else if (const auto* b = std::get_if<ReportDataStrip>(&block))
            picture(units, block, dataStripHeight(*b));
        else if (const auto* b = std::get_if<ReportSignOff>(&block))
            signOff(units, *b);
        // The gap goes into the height of the block's last unit after its draw was made, so it
        // stays blank. A block that made no units adds no gap.
        if (units.size() > before)
            units.back().height += kBlockGap;
    }

    // Lays out the title, the facts, the summary and the contents. Despite the name it goes
    // through place like the rest, so long contents run on to further pages.
    void firstPage()
    {
        std::vector<Unit> units;
        units.push_back(headingUnit(model_.title, Title, 0, 6 * kPt));
        facts(units, model_.facts);
        if (!model_.summary.isEmpty()) {
            units.push_back(headingUnit(model_.summaryHeading, Heading, 10 * kPt, 4 * kPt));
            facts(units, model_.summary);
        }
        if (!model_.contentsHeading.isEmpty()) {
            units.push_back(headingUnit(model_.contentsHeading, Heading, 10 * kPt, 4 * kPt));
            const TextFit& f = fit(Text);
            for (qsizetype i = 0; i < model_.sections.size(); ++i) {
                const ReportSection& s = model_.sections.at(i);
                if (!s.inContents || s.heading.isEmpty())
                    continue;
                // Reserves the entry with page 0; section fills in the real number when the
                // heading is drawn. Sections without a heading, or kept out of the contents, get
                // no entry.
                const int entry = int(contentsPages.size());
                contentsPages.push_back(0);
                contentsEntry_.insert(int(i), entry);
                const QString heading = s.heading;
                units.push_back({f.lineHeight() + 1 * kPt, [this, heading, entry](qreal y) {
                                     const TextFit& f = fit(Text);
                                     // Page numbers end 300 points from the left, about 1250
                                     // pixels, or at the page edge if that is nearer. The text
                                     // stays empty, as the number is written at painting time.
                                     const qreal right = std::min(width(), 300 * kPt);
                                     text(0, y + f.ascent(), Text, heading);
                                     page().ops.emplace_back(TextOp{
                                         QPointF(right, y + f.ascent()), Text, ReportColour::Text, QString(), entry});
                                 }});
            }
        }
        place(units);
        y_ += kBlockGap;
    }

    void section(qsizetype index)
    {
        const ReportSection& s = model_.sections.at(index);
        const bool landscape = s.landscape();
        // A page has one orientation, so a change of it needs a new page as well. A page that is
        // still empty is turned instead, which avoids a blank sheet. This comes before the units
        // are built, because they are wrapped to the page's width.
        if (s.newPage || landscape != page().landscape) {
            if (pageIsEmpty())
                page().landscape = landscape;
            else
                startPage(landscape);
        }
        std::vector<Unit> units;
        if (!s.heading.isEmpty()) {
            units.push_back(headingUnit(s.heading, Heading, pageIsEmpty() ? 0 : 8 * kPt, 4 * kPt));
            if (const auto entry = contentsEntry_.find(int(index)); entry != contentsEntry_.end()) {
                // The heading's page is the page of the unit drawn first.
                auto draw = units.back().draw;
                // The number is taken when the heading is drawn, not when the unit is built,
                // because place may first move it to a new page.
                units.back().draw = [this, draw, entry = *entry](qreal y) {
                    contentsPages[std::size_t(entry)] = int(pages.size());
                    draw(y);
                };
            }
        }
        for (const ReportBlock& block : s.blocks)
            blockUnits(units, block, s.heading);
        place(units);
    }

    const ReportDocument& doc_;
    const ReportModel& model_;
    std::unique_ptr<TextFit> fits_[FontCount];
    QSizeF body_[2];
    qreal y_ = 0;
    QHash<int, int> contentsEntry_; // section -> its entry in the contents
    // The part of a table on one page whose column lines are still to be drawn. A table of -1
    // means that none is open.
    struct Stretch {
        int table = -1;
        std::size_t page = 0; // from 1
        qreal top = 0;
        qreal bottom = 0;
    } stretch_;
};

} // namespace

// Returns the finished PDF, or an empty array when it was cancelled. The flag is looked at after
// the layout and after each page, so a cancel takes effect at the next of these points.
QByteArray reportPdf(const ReportDocument& doc, const ReportProgress& progress)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Tarvex %1 (%2)").arg(kProgramVersion, kSoftwareCode));

    // The writer is the device the fonts are measured on, so its resolution has to be set before
    // this.
    Layout layout(doc, &writer);
    layout.layOut();
    const std::vector<LaidPage>& pages = layout.pages;
    const int count = int(pages.size());
    const auto cancelled = [&] { return progress.cancel && progress.cancel->load(); };
    if (cancelled())
        return {};

    // Qt takes the first page's layout when the painter begins and a later page's at newPage, so
    // the layout is set before each of these.
    writer.setPageLayout(pageLayout(pages.front().landscape));
    QPainter painter(&writer);
    for (int n = 0; n < count; ++n) {
        const LaidPage& page = pages[std::size_t(n)];
        if (n > 0) {
            if (page.landscape != pages[std::size_t(n - 1)].landscape)
                writer.setPageLayout(pageLayout(page.landscape));
            writer.newPage();
        }
        int font = -1;
        quint32 colour = 0xffffffff;
        // Sets the font and pen just when they differ from the last ones used. The start values
        // match no font and force the first pen to be set.
        const auto use = [&](int f, quint32 c) {
            if (f >= 0 && f != font) {
                painter.setFont(layout.fit(Font(f)).font());
                font = f;
            }
            if (c != colour) {
                painter.setPen(QPen(reportColour(c), 0));
                colour = c;
            }
        };
        for (const Op& op : page.ops) {
            if (const auto* t = std::get_if<TextOp>(&op)) {
                use(t->font, t->colour);
                if (t->contentsEntry < 0) {
                    painter.drawText(t->at, t->text);
                } else {
                    // By now the layout is complete, so the entry holds its section's page. The
                    // number is moved left by its own width to end at the given point.
                    const QString number = QString::number(layout.contentsPages[std::size_t(t->contentsEntry)]);
                    painter.drawText(t->at - QPointF(layout.fit(Font(t->font)).width(number), 0), number);
                }
            } else if (const auto* f = std::get_if<FillOp>(&op)) {
                painter.fillRect(f->rect, reportColour(f->colour));
            } else if (const auto* l = std::get_if<LineOp>(&op)) {
                // Passes the current font back in, so that only the pen can change.
                use(font, l->colour);
                painter.drawLine(l->a, l->b);
            } else if (const auto* p = std::get_if<PictureOp>(&op)) {
                const TextFit& fit = layout.fit(Picture);
                if (const auto* grid = std::get_if<ReportDaliGrid>(p->block))
                    drawDaliGrid(painter, p->at, kPt, *grid, fit);
                else if (const auto* strip = std::get_if<ReportDataStrip>(p->block))
                    drawDataStrip(painter, p->at, kPt, *strip, fit);
                else if (const auto* chains = std::get_if<ReportChains>(p->block))
                    drawChainLine(painter, p->at, kPt, reportChainBoxes(chains->chains.at(p->chain)), p->line, fit);
                // Forgetting both makes the next text or line set them again, instead of relying
                // on what the picture left in the painter.
                font = -1; // the pictures set their own
                colour = 0xffffffff;
            }
        }

        // The foot: a rule, the configuration and date, and the page number.
        const QSizeF body = layout.bodySize(page.landscape);
        const TextFit& foot = layout.fit(Footer);
        // The rule lies 0.8 of a line below the body and the text begins 0.3 of a line further
        // down, inside the 2.5 lines that the layout kept free.
        const qreal lineY = body.height() + foot.lineHeight() * 0.8;
        use(Footer, ReportColour::Rule);
        painter.drawLine(QPointF(0, lineY), QPointF(body.width(), lineY));
        use(Footer, 0x444444);
        const qreal base = lineY + foot.lineHeight() * 0.3 + foot.ascent();
        painter.drawText(QPointF(0, base), doc.footer);
        const QString number = fillNumbers(doc.pageNumbers, {n + 1, count});
        painter.drawText(QPointF(body.width() - foot.width(number), base), number);

        // The page is reported before the flag is read, so a cancel made during this call stops
        // the work at this page, even if it is the last one.
        if (progress.pageDrawn)
            progress.pageDrawn(n + 1, count);
        if (cancelled()) {
            painter.end();
            return {};
        }
    }
    // The painter has to end before the buffer is read, because the closing part of the PDF is
    // written then.
    painter.end();
    return buffer.data();
}

} // namespace tarvex
