#pragma once
// One rule table as a CSV file for spreadsheets: the header line holds the names the
// configuration file stores the columns under, every column (hidden ones too) one field.
// Written as UTF-8 with a byte order mark, "," between fields, CR LF line ends and RFC 4180
// quoting; read back with "," or ";" between fields, the cells taking each value by the rules of
// typing (cellInput), so a file read back holds what the window could have stored. A cell a
// spreadsheet would take for a formula (starting with "=", "+", "-", "@", a tab or a carriage
// return) is written after a "'", and so is one that starts with "'"; reading takes one leading
// "'" away, so an export read back gives every text as it was.

#include "common/check.h"
#include "tables/Grid.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvex {

class LanguageTable;

struct CsvColumn {
    QString name; // the header field: the stored attribute's name
    int gridColumn = 0;
};

struct TableCsvLayout {
    QList<CsvColumn> columns; // in file order
    // The grid column whose text, when empty after trimming, ends the table: the rows from there
    // on are not stored. -1 when every row is stored.
    int keyColumn = -1;
    // The entry of columns whose number (0 up to the data rows - 1) names the row: row number + 1.
    // -1: the CSV lines fill the rows from row 1 down.
    int numberColumn = -1;
    // Empties a row that no line fills, as a new table has it.
    std::function<void(Grid&, int row)> emptyRow;
};

// The CSV of the rows, each a list of texts in the order of layout.columns.
QByteArray tableCsvBytes(const TableCsvLayout& layout, const QList<QStringList>& rows);

struct TableCsvImport {
    QString message; // empty when the grid holds the table read; otherwise why, with line and column
    int rows = 0; // data lines read
    QList<int> lineOfRow; // the CSV line that filled each grid row (index: row; 0 for none)

    bool ok() const { return message.isEmpty(); }
    // The message of the window's check that refused the tables after the import into table:
    // led by the CSV line of the refused rule when that rule came from this file.
    QString checkMessage(const CheckFailure& failure, RuleTable table, const LanguageTable& lang) const;
};

// The same tables as XLSX workbooks of one worksheet: the header row, then a row per table
// row, every cell a text cell (common/xlsx.h). The format goes by the file's ending.
enum class TableFileFormat { Csv, Xlsx };
TableFileFormat tableFileFormat(const QString& path);

struct TableFileWrite {
    QByteArray bytes;
    QString error; // why the file could not be made; empty when bytes hold it

    bool ok() const { return error.isEmpty(); }
};
// The CSV (tableCsvBytes) or the workbook, whose one worksheet is named sheetName.
TableFileWrite tableFileBytes(
    TableFileFormat format, const TableCsvLayout& layout, const QList<QStringList>& rows, const QString& sheetName);

// Replaces the grid's data rows by those of the CSV. The grid must hold the table as it is
// stored now, with its column kinds and lists: a value equal to the cell's is always taken, so
// reading back a table's own CSV changes nothing. Refused, with a message naming the line and
// column: a missing, unknown or doubled column, broken quoting, a line with another number of
// values than the header, more lines than the table has rows, a value a cell refuses, a bad row
// number, and a row with an empty key followed by rows that would then not be stored. Lines
// that are empty at the end are ignored. After a refusal the grid's content is undefined.
TableCsvImport importTableCsv(
    Grid& grid, const QByteArray& bytes, const TableCsvLayout& layout, const LanguageTable& lang);
// The same from a workbook's first worksheet, its rows taking the place of the lines (a row the
// sheet leaves out is an empty line, a row that ends early has empty cells after its last one).
// A file that is no workbook, or one beyond the reading limits, is refused with its reason.
TableCsvImport importTableXlsx(
    Grid& grid, const QByteArray& bytes, const TableCsvLayout& layout, const LanguageTable& lang);
TableCsvImport importTableFile(Grid& grid, const QByteArray& bytes, TableFileFormat format,
    const TableCsvLayout& layout, const LanguageTable& lang);

} // namespace tarvex
