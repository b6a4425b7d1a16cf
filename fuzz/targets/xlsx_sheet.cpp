/*
 * Reads arbitrary bytes as a workbook, holds the result to the row and column limits, then writes
 * the rows and requires them to read back the same apart from trailing empty cells and rows.
 */
#include "common/xlsx.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvex;
    using fuzz::require;
    const XlsxRead read = readXlsxSheet(fuzz::bytesOf(data, size));
    if (!read.ok()) {
        require(read.rows.isEmpty(), "a refused workbook gave rows");
        return 0;
    }
    require(read.rows.size() <= kXlsxMaxRows, "more rows than the limit");
    for (const QStringList& row : read.rows)
        require(row.size() <= kXlsxMaxColumns, "more columns than the limit");
    // What was read writes and reads back unchanged.
    const XlsxWrite written = xlsxSheetBytes(QStringLiteral("Fuzz"), read.rows);
    require(written.ok(), "the rows could not be written");
    const XlsxRead back = readXlsxSheet(written.bytes);
    require(back.ok(), "the written workbook is refused");
    QList<QStringList> expected = read.rows;
    // Cells are trimmed before rows, so a row of only empty cells becomes empty and can be dropped
    // at the end. An empty row between filled ones stays.
    for (QStringList& row : expected) {
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    }
    while (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    require(back.rows == expected, "the rows do not read back as written");
    return 0;
}
