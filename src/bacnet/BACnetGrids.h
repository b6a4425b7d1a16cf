#pragma once
// The BACnet read and write tables as Grids: their shapes, editors and drop-down lists, and the
// mapping between their cells and BACnetAccessData. The window only shows these grids.

#include "bacnet/BACnetAccessData.h"
#include "bacnet/EdeImport.h"
#include "tables/Grid.h"

#include <QStringList>

namespace tarvex {

class LanguageTable;

// Header row plus the 512 rule rows.
inline constexpr int kBACnetGridRows = kBACnetMaxRows + 1;

// Column kinds, fixed lists and hidden columns (read 14-16, write 18-20), once at creation.
void setUpReadGrid(Grid& read);
void setUpWriteGrid(Grid& write);

// The language-table index of each column's heading, column 0 first; the address column's
// depends on the BACnet type ("Slave ID" for 1, "IP Address" otherwise).
QList<int> readHeadingTexts(int bacnetType);
QList<int> writeHeadingTexts(int bacnetType);

// Headers from the language table. Column 2 is headed "IP Address" for BACnet type 0 and
// "Slave ID" for type 1, and is hidden for any other type.
void setReadHeaders(Grid& read, const LanguageTable& lang, int bacnetType);
void setWriteHeaders(Grid& write, const LanguageTable& lang, int bacnetType);
// The headings' hints in column order, an empty text where a column has none (column 0 never).
QStringList readHeadingHints(const LanguageTable& lang);
QStringList writeHeadingHints(const LanguageTable& lang);

// setPositionLists: the read Position list (97 DALI targets) and the write
// Position list (the 64 devices, then the given DALI-2 positions as they are). The list names a
// DALI-2 place by the Mnemonic of the rule that fills it ("3 - Daylight lux"), when it has one.
void setPositionLists(
    Grid& read, Grid& write, const QStringList& dali2Positions, const QStringList& dali2Mnemonics = {});
// "3 - Daylight lux": a place and what fills it; the place alone for a blank Mnemonic.
QString placeLabel(const QString& position, const QString& mnemonic);

// Every row numbered; the rows from the file, then every row after them a new rule
// (newReadRule, newWriteRule: the texts a rule typed in is stored with). Rows beyond the grid are
// left out.
void fillReadGrid(Grid& read, const QList<BACnetReadRow>& rows);
void fillWriteGrid(Grid& write, const QList<BACnetWriteRow>& rows);
// The hidden column of each row's kept attributes (ReadCol::Kept, WriteCol::Kept), for the row
// routines: they move with the row.
int bacnetKeptColumn(BACnetTable table);

// Makes the row a new rule again, after insertGridRow emptied it or deleteGridRow emptied the last row.
void startNewRule(Grid& grid, BACnetTable table, int row);

// Every table row as the model, cells as they stand (hidden columns included).
QList<BACnetReadRow> readRowsFromGrid(const Grid& read);
QList<BACnetWriteRow> writeRowsFromGrid(const Grid& write);
BACnetAccessData bacnetDataFromGrids(const Grid& read, const Grid& write);

// The key cell of a row (column 2, the address, for types 0 and 1; column 3, the object type,
// otherwise) is not empty; the same cell in both tables.
bool bacnetRowHasKey(const Grid& grid, int row, int bacnetType);
// closeKeyGaps with the tables' own deleteGridRow.
void closeBACnetGap(Grid& grid, int bacnetType);

// The EDE import into the tables as they stand (see addEdeRows).
EdeImportResult importEdeIntoGrids(Grid& read, Grid& write, const QList<EdeObject>& objects, const QString& address,
    int bacnetType, const EdeImportOptions& options = {});

} // namespace tarvex
