#include "tables/TableCsv.h"

#include "common/csv.h"
#include "common/text.h"
#include "common/xlsx.h"
#include "lang/LanguageTable.h"
#include "tables/CellInput.h"
#include "tables/TablesTexts.h"

#include <algorithm>

namespace tarvex {

namespace {

constexpr QChar kComma = u',';
constexpr QChar kSemicolon = u';';
// Quoted too, so that a spreadsheet set to the other separator still reads the fields whole.
const QString kAlsoQuoted = QStringLiteral(";\t");

// Fields are not trimmed, so one holding a single space makes the record not blank, while a line
// of separators alone, such as ",,,", is blank.
bool isBlank(const DelimitedRecord& record)
{
    return std::all_of(record.fields.cbegin(), record.fields.cend(), [](const QString& f) { return f.isEmpty(); });
}

// The separator of the file: the one of "," and ";" that the first line holds more of. The
// names in the header hold neither, so a file with both fails on a name anyway.
QChar separatorOf(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
        ++end;
    // Quotes are not looked at, and a tie goes to the comma, as with a one-column header that
    // holds neither separator.
    const QStringView first = QStringView(text).left(end);
    return first.count(kSemicolon) > first.count(kComma) ? kSemicolon : kComma;
}

QString quotingMessage(const DelimitedRead& read, const LanguageTable& lang)
{
    int index = TableText::CsvQuoteNotClosed;
    if (read.fault == DelimitedRead::Fault::TextAfterQuote)
        index = TableText::CsvTextAfterQuote;
    else if (read.fault == DelimitedRead::Fault::QuoteInField)
        index = TableText::CsvQuoteInField;
    return fillNumbers(lang.text(index), {read.line, read.column});
}

// A spreadsheet opening the file takes a cell that starts with "=", "+", "-" or "@" (some a tab or
// a carriage return too) for a formula, and a formula can open links or run commands: such a cell
// is written after a "'", which spreadsheets show as text. A cell that starts with "'" gets one
// more, so that reading takes exactly one away and every text comes back as it was. A plain
// negative number is no formula and stays as it is.
bool isPlainNegativeNumber(const QString& text)
{
    qsizetype i = 1;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
        return i > from;
    };
    if (!text.startsWith(u'-') || !digits())
        return false;
    if (i < text.size() && (text.at(i) == u'.' || text.at(i) == u',')) {
        ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

QString spreadsheetText(const QString& text)
{
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r'");
    if (text.isEmpty() || !kFormulaStarts.contains(text.front()) || isPlainNegativeNumber(text))
        return text;
    return u'\'' + text;
}

QString fromSpreadsheetText(const QString& cell)
{
    return cell.startsWith(u'\'') ? cell.mid(1) : cell;
}

QString cellMessage(
    const LanguageTable& lang, int index, int line, int field, const QString& heading, const QString& value)
{
    // The numbers go in first: a "%d" inside the user's value would otherwise be taken for a
    // placeholder.
    return fillTexts(fillNumbers(lang.text(index), {line, field}), {heading, value});
}

} // namespace

QByteArray tableCsvBytes(const TableCsvLayout& layout, const QList<QStringList>& rows)
{
    QStringList names;
    for (const CsvColumn& column : layout.columns)
        names.append(column.name);
    QString text = delimitedLine(names, kComma, kAlsoQuoted) + QStringLiteral("\r\n");
    for (const QStringList& row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString& cell : row)
            cells.append(spreadsheetText(cell));
        text += delimitedLine(cells, kComma, kAlsoQuoted) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

namespace {

QString xlsxMessage(const XlsxRead& read, const LanguageTable& lang)
{
    switch (read.fault) {
    case XlsxRead::Fault::None:
        break;
    case XlsxRead::Fault::TooLarge:
        return fillNumbers(lang.text(TableText::XlsxTooLarge), {kXlsxMaxFileBytes / (1024 * 1024)});
    case XlsxRead::Fault::NotWorkbook:
        return lang.text(TableText::XlsxNotWorkbook);
    case XlsxRead::Fault::TooManyEntries:
        return fillNumbers(lang.text(TableText::XlsxTooManyEntries), {kXlsxMaxEntries});
    case XlsxRead::Fault::TooMuchUnpacked:
        return fillNumbers(lang.text(TableText::XlsxTooMuchUnpacked), {kXlsxMaxUnpackedBytes / (1024 * 1024)});
    case XlsxRead::Fault::BadEntryName:
        return fillTexts(lang.text(TableText::XlsxBadEntryName), {read.detail});
    case XlsxRead::Fault::BadXml:
        return fillTexts(lang.text(TableText::XlsxBadXml), {read.detail});
    case XlsxRead::Fault::TooManyCells:
        return fillTexts(lang.text(TableText::XlsxTooManyCells), {read.detail});
    }
    return QString();
}

// How the cells of a file stand for texts.
enum class CellTexts {
    AfterApostrophe, // CSV: a leading "'" that the export put before a formula-like text goes
    AsTheyAre, // XLSX: every cell is a text cell already
};

// The table read from its records (the first one names the columns): the part of the import
// that CSV and XLSX files share.
TableCsvImport importRecords(Grid& grid, QList<DelimitedRecord> records, const TableCsvLayout& layout,
    const LanguageTable& lang, CellTexts cellTexts)
{
    TableCsvImport result;
    result.lineOfRow.fill(0, grid.rowCount());
    while (!records.isEmpty() && isBlank(records.last()))
        records.removeLast();
    if (records.isEmpty()) {
        result.message = lang.text(TableText::CsvEmpty);
        return result;
    }

    // The header: every column once, no other.
    const DelimitedRecord& header = records.first();
    const qsizetype columnCount = layout.columns.size();
    QList<int> fieldOf(columnCount, -1);
    for (qsizetype k = 0; k < header.fields.size(); ++k) {
        const QString name = trimBlanks(header.fields.at(k));
        qsizetype i = 0;
        while (i < columnCount && layout.columns.at(i).name.compare(name, Qt::CaseInsensitive) != 0)
            ++i;
        const int line = header.line;
        const int field = int(k) + 1;
        if (i == columnCount) {
            result.message = fillTexts(fillNumbers(lang.text(TableText::CsvUnknownColumn), {line, field}), {name});
            return result;
        }
        if (fieldOf.at(i) >= 0) {
            result.message = fillTexts(fillNumbers(lang.text(TableText::CsvColumnTwice), {line, field}), {name});
            return result;
        }
        fieldOf[i] = int(k);
    }
    for (qsizetype i = 0; i < columnCount; ++i) {
        if (fieldOf.at(i) < 0) {
            result.message = fillTexts(
                fillNumbers(lang.text(TableText::CsvMissingColumn), {header.line}), {layout.columns.at(i).name});
            return result;
        }
    }

    const int dataRows = grid.rowCount() - 1;
    const qsizetype lines = records.size() - 1;
    if (lines > dataRows) {
        result.message = fillNumbers(lang.text(TableText::CsvTooManyRows), {records.at(dataRows + 1).line, dataRows});
        return result;
    }

    // Which row each line fills.
    QList<int> rowOfLine(lines, 0);
    for (qsizetype n = 0; n < lines; ++n) {
        DelimitedRecord& record = records[n + 1];
        if (record.fields.size() != header.fields.size()) {
            // An empty line within the table stands for an empty row.
            if (!isBlank(record)) {
                result.message = fillNumbers(
                    lang.text(TableText::CsvValueCount), {record.line, record.fields.size(), header.fields.size()});
                return result;
            }
            record.fields = QStringList(header.fields.size(), QString());
        }
        if (layout.numberColumn < 0) {
            rowOfLine[n] = int(n) + 1;
            continue;
        }
        const int field = fieldOf.at(layout.numberColumn);
        const std::optional<qint32> number = parseInt32(trimBlanks(record.fields.at(field)));
        const bool valid = number && *number >= 0 && *number < dataRows && result.lineOfRow.at(*number + 1) == 0;
        if (!valid) {
            result.message
                = fillTexts(fillNumbers(lang.text(TableText::CsvBadAddress), {record.line, field + 1, dataRows - 1}),
                    {layout.columns.at(layout.numberColumn).name});
            return result;
        }
        rowOfLine[n] = *number + 1;
        result.lineOfRow[*number + 1] = record.line;
    }

    // Columns in grid order: a list that depends on another cell of the row sees its new value.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < columnCount; ++i) {
        if (i != layout.numberColumn)
            order.append(i);
    }
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return layout.columns.at(a).gridColumn < layout.columns.at(b).gridColumn; });

    Grid::Batch batch(grid);
    for (qsizetype n = 0; n < lines; ++n) {
        const DelimitedRecord& record = records.at(n + 1);
        const int row = rowOfLine.at(n);
        result.lineOfRow[row] = record.line;
        for (qsizetype i : order) {
            const CsvColumn& column = layout.columns.at(i);
            const int field = fieldOf.at(i);
            const QString value = cellTexts == CellTexts::AfterApostrophe ? fromSpreadsheetText(record.fields.at(field))
                                                                          : record.fields.at(field);
            const CellInput input = cellInput(grid, row, column.gridColumn, value);
            if (input.accepted()) {
                grid.setText(row, column.gridColumn, input.text);
                continue;
            }
            int index = TableText::CsvNotEditable;
            if (input.refusal == CellRefusal::NotInList)
                index = TableText::CsvNotInList;
            else if (input.refusal == CellRefusal::NotCheckBoxValue)
                index = TableText::CsvNotCheckBox;
            else if (input.refusal == CellRefusal::UnstorableCharacter)
                index = TableText::CsvUnstorable;
            result.message = cellMessage(lang, index, record.line, field + 1, column.name, value);
            return result;
        }
    }
    for (int row = 1; row <= dataRows; ++row) {
        if (result.lineOfRow.at(row) == 0 && layout.emptyRow)
            layout.emptyRow(grid, row);
    }

    // A row without its key ends the stored table: nothing may follow it.
    if (layout.keyColumn >= 0 && layout.numberColumn < 0) {
        for (qsizetype n = 0; n + 1 < lines; ++n) {
            const int row = rowOfLine.at(n);
            if (!trimBlanks(grid.text(row, layout.keyColumn)).isEmpty())
                continue;
            qsizetype key = 0;
            while (key < columnCount && layout.columns.at(key).gridColumn != layout.keyColumn)
                ++key;
            const int field = key < columnCount ? fieldOf.at(key) + 1 : 0;
            const QString heading = key < columnCount ? layout.columns.at(key).name : QString();
            result.message = fillTexts(
                fillNumbers(lang.text(TableText::CsvGap), {records.at(n + 1).line, field, lines - n - 1}), {heading});
            return result;
        }
    }
    result.rows = int(lines);
    return result;
}

} // namespace

TableCsvImport importTableCsv(
    Grid& grid, const QByteArray& bytes, const TableCsvLayout& layout, const LanguageTable& lang)
{
    const QString text = decodeTextBytes(bytes);
    const DelimitedRead read = readDelimited(text, separatorOf(text), true);
    if (!read.ok()) {
        TableCsvImport result;
        result.lineOfRow.fill(0, grid.rowCount());
        result.message = quotingMessage(read, lang);
        return result;
    }
    return importRecords(grid, read.records, layout, lang, CellTexts::AfterApostrophe);
}

TableCsvImport importTableXlsx(
    Grid& grid, const QByteArray& bytes, const TableCsvLayout& layout, const LanguageTable& lang)
{
    const XlsxRead read = readXlsxSheet(bytes);
    if (!read.ok()) {
        TableCsvImport result;
        result.lineOfRow.fill(0, grid.rowCount());
        result.message = xlsxMessage(read, lang);
        return result;
    }
    // A spreadsheet leaves out the empty cells at the end of a row, and empty rows: each row is
    // a record of the header's width, its line the row's number.
    QList<DelimitedRecord> records;
    records.reserve(read.rows.size());
    const qsizetype width = read.rows.isEmpty() ? 0 : read.rows.first().size();
    for (qsizetype r = 0; r < read.rows.size(); ++r) {
        QStringList fields = read.rows.at(r);
        while (fields.size() < width)
            fields.append(QString());
        records.append(DelimitedRecord{int(r) + 1, fields});
    }
    return importRecords(grid, records, layout, lang, CellTexts::AsTheyAre);
}

TableCsvImport importTableFile(Grid& grid, const QByteArray& bytes, TableFileFormat format,
    const TableCsvLayout& layout, const LanguageTable& lang)
{
    return format == TableFileFormat::Xlsx ? importTableXlsx(grid, bytes, layout, lang)
                                           : importTableCsv(grid, bytes, layout, lang);
}

TableFileFormat tableFileFormat(const QString& path)
{
    return isXlsxFileName(path) ? TableFileFormat::Xlsx : TableFileFormat::Csv;
}

TableFileWrite tableFileBytes(
    TableFileFormat format, const TableCsvLayout& layout, const QList<QStringList>& rows, const QString& sheetName)
{
    TableFileWrite result;
    if (format == TableFileFormat::Csv) {
        result.bytes = tableCsvBytes(layout, rows);
        return result;
    }
    QList<QStringList> sheet;
    sheet.reserve(rows.size() + 1);
    QStringList names;
    for (const CsvColumn& column : layout.columns)
        names.append(column.name);
    sheet.append(names);
    sheet.append(rows);
    XlsxWrite written = xlsxSheetBytes(sheetName, sheet);
    result.bytes = std::move(written.bytes);
    result.error = written.error;
    return result;
}

QString TableCsvImport::checkMessage(const CheckFailure& failure, RuleTable table, const LanguageTable& lang) const
{
    const int line
        = failure.table == table && failure.row > 0 && failure.row < lineOfRow.size() ? lineOfRow.at(failure.row) : 0;
    return line > 0 ? fillTexts(fillNumbers(lang.text(TableText::CsvCheckFailed), {line}), {failure.message})
                    : failure.message;
}

} // namespace tarvex
