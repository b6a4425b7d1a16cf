#include "report/paint/TextFit.h"

namespace tarvex {

TextFit::TextFit(const QFont& font, const QPaintDevice* device)
    : font_(font)
    , metrics_(font, device)
    , lineHeight_(metrics_.height())
    , ascent_(metrics_.ascent())
    , widths_(0x10000, -1.0f)
{ }

qreal TextFit::advance(QChar c) const
{
    float& w = widths_[c.unicode()];
    if (w < 0) {
        // A character outside the basic plane counts as two halves of a wide letter.
        w = c.isSurrogate() ? float(metrics_.horizontalAdvance(QLatin1Char('M')) * 0.5)
                            : float(metrics_.horizontalAdvance(c));
    }
    return w;
}

qreal TextFit::width(QStringView text) const
{
    qreal sum = 0;
    for (const QChar c : text)
        sum += advance(c);
    return sum;
}

qreal TextFit::longestWord(QStringView text) const
{
    qreal longest = 0;
    qreal word = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            longest = std::max(longest, word);
            word = 0;
        } else {
            word += advance(c);
        }
    }
    return std::max(longest, word);
}

namespace {
// A line may end after these, as well as at a blank.
bool breaksAfter(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(',') || c == QLatin1Char(';')
        || c == QLatin1Char('_') || c == QLatin1Char('.');
}
} // namespace

qsizetype TextFit::breakLines(const QString& text, qsizetype start, qreal maxWidth, int maxLines, QStringList& lines,
    std::vector<qsizetype>* starts) const
{
    const qsizetype n = text.size();
    qsizetype lineStart = start;
    qreal lineWidth = 0;
    qsizetype breakAt = -1; // where the line may end: the text before it stays on the line
    qsizetype resumeAt = -1; // where the next line would start
    qreal widthAfterBreak = 0; // the width of the text from resumeAt on
    const auto full = [&] { return maxLines > 0 && lines.size() >= maxLines; };
    const auto addLine = [&](qsizetype from, qsizetype length) {
        lines.append(text.mid(from, length));
        if (starts)
            starts->push_back(from);
    };
    for (qsizetype i = start; i < n && !full(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            addLine(lineStart, i - lineStart);
            lineStart = i + 1;
            lineWidth = 0;
            breakAt = -1;
            continue;
        }
        const qreal w = advance(c);
        if (lineWidth + w > maxWidth && c.isSpace()) {
            // A blank that no longer fits ends the line; it is not carried over.
            addLine(lineStart, i - lineStart);
            lineStart = i + 1;
            lineWidth = 0;
            breakAt = -1;
            widthAfterBreak = 0;
            continue;
        }
        if (lineWidth + w > maxWidth && i > lineStart) {
            if (breakAt > lineStart) {
                addLine(lineStart, breakAt - lineStart);
                lineStart = resumeAt;
                lineWidth = widthAfterBreak;
            } else {
                addLine(lineStart, i - lineStart); // a word longer than the line
                lineStart = i;
                lineWidth = 0;
            }
            breakAt = -1;
            widthAfterBreak = 0;
            if (full())
                return lineStart;
        }
        lineWidth += w;
        widthAfterBreak += w;
        if (c.isSpace()) {
            breakAt = i;
            resumeAt = i + 1;
            widthAfterBreak = 0;
        } else if (breaksAfter(c)) {
            breakAt = i + 1;
            resumeAt = i + 1;
            widthAfterBreak = 0;
        }
    }
    if (full())
        return lineStart;
    if (lineStart < n || lines.isEmpty())
        addLine(lineStart, n - lineStart);
    return n;
}

TextFit::Lines TextFit::wrap(
    const QString& text, qreal maxWidth, int maxLines, const std::function<QString(qsizetype)>& markFor) const
{
    Lines result;
    maxWidth = std::max(maxWidth, advance(QLatin1Char('M')));
    if (maxLines <= 0) {
        breakLines(text, 0, maxWidth, 0, result.lines);
        return result;
    }
    std::vector<qsizetype> starts; // where each line starts
    const qsizetype stop = breakLines(text, 0, maxWidth, maxLines, result.lines, &starts);
    if (stop >= text.size())
        return result;
    // More text than the lines hold: the last lines give way to the mark.
    if (!markFor) {
        const QString ellipsis(QChar(0x2026));
        QString& last = result.lines.last();
        while (!last.isEmpty() && width(last) + width(ellipsis) > maxWidth)
            last.chop(1);
        last += ellipsis;
        result.markLines = 0;
        return result;
    }
    // The characters left out: from where the lines stop, or where the first line given way starts.
    QStringList mark;
    breakLines(markFor(text.size() - stop), 0, maxWidth, 2, mark);
    const int keep = std::max(0, maxLines - int(mark.size()));
    if (keep < int(result.lines.size())) {
        result.lines = result.lines.mid(0, keep);
        mark.clear();
        breakLines(markFor(text.size() - starts[std::size_t(keep)]), 0, maxWidth, 2, mark);
    }
    result.lines += mark;
    result.markLines = int(mark.size());
    return result;
}

} // namespace tarvex
