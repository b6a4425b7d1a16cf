/*
 * Turns a report model into bytes for another process and into an HTML page with inline SVG
 * pictures. For the bytes, one fields() overload per block type names the fields once, and Writer
 * or Reader decides whether & writes or reads, so both directions keep the same order. The model's
 * stream operators walk the sections and then their blocks, with a type byte ahead of each block;
 * a broken input shows only in the stream's status, which the caller has to check. For the page,
 * reportHtml() sends each block to the Html visitor, which appends markup to one string and calls
 * the SVG functions for pictures. The chain box and data strip helpers settle order, kind and
 * colour apart from the drawing.
 */
#include "report/ReportModel.h"

#include <QDataStream>
#include <QIODevice>

namespace tarvex {

// One table with ruleTable set is enough to turn the whole section; a section without blocks stays
// upright.
bool ReportSection::landscape() const
{
    for (const ReportBlock& block : blocks) {
        if (const auto* table = std::get_if<ReportTable>(&block); table && table->ruleTable)
            return true;
    }
    return false;
}

// ---- passing the model to the PDF writer process ----

namespace {

QDataStream& operator<<(QDataStream& out, ReportTone tone)
{
    return out << quint8(tone);
}
// A byte above Note becomes Normal and leaves the stream's status alone, so an unknown tone costs
// the colour and not the report. The check takes Note as the highest tone: one added after it
// would be read back as Normal unless this bound moves too.
QDataStream& operator>>(QDataStream& in, ReportTone& tone)
{
    quint8 value = 0;
    in >> value;
    tone = value <= quint8(ReportTone::Note) ? ReportTone(value) : ReportTone::Normal;
    return in;
}

// Each block as its fields in order; the same list for both directions.
template <class Stream> Stream& fields(Stream& s, ReportSubheading& b)
{
    return s & b.text;
}
template <class Stream> Stream& fields(Stream& s, ReportParagraph& b)
{
    return s & b.text & b.tone;
}
template <class Stream> Stream& fields(Stream& s, ReportList& b)
{
    return s & b.items & b.tone;
}
template <class Stream> Stream& fields(Stream& s, ReportFacts& b)
{
    return s & b.pairs;
}
template <class Stream> Stream& fields(Stream& s, ReportTable& b)
{
    s& b.headings& b.ruleTable;
    // When reading, count() resizes the list to default rows, which the loop then fills; when
    // writing, it puts out the size and leaves the list as it is. It therefore has to come before
    // the loop in both directions.
    s.count(b.rows);
    for (ReportRow& row : b.rows)
        s& row.cells& row.tone;
    return s;
}
template <class Stream> Stream& fields(Stream& s, ReportDaliGrid& b)
{
    // No count goes ahead of the addresses, so the writing and the reading program must be built
    // with the same number of them.
    for (ReportDaliGrid::Address& a : b.addresses)
        s& a.inUse& a.minMax& a.recall;
    return s & b.caption & b.inUseText & b.notInUseText & b.minMaxText & b.recallMinMaxText & b.recallOldValueText;
}
template <class Stream> Stream& fields(Stream& s, ReportChains& b)
{
    s.count(b.chains);
    // steps and stepInputs are written as separate lists, each with its own count, so their
    // lengths may differ after reading; reportChainBoxes() copes with that.
    for (ReportChain& c : b.chains)
        s& c.startedBy& c.steps& c.stepInputs& c.end& c.endText;
    return s;
}
template <class Stream> Stream& fields(Stream& s, ReportDataStrip& b)
{
    return s & b.places & b.size & b.byInputText & b.byReadText & b.readByWriteText & b.conflictText & b.freeText
        & b.beyondSizeText;
}
template <class Stream> Stream& fields(Stream& s, ReportSignOff& b)
{
    return s & b.facts & b.fields;
}

// A stream that writes, or one that reads, behind one operator. Lists go element by element
// after their count, never through QDataStream's own list reading, which reserves whatever count
// a request claims.
struct Writer {
    QDataStream& stream;
    template <class T> Writer& operator&(const T& value)
    {
        stream << value;
        return *this;
    }
    // Being more specialised, this overload is preferred to the plain one for lists. A list of
    // lists recurses: the outer count, then for each inner list its count and its elements.
    template <class T> Writer& operator&(const QList<T>& list)
    {
        count(list);
        for (const T& item : list)
            *this& item;
        return *this;
    }
    template <class A, class B> Writer& operator&(const std::pair<A, B>& pair)
    {
        return *this & pair.first & pair.second;
    }
    // Always 64 bits wide, to match the qint64 that Reader::count() takes back.
    template <class T> void count(const QList<T>& list) { stream << qint64(list.size()); }
};
struct Reader {
    QDataStream& stream;
    template <class T> Reader& operator&(T& value)
    {
        stream >> value;
        return *this;
    }
    template <class T> Reader& operator&(QList<T>& list)
    {
        count(list);
        for (T& item : list) {
            *this& item;
            // Stops at the first failed element; those after it keep their default values, and the
            // failed status tells the caller that the list is not complete.
            if (stream.status() != QDataStream::Ok)
                break;
        }
        return *this;
    }
    template <class A, class B> Reader& operator&(std::pair<A, B>& pair) { return *this & pair.first & pair.second; }
    // A count that the stream cannot hold is a broken request, not a reason to ask for memory:
    // every element takes at least one byte.
    template <class T> void count(QList<T>& list)
    {
        qint64 n = 0;
        stream >> n;
        // With 40 bytes left, a count of 1000 is refused before anything is reserved. The check
        // needs a stream that has a device, and one that already holds the whole block: on a
        // device still receiving data, bytesAvailable() would be too small and good input would be
        // refused.
        if (stream.status() != QDataStream::Ok || n < 0 || n > stream.device()->bytesAvailable()) {
            stream.setStatus(QDataStream::ReadCorruptData);
            // Zero lets the loops over this list end at once, so a failure deep in the data cannot
            // start long runs of useless reads. Once the status is bad, each later count ends here
            // too.
            n = 0;
        }
        list.resize(n);
    }
};

// Ends with the number of blocks and not the blocks themselves, because each block needs its type
// byte first. The two model operators handle that in their own loops, straight after this call.
template <class Stream> Stream& sectionFields(Stream& s, ReportSection& section)
{
    s& section.heading& section.inContents& section.newPage;
    s.count(section.blocks);
    return s;
}

} // namespace

// The stream's version setting is not part of the data, so both ends have to use the same one.
QDataStream& operator<<(QDataStream& out, const ReportModel& model)
{
    Writer w{out};
    ReportModel& m = const_cast<ReportModel&>(model); // fields() is shared with reading; nothing changes
    // The reading operator repeats this list by hand. A field added, removed or moved here needs
    // the same change there, or everything after it is read from the wrong place.
    w& m.title& m.facts& m.summaryHeading& m.summary& m.contentsHeading& m.continued& m.cutMark;
    w.count(m.sections);
    for (ReportSection& section : m.sections) {
        sectionFields(w, section);
        for (ReportBlock& block : section.blocks) {
            // The type byte is the position in ReportBlock, so reordering its alternatives changes
            // the format: the same byte would then stand for another block type.
            out << quint8(block.index());
            std::visit([&](auto& b) { fields(w, b); }, block);
        }
    }
    return out;
}

namespace {
template <std::size_t... I> ReportBlock blockOfIndex(std::size_t index, std::index_sequence<I...>)
{
    ReportBlock block;
    ((index == I ? (block = std::variant_alternative_t<I, ReportBlock>{}, 0) : 0), ...);
    return block;
}
} // namespace

// On failure the model keeps what was read so far, and the stream's status is no longer Ok.
// Callers have to look at the status before they use the model.
QDataStream& operator>>(QDataStream& in, ReportModel& model)
{
    Reader r{in};
    // Starts from an empty model, so nothing of an earlier report remains after a failed read.
    model = ReportModel();
    r& model.title& model.facts& model.summaryHeading& model.summary& model.contentsHeading& model.continued& model
        .cutMark;
    r.count(model.sections);
    for (ReportSection& section : model.sections) {
        sectionFields(r, section);
        for (ReportBlock& block : section.blocks) {
            quint8 index = 0;
            in >> index;
            // Without this check an unknown type byte would be read as the first alternative, and
            // the bytes after it would be taken for the wrong fields.
            if (index >= std::variant_size_v<ReportBlock>) {
                in.setStatus(QDataStream::ReadCorruptData);
                return in;
            }
            // The block needs its type before the visit, since the type held in the variant picks
            // the fields() overload that reads the contents.
            block = blockOfIndex(index, std::make_index_sequence<std::variant_size_v<ReportBlock>>());
            std::visit([&](auto& b) { fields(r, b); }, block);
            if (in.status() != QDataStream::Ok)
                return in;
        }
    }
    return in;
}

// ---- the HTML page ----

namespace {

// The class names off, problem, conflict, ok and note are those that toneClass() returns, and
// grid, facts and field are written by the Html class; rename them in both places.
const char* const kStyle = R"(
body { font-family: "DejaVu Sans", "Segoe UI", Arial, sans-serif; font-size: 9pt; color: #1a1a1a; }
h1 { font-size: 17pt; margin-top: 0; margin-bottom: 6pt; }
h2 { font-size: 12.5pt; margin-top: 16pt; margin-bottom: 5pt; color: #1f3f5f; }
h3 { font-size: 10pt; margin-top: 9pt; margin-bottom: 4pt; color: #1f3f5f; }
p { margin-top: 2pt; margin-bottom: 4pt; }
table { border-collapse: collapse; border-color: #9aa5b1; }
th { background-color: #dde6ee; text-align: left; font-weight: bold; }
td, th { padding: 2px 4px; vertical-align: top; border: 1px solid #9aa5b1; font-size: 7.5pt; overflow-wrap: anywhere; }
table.grid tbody tr:nth-child(even) td { background-color: #f2f5f8; }
table.facts td { border: none; padding: 1px 10px 1px 0; }
tr.off td { color: #7a7a7a; }
table.grid tr.conflict td, tr.conflict td { background-color: #fde2e2; color: #a00000; }
.problem { color: #a00000; }
.ok { color: #1b6e20; }
.note { color: #555555; }
svg { display: block; margin: 4pt 0 8pt 0; }
svg text { font-family: "DejaVu Sans", "Segoe UI", Arial, sans-serif; }
.field { display: inline-block; min-width: 22em; border-bottom: 1px solid #1a1a1a; height: 2.2em; }
)";

// Also escapes double quotes, so the result fits inside the double-quoted attributes used here as
// well as between tags. Apply it once per text: a second pass would show the reader the entities.
QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// Null for Normal, which classAttribute() turns into no attribute at all.
const char* toneClass(ReportTone tone)
{
    switch (tone) {
    case ReportTone::Normal:
        break;
    case ReportTone::Off:
        return "off";
    case ReportTone::Problem:
        return "problem";
    case ReportTone::Conflict:
        return "conflict";
    case ReportTone::Ok:
        return "ok";
    case ReportTone::Note:
        return "note";
    }
    return nullptr;
}

// The result brings its own leading space, so it can follow a tag name directly: "<p%1>" becomes
// "<p>" or "<p class=\"note\">".
QString classAttribute(ReportTone tone)
{
    const char* cls = toneClass(tone);
    return cls ? QStringLiteral(" class=\"%1\"").arg(QLatin1String(cls)) : QString();
}

// Pads to six hex digits, as a CSS colour needs: 255 becomes "#0000ff". The value must not exceed
// 0xffffff, or more digits come out.
QString colour(quint32 rgb)
{
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

// Six significant digits drop trailing zeros and rounding noise, so 12.0 gives "12" and 0.5 gives
// "0.5". The decimal point does not depend on the locale. From 1000000 on the format changes to an
// exponent.
QString svgNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// A visitor for std::visit with one call operator per block type, each appending to text. A new
// alternative in ReportBlock needs an operator here, or the visit in reportHtml() does not
// compile.
class Html {
public:
    QString text;

    void heading(int level, const QString& t) { text += QStringLiteral("<h%1>%2</h%1>\n").arg(level).arg(esc(t)); }
    void facts(const QList<std::pair<QString, QString>>& pairs)
    {
        text += QStringLiteral("<table class=\"facts\" cellspacing=\"0\" cellpadding=\"1\">\n");
        for (const auto& [label, value] : pairs)
            text += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>\n").arg(esc(label), esc(value));
        text += QStringLiteral("</table>\n");
    }
    void operator()(const ReportSubheading& b) { heading(3, b.text); }
    void operator()(const ReportParagraph& b)
    {
        text += QStringLiteral("<p%1>").arg(classAttribute(b.tone)) + esc(b.text) + QStringLiteral("</p>\n");
    }
    void operator()(const ReportList& b)
    {
        text += QStringLiteral("<ul>\n");
        const QString cls = classAttribute(b.tone);
        for (const QString& item : b.items)
            text += QStringLiteral("<li%1>").arg(cls) + esc(item) + QStringLiteral("</li>\n");
        text += QStringLiteral("</ul>\n");
    }
    void operator()(const ReportFacts& b) { facts(b.pairs); }
    void operator()(const ReportTable& b)
    {
        text += QStringLiteral("<table class=\"grid\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"%1>\n<thead><tr>")
                    .arg(b.ruleTable ? QStringLiteral(" width=\"100%\"") : QString());
        for (const QString& h : b.headings)
            text += QStringLiteral("<th>%1</th>").arg(esc(h));
        text += QStringLiteral("</tr></thead>\n<tbody>\n");
        for (const ReportRow& row : b.rows) {
            text += QStringLiteral("<tr%1>").arg(classAttribute(row.tone));
            // An empty cell gets a non-breaking space, so that it still holds a line of text.
            for (const QString& c : row.cells)
                text += QStringLiteral("<td>%1</td>").arg(c.isEmpty() ? QStringLiteral("&nbsp;") : esc(c));
            text += QStringLiteral("</tr>\n");
        }
        text += QStringLiteral("</tbody></table>\n");
    }
    void operator()(const ReportDaliGrid& b) { text += daliGridSvg(b); }
    void operator()(const ReportChains& b) { text += chainsSvg(b); }
    void operator()(const ReportDataStrip& b) { text += dataStripSvg(b); }
    void operator()(const ReportSignOff& b)
    {
        facts(b.facts);
        text += QStringLiteral("<table class=\"facts\" cellspacing=\"0\" cellpadding=\"6\">\n");
        // The span stays empty: its bottom border from the style sheet is the line to write on.
        for (const QString& field : b.fields)
            text += QStringLiteral("<tr><td><b>%1</b></td><td><span class=\"field\"></span></td></tr>\n")
                        .arg(esc(field));
        text += QStringLiteral("</table>\n");
    }
};

// ---- SVG pieces ----

QString svgStart(double width, double height, const QString& label)
{
    // The viewBox repeats width and height, so one drawing unit is one CSS pixel. The caller
    // appends the closing svg tag.
    return QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" role=\"img\" aria-label=\"%3\">\n")
        .arg(svgNumber(width), svgNumber(height), esc(label));
}

QString svgRect(double x, double y, double w, double h, quint32 fill, quint32 stroke, double radius = 0)
{
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"%5 fill=\"%6\" stroke=\"%7\" "
                          "stroke-width=\"0.8\"/>\n")
        .arg(svgNumber(x), svgNumber(y), svgNumber(w), svgNumber(h),
            radius > 0 ? QStringLiteral(" rx=\"%1\"").arg(svgNumber(radius)) : QString(), colour(fill), colour(stroke));
}

// y is the baseline and not the top of the text. The text is escaped here, so callers pass it raw.
QString svgText(
    double x, double y, const QString& text, double size, quint32 fill, const char* anchor = "start", bool bold = false)
{
    return QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\" fill=\"%4\" text-anchor=\"%5\"%6>%7</text>\n")
        .arg(svgNumber(x), svgNumber(y), svgNumber(size), colour(fill), QLatin1String(anchor),
            bold ? QStringLiteral(" font-weight=\"bold\"") : QString(), esc(text));
}

// A legend line of swatches and their texts, from x at baseline y.
QString svgLegend(double y, const QList<std::pair<quint32, QString>>& entries)
{
    QString s;
    double x = 0;
    for (const auto& [fill, label] : entries) {
        // The swatch runs from 8 above the baseline to 2 below it, which puts it level with the
        // text beside it.
        s += svgRect(x, y - 8, 10, 10, fill, ReportColour::Rule);
        s += svgText(x + 14, y, label, 8, ReportColour::Text);
        // The label's width is estimated from its length, as no font is measured here: a label of
        // 10 characters moves x on by 24 + 52 = 76.
        x += 24 + label.size() * 5.2;
    }
    return s;
}

// A box's text cut to what its width holds, the whole text in its title.
QString fitted(const QString& text, int chars)
{
    return text.size() <= chars ? text : text.left(chars - 1) + QChar(0x2026);
}

} // namespace

QString daliGridSvg(const ReportDaliGrid& grid)
{
    using namespace ReportPicture;
    const double width = GridColumns * GridCellWidth;
    // Eight rows of cells hold the 64 addresses as long as GridColumns is at least 8; the extra
    // line is for the caption on top.
    const double gridHeight = 8 * GridCellHeight + LegendLine;
    const double height = gridHeight + 3 * LegendLine + 6;
    QString s = svgStart(width + 1, height, grid.caption);
    s += svgText(0, LegendLine - 3, grid.caption, 8, ReportColour::Heading, "start", true);
    for (int n = 0; n < 64; ++n) {
        const ReportDaliGrid::Address& a = grid.addresses[std::size_t(n)];
        // Cells are filled row by row. With 8 columns, address 10 would stand in column 2 of row
        // 1, both counted from 0. The half unit keeps the outer strokes inside the picture, which
        // is why the picture is one unit wider than its cells.
        const double x = (n % GridColumns) * GridCellWidth + 0.5;
        const double y = LegendLine + (n / GridColumns) * GridCellHeight + 0.5;
        s += QStringLiteral("<g><title>%1</title>\n").arg(n);
        s += svgRect(x + 1, y + 1, GridCellWidth - 2, GridCellHeight - 2,
            a.inUse ? ReportColour::InUse : ReportColour::NotInUse,
            a.inUse ? ReportColour::Heading : ReportColour::Rule, 2);
        s += svgText(x + GridCellWidth / 2, y + GridCellHeight / 2 + 3, QString::number(n), 10,
            a.inUse ? ReportColour::Text : ReportColour::OffText, "middle", a.inUse);
        // A triangle in the cell's upper right corner: 9 to the left, then down the diagonal to
        // the right edge, then closed.
        if (a.minMax) {
            s += QStringLiteral("<path d=\"M%1 %2 h-9 l9 9 z\" fill=\"%3\"/>\n")
                     .arg(svgNumber(x + GridCellWidth - 1), svgNumber(y + 1), colour(ReportColour::MinMax));
        }
        // A bar along the cell's lower edge, clear of the corner triangle, so an address can show
        // both marks at once.
        if (a.recall != ReportDaliGrid::RecallNone) {
            s += svgRect(x + 4, y + GridCellHeight - 6, GridCellWidth - 8, 3,
                a.recall == ReportDaliGrid::RecallMinMax ? ReportColour::RecallMinMax : ReportColour::RecallOldValue,
                a.recall == ReportDaliGrid::RecallMinMax ? ReportColour::RecallMinMax : ReportColour::RecallOldValue);
        }
        s += QStringLiteral("</g>\n");
    }
    // The last of the three legend baselines falls at gridHeight + 3 * LegendLine + 2, which
    // leaves 4 units of the height below it; the swatches need 2 of them.
    double y = gridHeight + LegendLine + 2;
    s += svgLegend(y,
        {{ReportColour::InUse, grid.inUseText}, {ReportColour::NotInUse, grid.notInUseText},
            {ReportColour::MinMax, grid.minMaxText}});
    y += LegendLine;
    s += svgLegend(y, {{ReportColour::RecallMinMax, grid.recallMinMaxText}});
    y += LegendLine;
    s += svgLegend(y, {{ReportColour::RecallOldValue, grid.recallOldValueText}});
    return s + QStringLiteral("</svg>\n");
}

namespace { } // namespace

// Function leaves the switch and shares the final return, so a kind with no case of its own is
// filled like a function.
quint32 reportChainBoxFill(const ReportChainBox& box)
{
    switch (box.kind) {
    case ReportChainBox::Input:
        return ReportColour::Input;
    case ReportChainBox::Function:
        break;
    case ReportChainBox::End:
        return ReportColour::ConflictGround;
    case ReportChainBox::Continues:
        return ReportColour::NotInUse;
    }
    return ReportColour::Function;
}

quint32 reportChainBoxStroke(const ReportChainBox& box)
{
    switch (box.kind) {
    case ReportChainBox::Input:
        return ReportColour::RecallMinMax;
    case ReportChainBox::Function:
        break;
    case ReportChainBox::End:
        return ReportColour::Conflict;
    case ReportChainBox::Continues:
        return ReportColour::Rule;
    }
    return ReportColour::Heading;
}

// Puts a chain into drawing order: the rules that start it, its functions, then how it ends. A
// chain with two rules, three steps and the end Joins gives six boxes; with the end Done it gives
// five, as Done has no box.
QList<ReportChainBox> reportChainBoxes(const ReportChain& chain)
{
    QList<ReportChainBox> boxes;
    for (const QString& rule : chain.startedBy)
        boxes.append({ReportChainBox::Input, rule, QString()});
    for (qsizetype i = 0; i < chain.steps.size(); ++i) {
        // value() gives an empty list where stepInputs is shorter than steps, so such a step gets
        // a box without an inputs line.
        const QStringList inputs = chain.stepInputs.value(i);
        boxes.append({ReportChainBox::Function, chain.steps.at(i),
            inputs.isEmpty() ? QString() : QStringLiteral("\u2190 ") + inputs.join(QStringLiteral(", "))});
    }
    if (chain.end == ReportChain::Joins)
        boxes.append({ReportChainBox::Continues, chain.endText, QString()});
    else if (chain.end != ReportChain::Done)
        boxes.append({ReportChainBox::End, chain.endText, QString()});
    return boxes;
}

// The sign between box i - 1 and box i, so i must be at least 1 and less than the number of boxes.
// Two starting rules side by side are joined by a plus, any other pair by an arrow.
QString reportChainJoint(const QList<ReportChainBox>& boxes, qsizetype i)
{
    const bool twoRules = boxes.at(i - 1).kind == ReportChainBox::Input && boxes.at(i).kind == ReportChainBox::Input;
    return twoRules ? QStringLiteral("+") : QStringLiteral("\u2192");
}

QString chainsSvg(const ReportChains& chains)
{
    using namespace ReportPicture;
    const double lineHeight = ChainBoxHeight + ChainLineGap;
    int lines = 0;
    // The height has to be known before the svg tag is written, so the boxes are built once here
    // to count lines and again below to draw them. The division rounds up: with 4 boxes to a line,
    // 9 boxes would take (9 + 3) / 4 = 3 lines.
    for (const ReportChain& chain : chains.chains)
        lines += int((reportChainBoxes(chain).size() + ChainBoxesPerLine - 1) / ChainBoxesPerLine);
    const double width = ChainBoxesPerLine * ChainBoxWidth + (ChainBoxesPerLine - 1) * ChainGap + 2;
    const double height = lines * lineHeight + chains.chains.size() * ChainLineGap;
    QString s = svgStart(width, height, QString());
    double y = 0.5;
    for (const ReportChain& chain : chains.chains) {
        const QList<ReportChainBox> boxes = reportChainBoxes(chain);
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            const int column = int(i % ChainBoxesPerLine);
            // The first box of a chain also has column 0 but must not move down, since y already
            // stands at the chain's first line.
            if (i > 0 && column == 0)
                y += lineHeight;
            const double x = 0.5 + column * (ChainBoxWidth + ChainGap);
            const ReportChainBox& box = boxes.at(i);
            const QString title = box.inputs.isEmpty() ? box.text : box.text + QLatin1Char('\n') + box.inputs;
            s += QStringLiteral("<g><title>%1</title>\n").arg(esc(title));
            s += svgRect(x, y, ChainBoxWidth, ChainBoxHeight, reportChainBoxFill(box), reportChainBoxStroke(box), 4);
            // A box without inputs has one line at half height. With inputs it has two, in smaller
            // type, which is why they may be 26 characters long and not 24.
            if (box.inputs.isEmpty()) {
                s += svgText(x + 5, y + ChainBoxHeight / 2 + 3, fitted(box.text, 24), 8, ReportColour::Text);
            } else {
                s += svgText(x + 5, y + 10, fitted(box.text, 26), 7.5, ReportColour::Text);
                s += svgText(x + 5, y + 20, fitted(box.inputs, 26), 7.5, ReportColour::RecallMinMax);
            }
            s += QStringLiteral("</g>\n");
            // The arrow to the next box: beside it, or from the end of the line to the next.
            if (i + 1 < boxes.size()) {
                const bool wraps = column == ChainBoxesPerLine - 1;
                const double ax = wraps ? x + ChainBoxWidth + 2 : x + ChainBoxWidth;
                s += svgText(ax + ChainGap / 2 - (wraps ? 2 : 0), y + ChainBoxHeight / 2 + 4,
                    reportChainJoint(boxes, i + 1), 11, ReportColour::Heading, "middle");
            }
        }
        // Leaves the chain's last line and adds one more gap, matching the gap per chain in the
        // height above.
        y += lineHeight + ChainLineGap;
    }
    return s + QStringLiteral("</svg>\n");
}

// Covers the declared size and any places beyond it, rounded up to whole lines. With 32 columns,
// 33 places would take 2 lines. An empty array still gets one line.
qint64 ReportDataStrip::lines() const
{
    const qint64 shown = std::max<qint64>(size, places.size());
    return std::max<qint64>(1, (shown + ReportPicture::StripColumns - 1) / ReportPicture::StripColumns);
}

// Places past the end of the stored ones have no state. Drawing relies on this, because the last
// line is filled up to StripColumns. place must not be negative.
quint8 ReportDataStrip::placeAt(qint64 place) const
{
    return place < places.size() ? quint8(places.at(place)) : 0;
}

// A place can carry several flags but has one fill, so the order of the tests decides: conflict,
// then input, then read. With size 100 and no flags, place 99 is Free and place 100 is BeyondSize,
// but place 100 with ByInput still shows as ByInput. A size of 0 marks nothing as beyond.
// ReadByWrite has no fill, as dataStripSvg() draws it as a dot.
quint32 ReportDataStrip::fillAt(qint64 place) const
{
    const quint8 state = placeAt(place);
    if (state & InConflict)
        return ReportColour::Conflict;
    if (state & ByInput)
        return ReportColour::ByInput;
    if (state & ByRead)
        return ReportColour::ByRead;
    if (size > 0 && place >= size)
        return ReportColour::BeyondSize;
    return ReportColour::Free;
}

QString dataStripSvg(const ReportDataStrip& strip)
{
    using namespace ReportPicture;
    const qint64 lines = strip.lines();
    const double width = StripLabelWidth + StripColumns * StripCell + 2;
    const double height = lines * StripLine + 3 * LegendLine + 6;
    QString s = svgStart(width, height, QString());
    for (qint64 line = 0; line < lines; ++line) {
        const double y = line * StripLine + 0.5;
        // Each line is labelled with the number of its first place, set against the cells by the
        // end anchor.
        s += svgText(StripLabelWidth - 4, y + StripCell - 0.5, QString::number(line * StripColumns), 7,
            ReportColour::NoteText, "end");
        for (int c = 0; c < StripColumns; ++c) {
            const qint64 place = line * StripColumns + c;
            const double x = StripLabelWidth + c * StripCell;
            const quint32 fill = strip.fillAt(place);
            // %3 serves as both width and height. The place goes in with a second arg() because
            // the first takes strings; that works as the numbers and colours put in before it
            // contain no percent sign.
            s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" fill=\"%4\" stroke=\"%5\" "
                                "stroke-width=\"0.4\"><title>%6</title></rect>\n")
                     .arg(svgNumber(x), svgNumber(y), svgNumber(StripCell), colour(fill), colour(ReportColour::Rule))
                     .arg(place);
            // Drawn after the cell so that it lies on top, which lets a place show its fill and
            // this mark together.
            if (strip.placeAt(place) & ReportDataStrip::ReadByWrite) {
                s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"1.5\" fill=\"%3\"/>\n")
                         .arg(svgNumber(x + StripCell / 2), svgNumber(y + StripCell / 2),
                             colour(ReportColour::ReadByWrite));
            }
        }
    }
    double y = lines * StripLine + LegendLine;
    s += svgLegend(y, {{ReportColour::ByInput, strip.byInputText}, {ReportColour::ByRead, strip.byReadText}});
    y += LegendLine;
    s += svgLegend(y,
        {{ReportColour::Conflict, strip.conflictText}, {ReportColour::Free, strip.freeText},
            {ReportColour::BeyondSize, strip.beyondSizeText}});
    y += LegendLine;
    // svgLegend() draws squares, so the dot's entry is built by hand; its text starts at 14, in
    // line with the first entries of the lines above.
    s += QStringLiteral("<circle cx=\"5\" cy=\"%1\" r=\"2\" fill=\"%2\"/>\n")
             .arg(svgNumber(y - 3), colour(ReportColour::ReadByWrite));
    s += svgText(14, y, strip.readByWriteText, 8, ReportColour::Text);
    return s + QStringLiteral("</svg>\n");
}

// documentTitle goes into the head, while the visible heading is the model's own title.
// contentsHeading, continued, cutMark and the sections' inContents and newPage have no part in
// this form.
QString reportHtml(const ReportModel& model, const QString& documentTitle)
{
    Html page;
    page.heading(1, model.title);
    page.facts(model.facts);
    if (!model.summary.isEmpty()) {
        page.heading(2, model.summaryHeading);
        page.facts(model.summary);
    }
    for (const ReportSection& section : model.sections) {
        if (!section.heading.isEmpty())
            page.heading(2, section.heading);
        // The visitor is passed by reference, so the blocks add to the same text in the order of
        // the model.
        for (const ReportBlock& block : section.blocks)
            std::visit(page, block);
    }
    // The three values go in with one arg() call, which replaces the markers in a single pass.
    // With chained calls, a "%2" in a report's own text would be taken for a marker.
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                          "<style>%2</style>\n</head>\n<body>\n%3</body>\n</html>\n")
        .arg(esc(documentTitle), QLatin1String(kStyle), page.text);
}

} // namespace tarvex
