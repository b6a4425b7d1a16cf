#pragma once
// One worksheet of text cells as an XLSX workbook, for spreadsheets. Written with QXmlStreamWriter
// and packed with QuaZip: every cell a text cell (an inline string) in a column formatted as text
// ("@"), so that no spreadsheet turns an address, a leading zero or "=..." into a number or a
// formula, and the cells a user adds later are text too. (libxlsxwriter cannot share a process
// with QuaZip: both carry minizip's zip functions under the same names with other arguments, and
// the writer's calls land in QuaZip's.) Read with QuaZip and QXmlStreamReader, every cell taken
// as the text it shows.
//
// Reading takes what spreadsheets write (shared or inline strings, rich text runs, numbers,
// booleans, formulas by their last value, "_xHHHH_" escapes) and refuses, before it unpacks
// more than it must, what no workbook of a table is: a file larger than kXlsxMaxFileBytes, more
// than kXlsxMaxEntries entries, more than kXlsxMaxUnpackedBytes unpacked (as the headers declare
// it, and as it is unpacked, which stops there; a part that unpacks to more than its headers say
// is a damaged archive), an entry name that is a path out of the archive, XML beyond the shape
// limits of xmlShapeFault (a document type declaration included, so no entity can multiply), and
// a cell beyond kXlsxMaxRows or kXlsxMaxColumns. Only the parts a sheet needs are unpacked.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

inline constexpr qint64 kXlsxMaxFileBytes = 16LL * 1024 * 1024;
inline constexpr int kXlsxMaxEntries = 256;
inline constexpr qint64 kXlsxMaxUnpackedBytes = 64LL * 1024 * 1024;
inline constexpr int kXlsxMaxRows = 65536;
inline constexpr int kXlsxMaxColumns = 1024;

struct XlsxRead {
    enum class Fault {
        None,
        TooLarge, // the file itself
        NotWorkbook, // not a ZIP archive, a damaged or encrypted one, or no worksheet in it
        TooManyEntries,
        TooMuchUnpacked,
        BadEntryName, // detail: the name
        BadXml, // detail: the entry, then the parser's or the shape scan's reason
        TooManyCells, // a cell beyond the row or column limit; detail: its reference
    };
    Fault fault = Fault::None;
    QString detail;
    // The first worksheet's rows from row 1, each with its cells from column A; cells and rows a
    // sheet leaves out are empty, and a row ends at its last cell.
    QList<QStringList> rows;

    bool ok() const { return fault == Fault::None; }
};

XlsxRead readXlsxSheet(const QByteArray& bytes);

struct XlsxWrite {
    QByteArray bytes;
    QString error; // empty when bytes hold the workbook

    bool ok() const { return error.isEmpty(); }
};

// A workbook of one worksheet named sheetName (at most 31 characters): rows from row 1, the first
// one in bold and kept in view. Column widths follow the longest text of each column. The same
// rows give the same bytes.
XlsxWrite xlsxSheetBytes(const QString& sheetName, const QList<QStringList>& rows);

// True when the file name ends in ".xlsx" (any letter case): the tables' files go by their ending.
bool isXlsxFileName(const QString& path);

} // namespace tarvex
