#include "bacnet/BACnetGrids.h"

#include "bacnet/BACnetVocabulary.h"
#include "lang/LanguageTable.h"
#include "tables/KeyGaps.h"
#include "tables/RowRoutines.h"

#include <algorithm>
#include <type_traits>

namespace tarvex {

namespace {

struct ColumnSetup {
    int column;
    ColumnKind kind;
    QStringList items;
};

void applyColumns(Grid& grid, const QList<ColumnSetup>& columns)
{
    grid.setColumnKind(0, ColumnKind::ReadOnly);
    for (const ColumnSetup& c : columns) {
        grid.setColumnKind(c.column, c.kind);
        if (!c.items.isEmpty())
            grid.setColumnItems(c.column, c.items);
    }
}

QStringList headerTexts(const LanguageTable& lang, const QList<int>& indices)
{
    QStringList texts;
    for (int i : indices)
        texts.append(lang.text(i));
    return texts;
}

void showAddressColumn(Grid& grid, int bacnetType)
{
    grid.setColumnHidden(ReadCol::Address, !keyIsUsedAsAddress(bacnetType)); // column 2 in both tables
}

template <typename Row> void writeRow(Grid& grid, int row, const Row& cells)
{
    for (int f = 0; f < Row::kFieldCount; ++f)
        grid.setText(row, f + 1, cells.field(f));
}

template <typename Row> void fillGrid(Grid& grid, const QList<Row>& rows, const Row& newRule)
{
    Grid::Batch batch(grid);
    grid.numberRows();
    const int count = std::min<int>(rows.size(), grid.rowCount() - 1);
    for (int r = 1; r < grid.rowCount(); ++r)
        writeRow(grid, r, r <= count ? rows.at(r - 1) : newRule);
}

template <typename Row> QList<Row> rowsFromGrid(const Grid& grid)
{
    QList<Row> rows;
    rows.reserve(grid.rowCount() - 1);
    for (int r = 1; r < grid.rowCount(); ++r) {
        Row row;
        for (int f = 0; f < Row::kFieldCount; ++f)
            row.field(f) = grid.text(r, f + 1);
        rows.append(row);
    }
    return rows;
}

} // namespace

void setUpReadGrid(Grid& read)
{
    using K = ColumnKind;
    applyColumns(read,
        {
            {ReadCol::Enable, K::CheckBox, {}},
            {ReadCol::Address, K::Text, {}},
            {ReadCol::ObjectType, K::PickListText, readObjectTypeNames()},
            {ReadCol::Instance, K::Text, {}},
            {ReadCol::Property, K::PickListText, readPropertyNames()},
            {ReadCol::NumByte, K::Text, {}},
            {ReadCol::EnDest, K::CheckBox, {}},
            {ReadCol::DNet, K::Text, {}},
            {ReadCol::DLen, K::PickList, destinationLengthNames()},
            {ReadCol::DAdd, K::Text, {}},
            {ReadCol::PollTime, K::Text, {}},
            {ReadCol::MaxErr, K::Text, {}},
            {ReadCol::Position, K::PickList, readPositionNames()},
            {ReadCol::StartBit, K::PickList, startBitNames()},
            {ReadCol::Swap, K::CheckBox, {}},
            {ReadCol::Conversion, K::PickList, readConvertNames()},
            {ReadCol::Mnemonic, K::Text, {}},
        });
    // Kept and saved, but not used by the device.
    for (int c : {int(ReadCol::StartBit), int(ReadCol::Swap), int(ReadCol::Conversion)})
        read.setColumnHidden(c, true);
}

void setUpWriteGrid(Grid& write)
{
    using K = ColumnKind;
    applyColumns(write,
        {
            {WriteCol::Enable, K::CheckBox, {}},
            {WriteCol::Address, K::Text, {}},
            {WriteCol::ObjectType, K::PickListText, writeObjectTypeNames()},
            {WriteCol::DataType, K::PickList, dataTypeNames()},
            {WriteCol::Instance, K::Text, {}},
            {WriteCol::Property, K::PickListText, writePropertyNames()},
            {WriteCol::Priority, K::Text, {}},
            {WriteCol::NumByte, K::Text, {}},
            {WriteCol::EnDest, K::CheckBox, {}},
            {WriteCol::DNet, K::Text, {}},
            {WriteCol::DLen, K::PickList, destinationLengthNames()},
            {WriteCol::DAdd, K::Text, {}},
            {WriteCol::Change, K::CheckBox, {}},
            {WriteCol::Timer, K::CheckBox, {}},
            {WriteCol::PollTime, K::Text, {}},
            {WriteCol::MaxErr, K::Text, {}},
            {WriteCol::Position, K::PickList, devicePositionNames()},
            {WriteCol::StartBit, K::PickList, startBitNames()},
            {WriteCol::Swap, K::CheckBox, {}},
            {WriteCol::Conversion, K::PickList, writeConvertNames()},
            {WriteCol::Mnemonic, K::Text, {}},
        });
    for (int c : {int(WriteCol::StartBit), int(WriteCol::Swap), int(WriteCol::Conversion)})
        write.setColumnHidden(c, true);
}

QList<int> readHeadingTexts(int bacnetType)
{
    return {1408, 1490, bacnetType == 1 ? 1410 : 1409, 1411, 1412, 1413, 1414, 1462, 1463, 1464, 1465, 1415, 1416, 1417,
        1418, 1460, 1480, 1419};
}

QList<int> writeHeadingTexts(int bacnetType)
{
    return {1420, 1491, bacnetType == 1 ? 1422 : 1421, 1423, 1424, 1425, 1426, 1427, 1428, 1466, 1467, 1468, 1469, 1429,
        1430, 1431, 1432, 1433, 1434, 1461, 1481, 1435};
}

void setReadHeaders(Grid& read, const LanguageTable& lang, int bacnetType)
{
    read.setHeaders(headerTexts(lang, readHeadingTexts(bacnetType)));
    showAddressColumn(read, bacnetType);
}

void setWriteHeaders(Grid& write, const LanguageTable& lang, int bacnetType)
{
    write.setHeaders(headerTexts(lang, writeHeadingTexts(bacnetType)));
    showAddressColumn(write, bacnetType);
}

void setPositionLists(Grid& read, Grid& write, const QStringList& dali2Positions)
{
    read.setColumnItems(ReadCol::Position, readPositionNames());
    write.setColumnItems(WriteCol::Position, devicePositionNames() + dali2Positions);
}

void fillReadGrid(Grid& read, const QList<BACnetReadRow>& rows)
{
    fillGrid(read, rows, newReadRule());
}

void fillWriteGrid(Grid& write, const QList<BACnetWriteRow>& rows)
{
    fillGrid(write, rows, newWriteRule());
}

void startNewRule(Grid& grid, BACnetTable table, int row)
{
    if (!grid.isDataRow(row))
        return;
    Grid::Batch batch(grid);
    if (table == BACnetTable::Read)
        writeRow(grid, row, newReadRule());
    else
        writeRow(grid, row, newWriteRule());
}

QList<BACnetReadRow> readRowsFromGrid(const Grid& read)
{
    return rowsFromGrid<BACnetReadRow>(read);
}

QList<BACnetWriteRow> writeRowsFromGrid(const Grid& write)
{
    return rowsFromGrid<BACnetWriteRow>(write);
}

BACnetAccessData bacnetDataFromGrids(const Grid& read, const Grid& write)
{
    return {readRowsFromGrid(read), writeRowsFromGrid(write)};
}

bool bacnetRowHasKey(const Grid& grid, int row, int bacnetType)
{
    static_assert(
        int(ReadCol::Address) == int(WriteCol::Address) && int(ReadCol::ObjectType) == int(WriteCol::ObjectType));
    BACnetReadRow key;
    key.IP_Address_Slave_ID = grid.text(row, ReadCol::Address);
    key.Object_Type = grid.text(row, ReadCol::ObjectType);
    return hasKey(key, bacnetType);
}

void closeBACnetGap(Grid& grid, int bacnetType)
{
    Grid::Batch batch(grid);
    closeKeyGaps(
        grid, [&grid, bacnetType](int row) { return bacnetRowHasKey(grid, row, bacnetType); },
        [&grid](int row) { deleteGridRow(row, grid); });
}

EdeImportResult importEdeIntoGrids(Grid& read, Grid& write, const QList<EdeObject>& objects, const QString& address,
    int bacnetType, const EdeImportOptions& options)
{
    BACnetAccessData data = bacnetDataFromGrids(read, write);
    const EdeImportResult result = addEdeRows(data, objects, address, bacnetType, options);
    // Only changed cells are written back, so untouched rows keep their state.
    auto store = [](Grid& grid, const auto& rows) {
        Grid::Batch batch(grid);
        for (int i = 0; i < rows.size() && i + 1 < grid.rowCount(); ++i) {
            for (int f = 0; f < std::decay_t<decltype(rows.at(i))>::kFieldCount; ++f) {
                if (grid.text(i + 1, f + 1) != rows.at(i).field(f))
                    grid.setText(i + 1, f + 1, rows.at(i).field(f));
            }
        }
    };
    store(read, data.ReadRows);
    store(write, data.WriteRows);
    return result;
}

} // namespace tarvex
