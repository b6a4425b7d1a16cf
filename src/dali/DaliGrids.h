#pragma once
// The three DALI tables as Grids: their shapes, editors and drop-down lists, and the mapping
// between their cells and DaliAccessData. The window only shows these grids.

#include "dali/DaliAccessData.h"
#include "dali/DaliColumns.h"
#include "tables/Grid.h"

#include <QSet>

namespace tarvex {

class LanguageTable;

// Device table: row r (1..64) is short address r-1 (DeviceCol, kDeviceColumns).

// Set Access table: row r (1..256) is rule r; the columns follow the file's attribute order.

// Functions table: row k (1..250) is function k.

inline constexpr int kDeviceGridRows = kDaliDeviceCount + 1;
inline constexpr int kSetAccessGridRows = kDaliSetAccessRows + 1;
inline constexpr int kFunctionGridRows = kDaliFunctionRows + 1;

// Column kinds and fixed lists of each table (once, at window creation).
void setUpDeviceGrid(Grid& devices);
void setUpSetAccessGrid(Grid& setAccess);
void setUpFunctionGrid(Grid& functions);

// The language-table index of each column's heading, column 0 first.
const QList<int>& deviceHeadingTexts();
const QList<int>& setAccessHeadingTexts();
const QList<int>& functionHeadingTexts();

// Headers from the language table; row labels of the device table ("DALI ID Device n", 610..673).
void setDeviceGridTexts(Grid& devices, const LanguageTable& lang);
void setSetAccessHeaders(Grid& setAccess, const LanguageTable& lang);
void setFunctionHeaders(Grid& functions, const LanguageTable& lang);
// Hint, Hint_Fun: the header hints in column order (column 0 has none).
QStringList setAccessHints(const LanguageTable& lang);
QStringList functionHints(const LanguageTable& lang);

// The drop-down of a Set Access cell, asked when its editor opens: column 2 DevSen; column 3
// DevType when the row's column 2 is exactly "Device", SenType when exactly "Sensor", else none;
// column 9 selFunct; column 11 NumBytes; nothing for the other columns.
QStringList setAccessItems(const Grid& setAccess, int row, int column, const QStringList& selFunct);

// The showing: the device table from the settings (labels kept); the Set Access table with
// every row numbered, Enable ticked and other cells empty, then the rules; the Functions table
// numbered and empty, then the functions. Rules beyond the table are left out.
void fillDeviceGrid(Grid& devices, const DaliDevices& settings);
// One address's row of the device table, both ways, by its columns.
void setDeviceCells(Grid& devices, int row, const DaliDeviceSettings& settings);
DaliDeviceSettings deviceFromCells(const Grid& devices, int row);
void fillSetAccessGrid(Grid& setAccess, const QList<SetAccessRule>& rules);
void fillFunctionGrid(Grid& functions, const QList<FunctionRule>& rules);

// The cells as the model: Enable and Min-Max are ticked for "Y" (trimmed, any case); every
// other field takes the cell text as it stands. Every table row is returned.
DaliDevices devicesFromGrid(const Grid& devices);
QList<SetAccessRule> rulesFromGrid(const Grid& setAccess);
QList<FunctionRule> functionsFromGrid(const Grid& functions);
DaliAccessData dataFromGrids(const Grid& devices, const Grid& setAccess, const Grid& functions);

// setConditionForEvent: picking an event in the Event / Value cell of a row sets that row's
// Condition to the event's condition; any other text leaves it alone.
void setConditionForEvent(Grid& functions, const QString& event, int row);

// ---- Function references follow their functions ----
//
// A function is referred to by its row number: from a Set Access "Function" cell ("k - <its
// mnemonic>") and from a Functions "Next_Function" cell (the number k). The row commands of the
// Functions table move functions, so they renumber the references with them.

// deleteFunctionRow: deleteGridRow of the Functions table; references to the deleted function become
// "0 - None" (Set Access) and "0" (Next_Function), references to a later function go down by one.
void deleteFunctionRow(Grid& functions, Grid& setAccess, int row);
// insertFunctionRow: insertGridRow of the Functions table; references from row up go up by one, and
// references to the last function, whose row the insert drops, become none.
void insertFunctionRow(Grid& functions, Grid& setAccess, int row);
// Every Set Access reference written as a label, "k - ...", gets the label of function k as the
// Functions table holds it now, so the cell always names the function it runs.
void relabelFunctionReferences(const Grid& functions, Grid& setAccess);
// The same for the references to the functions of these rows only: a label the user wrote by
// hand stays as it is until its function changes.
void relabelFunctionReferences(const Grid& functions, Grid& setAccess, const QSet<int>& functionRows);

// ---- Gaps ----

// The rows of each rule table whose key is not empty (Dev/Sen; Function).
bool setAccessRowHasKey(const Grid& setAccess, int row);
bool functionRowHasKey(const Grid& functions, int row);
// closeKeyGaps with each table's own delete: Set Access rows as deleteRuleRow deletes them,
// Functions rows with deleteFunctionRow, so the references follow.
void closeSetAccessGap(Grid& setAccess);
void closeFunctionGap(Grid& functions, Grid& setAccess);

} // namespace tarvex
