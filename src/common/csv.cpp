/*
 * Reads delimited text in one forward pass and writes fields back in the same quoting. The reader
 * tries the quoted form at each field start and otherwise scans to the next separator or line end;
 * what ends the field decides whether the record goes on. The writer quotes only where a bare
 * field could be misread or altered.
 */
#include "common/csv.h"

namespace tarvex {

namespace {

constexpr char16_t kQuote = u'"';

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

DelimitedRead readDelimited(QStringView text, QChar separator, bool strict)
{
    DelimitedRead result;
    const qsizetype n = text.size();
    // Without this, empty text would give one record holding one empty field.
    if (n == 0)
        return result;
    qsizetype i = 0;
    int line = 1;
    DelimitedRecord record{line, {}};
    // The records read before the fault stay in the result; the unfinished one is dropped, and its
    // count of finished fields gives the column.
    auto fail = [&](DelimitedRead::Fault fault, int faultLine) {
        result.fault = fault;
        result.line = faultLine;
        result.column = int(record.fields.size()) + 1;
        return result;
    };
    for (;;) {
        QString field;
        bool quoted = false;
        if (i < n && text.at(i) == kQuote) {
            // The quoted form: up to the closing quote, line ends included.
            qsizetype k = i + 1;
            // Counted apart from line, as k is from i, so that a rejected quoted form leaves the
            // position untouched.
            int endLine = line;
            bool closed = false;
            while (k < n) {
                const QChar c = text.at(k);
                if (c == kQuote) {
                    if (k + 1 < n && text.at(k + 1) == kQuote) {
                        field += c;
                        k += 2;
                        continue;
                    }
                    closed = true;
                    ++k;
                    break;
                }
                // A CR before an LF is not counted here, since the LF counts for both.
                if (c == u'\r' && !(k + 1 < n && text.at(k + 1) == u'\n'))
                    ++endLine;
                else if (c == u'\n')
                    ++endLine;
                field += c;
                ++k;
            }
            if (closed && (k == n || text.at(k) == separator || isLineEnd(text.at(k)))) {
                quoted = true;
                i = k;
                line = endLine;
            } else if (strict) {
                // Text after the quote is reported where the quote closes, an unclosed quote where
                // its field starts.
                return closed ? fail(DelimitedRead::Fault::TextAfterQuote, endLine)
                              : fail(DelimitedRead::Fault::QuoteNotClosed, line);
            } else {
                // For example, "a"b,c gives the fields "a"b and c, quotes kept.
                field.clear(); // taken as it stands below
            }
        }
        if (!quoted) {
            qsizetype k = i;
            while (k < n && text.at(k) != separator && !isLineEnd(text.at(k))) {
                if (strict && text.at(k) == kQuote)
                    return fail(DelimitedRead::Fault::QuoteInField, line);
                ++k;
            }
            field = text.mid(i, k - i).toString();
            i = k;
        }
        record.fields.append(field);
        if (i >= n) {
            result.records.append(record);
            return result;
        }
        if (text.at(i) == separator) {
            ++i; // a separator at the very end still opens an empty last field
            continue;
        }
        i += text.at(i) == u'\r' && i + 1 < n && text.at(i + 1) == u'\n' ? 2 : 1;
        ++line;
        result.records.append(record);
        // So "a" and one LF give one record; a second LF adds a record with one empty field.
        if (i >= n)
            return result;
        record = DelimitedRecord{line, {}};
    }
}

QString delimitedField(const QString& text, QChar separator, QStringView mustQuote)
{
    if (text.isEmpty())
        return text;
    // Up to 0x20 takes in tabs and other control characters besides the blank.
    bool quote = text.front().unicode() <= 0x20 || text.back().unicode() <= 0x20;
    for (qsizetype i = 0; !quote && i < text.size(); ++i) {
        const QChar c = text.at(i);
        quote = c == separator || c == kQuote || isLineEnd(c) || mustQuote.contains(c);
    }
    if (!quote)
        return text;
    QString out;
    out.reserve(text.size() + 2);
    out += kQuote;
    for (const QChar c : text) {
        if (c == kQuote)
            out += kQuote;
        out += c;
    }
    out += kQuote;
    return out;
}

QString delimitedLine(const QStringList& fields, QChar separator, QStringView mustQuote)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += delimitedField(fields.at(i), separator, mustQuote);
    }
    return line;
}

} // namespace tarvex
