/*
 * Turns one rule table into CSV or workbook bytes, and reads such bytes back into a copy of the
 * model. Export takes the texts straight from the rows, while import passes them through temporary
 * grids, reads the chosen grid back and runs the rule checks on both tables. The column tables
 * give the layout for both directions. The caller's data stays as it was; the result carries the
 * changed copy and a message if it is refused.
 */
#include "bacnet/BACnetTableCsv.h"

#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetColumns.h"
#include "bacnet/BACnetGrids.h"
#include "lang/LanguageTable.h"

namespace tarvex {

namespace {

template <typename Row, std::size_t N> TableCsvLayout layoutFor(const ColumnTable<Row, N>& columns, int bacnetType)
{
    TableCsvLayout layout;
    for (const RuleColumn<Row>& c : columns)
        layout.columns.append({c.attribute, c.column});
    layout.keyColumn = keyColumnFor(bacnetType);
    // An emptied row keeps "Y" in column 1, Enable, but has no key, so it ends the table.
    layout.emptyRow = [](Grid& grid, int row) {
        grid.clearRow(row);
        grid.setText(row, 1, QStringLiteral("Y"));
    };
    return layout;
}

// Cells are tied to the layout's columns by position alone, so the field order must match the
// column table's order.
template <typename Row> QList<QStringList> rowsOf(const QList<Row>& rows)
{
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (const Row& row : rows)
        cells.append(row.cells());
    return cells;
}

} // namespace

QByteArray bacnetTableCsv(BACnetTable table, const BACnetAccessData& data)
{
    // The BACnet type sets just the key column, here the address; the layout lists all columns of
    // the table, even one the window hides.
    if (table == BACnetTable::Read)
        return tableCsvBytes(layoutFor(kReadColumns, 0), rowsOf(data.ReadRows));
    return tableCsvBytes(layoutFor(kWriteColumns, 0), rowsOf(data.WriteRows));
}

TableFileWrite bacnetTableFile(BACnetTable table, const BACnetAccessData& data, TableFileFormat format)
{
    if (table == BACnetTable::Read)
        return tableFileBytes(format, layoutFor(kReadColumns, 0), rowsOf(data.ReadRows), QStringLiteral("BACnet Read"));
    return tableFileBytes(format, layoutFor(kWriteColumns, 0), rowsOf(data.WriteRows), QStringLiteral("BACnet Write"));
}

BACnetCsvImport importBACnetTableCsv(BACnetTable table, const BACnetAccessData& current, const QByteArray& csv,
    int bacnetType, const QStringList& dali2Positions, const LanguageTable& lang, TableFileFormat format)
{
    BACnetCsvImport result;
    // Both grids as the window fills them; the one read into takes the values by its lists.
    Grid read(kBACnetGridRows, ReadCol::Count);
    Grid write(kBACnetGridRows, WriteCol::Count);
    setUpReadGrid(read);
    setUpWriteGrid(write);
    // Must follow the setup and precede the import: the column table offers just the devices for
    // the write Position, without the DALI-2 positions.
    setPositionLists(read, write, dali2Positions);
    fillReadGrid(read, current.ReadRows);
    fillWriteGrid(write, current.WriteRows);
    const bool isRead = table == BACnetTable::Read;
    const TableCsvImport imported = isRead
        ? importTableFile(read, csv, format, layoutFor(kReadColumns, bacnetType), lang)
        : importTableFile(write, csv, format, layoutFor(kWriteColumns, bacnetType), lang);
    result.rows = imported.rows;
    result.data = current;
    if (isRead)
        result.data.ReadRows = readRowsFromGrid(read);
    else
        result.data.WriteRows = writeRowsFromGrid(write);
    // Rows and data are already filled in at this point, so a caller must ask ok() before storing
    // them.
    if (!imported.ok()) {
        result.message = imported.message;
        return result;
    }
    // Both tables are checked, so a fault in the table that was not imported also refuses the
    // result.
    if (const CheckResult failure = checkBACnetAccess(result.data, bacnetType, lang))
        result.message = imported.checkMessage(*failure, isRead ? RuleTable::BACnetRead : RuleTable::BACnetWrite, lang);
    return result;
}

} // namespace tarvex
