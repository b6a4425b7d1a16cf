/*
 * Sets up the grids of the read and write rules and copies rules between their cells and lists of
 * row structs. One mapping serves both directions: list entry r - 1 is grid row r, field f is
 * column f + 1, and the kept attributes sit in the column after the last field. Templates over the
 * row type hold that mapping, and the public functions choose the type. The EDE import runs the
 * full circle: grids to model, rows added in the model, changed cells back to the grids.
 */
#include "bacnet/BACnetGrids.h"

#include "bacnet/BACnetColumns.h"
#include "bacnet/BACnetVocabulary.h"
#include "lang/LanguageTable.h"
#include "tables/KeyGaps.h"
#include "tables/RowRoutines.h"

#include <algorithm>
#include <type_traits>

namespace tarvex {

namespace {

// The texts of the indices; an empty text for -1 (no text).
QStringList headerTexts(const LanguageTable& lang, const QList<int>& indices)
{
    QStringList texts;
    for (int i : indices)
        texts.append(i < 0 ? QString() : lang.text(i));
    return texts;
}

// The read table's column number serves the write grid too, which holds because both tables have
// the address in the same place.
void showAddressColumn(Grid& grid, int bacnetType)
{
    grid.setColumnHidden(ReadCol::Address, !keyIsUsedAsAddress(bacnetType)); // column 2 in both tables
}

// The hidden column after the fields, in both tables.
template <typename Row> constexpr int keptColumn()
{
    return Row::kFieldCount + 1;
}
// Adding a field without moving Kept stops the build here; otherwise the kept attributes and a
// field would share or miss a cell.
static_assert(keptColumn<BACnetReadRow>() == ReadCol::Kept && keptColumn<BACnetWriteRow>() == WriteCol::Kept);

template <typename Row> void writeRow(Grid& grid, int row, const Row& cells)
{
    for (int f = 0; f < Row::kFieldCount; ++f)
        grid.setText(row, f + 1, cells.field(f));
    grid.setText(row, keptColumn<Row>(), keptToCell(cells.kept));
}

template <typename Row> void fillGrid(Grid& grid, const QList<Row>& rows, const Row& newRule)
{
    Grid::Batch batch(grid);
    grid.numberRows();
    // Row 0 is the header, so a grid of 513 rows takes 512 rules. A list of 600 is cut at 512; a
    // list of 3 fills rows 1 to 3, and rows 4 to 512 become new rules.
    const int count = std::min<int>(rows.size(), grid.rowCount() - 1);
    for (int r = 1; r < grid.rowCount(); ++r)
        writeRow(grid, r, r <= count ? rows.at(r - 1) : newRule);
}

// Returns one entry per data row, rows without a key included, so the list index always gives the
// grid row back as index + 1. The EDE import relies on that when it stores its rows.
template <typename Row> QList<Row> rowsFromGrid(const Grid& grid)
{
    QList<Row> rows;
    rows.reserve(grid.rowCount() - 1);
    for (int r = 1; r < grid.rowCount(); ++r) {
        Row row;
        for (int f = 0; f < Row::kFieldCount; ++f)
            row.field(f) = grid.text(r, f + 1);
        row.kept = keptFromCell(grid.text(r, keptColumn<Row>()));
        rows.append(row);
    }
    return rows;
}

} // namespace

void setUpReadGrid(Grid& read)
{
    applyColumns(read, kReadColumns);
    read.setColumnHidden(ReadCol::Kept, true);
}

void setUpWriteGrid(Grid& write)
{
    applyColumns(write, kWriteColumns);
    write.setColumnHidden(WriteCol::Kept, true);
}

QList<int> readHeadingTexts(int bacnetType)
{
    // The list starts with column 0's heading, so a column number is also its index here, and the
    // slave ID heading can be put in by column.
    QList<int> headings = columnHeadings(kReadColumns, kReadNumberHeading);
    if (bacnetType == 1)
        headings[ReadCol::Address] = kReadSlaveIdHeading;
    return headings;
}

QList<int> writeHeadingTexts(int bacnetType)
{
    QList<int> headings = columnHeadings(kWriteColumns, kWriteNumberHeading);
    if (bacnetType == 1)
        headings[WriteCol::Address] = kWriteSlaveIdHeading;
    return headings;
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

QStringList readHeadingHints(const LanguageTable& lang)
{
    return headerTexts(lang, columnHints(kReadColumns));
}

QStringList writeHeadingHints(const LanguageTable& lang)
{
    return headerTexts(lang, columnHints(kWriteColumns));
}

QString placeLabel(const QString& position, const QString& mnemonic)
{
    const QString what = mnemonic.trimmed();
    return what.isEmpty() ? position : position + QStringLiteral(" - ") + what;
}

void setPositionLists(Grid& read, Grid& write, const QStringList& dali2Positions, const QStringList& dali2Mnemonics)
{
    read.setColumnItems(ReadCol::Position, readPositionNames());
    // Labels and items run in parallel: both begin with the devices and follow with the DALI-2
    // positions in the given order. The item stays the bare position, "3", while its label may
    // read "3 - Daylight lux". A mnemonic list that is too short or empty is allowed, as value(i)
    // then gives an empty text and the label is the position alone.
    QStringList labels = devicePositionNames();
    for (qsizetype i = 0; i < dali2Positions.size(); ++i)
        labels.append(placeLabel(dali2Positions.at(i), dali2Mnemonics.value(i)));
    write.setColumnItems(WriteCol::Position, devicePositionNames() + dali2Positions, labels);
}

void fillReadGrid(Grid& read, const QList<BACnetReadRow>& rows)
{
    fillGrid(read, rows, newReadRule());
}

void fillWriteGrid(Grid& write, const QList<BACnetWriteRow>& rows)
{
    fillGrid(write, rows, newWriteRule());
}

int bacnetKeptColumn(BACnetTable table)
{
    return table == BACnetTable::Read ? int(ReadCol::Kept) : int(WriteCol::Kept);
}

// Rewrites the hidden kept cell along with the fields, so nothing of the row's former rule stays
// behind. The header row and rows outside the table are left alone.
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
    // A read row merely carries the two possible key cells to hasKey, for the write table as well.
    // That leaves the choice between address and object type to hasKey, and the assertion above
    // guards the shared column numbers.
    BACnetReadRow key;
    key.IP_Address_Slave_ID = grid.text(row, ReadCol::Address);
    key.Object_Type = grid.text(row, ReadCol::ObjectType);
    return hasKey(key, bacnetType);
}

void closeBACnetGap(Grid& grid, int bacnetType)
{
    Grid::Batch batch(grid);
    // The key test reads the grid's cells at the time of the call, so it stays right while
    // deletions move rows up.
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
    // A row the import fills is a new rule, which keeps nothing of the row's former content.
    auto store = [](Grid& grid, const auto& rows) {
        using Row = std::decay_t<decltype(rows.at(0))>;
        Grid::Batch batch(grid);
        // List entry i goes to grid row i + 1; the second condition drops entries that would fall
        // past the last grid row.
        for (int i = 0; i < rows.size() && i + 1 < grid.rowCount(); ++i) {
            for (int f = 0; f < Row::kFieldCount; ++f) {
                if (grid.text(i + 1, f + 1) != rows.at(i).field(f))
                    grid.setText(i + 1, f + 1, rows.at(i).field(f));
            }
            const QString kept = keptToCell(rows.at(i).kept);
            if (grid.text(i + 1, keptColumn<Row>()) != kept)
                grid.setText(i + 1, keptColumn<Row>(), kept);
        }
    };
    store(read, data.ReadRows);
    store(write, data.WriteRows);
    return result;
}

} // namespace tarvex
