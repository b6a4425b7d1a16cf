#pragma once
// The rule tables and the system clipboard: cells copied as tab-separated text, which spreadsheets
// take, and tab-separated text from any program pasted into the cells by the rules of typing.

#include "tables/Grid.h"
#include "tables/TableBehaviour.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

class LanguageTable;

// The cells of the given rows and columns as tab-separated text, one line per row, each ending
// in a line end as spreadsheets write it. A check box reads "Y" or "N"; a text holding a tab, a
// line end or a quote is enclosed in quotes.
QString copyCellsText(const Grid& grid, const QList<int>& rows, const QList<int>& columns);

// Tab-separated text split into rows of values; text that breaks the quoting rules is taken as
// it stands. A line end at the very end adds no row; empty text gives no row.
QList<QStringList> clipboardRows(const QString& text);

struct PasteOutcome {
    bool pasted = false;
    QString message; // why nothing was pasted; empty when pasted or when there was nothing to paste
};

// Puts the rows into the grid from the anchor cell (column 0 counts as column 1), to the right
// over the shown columns and downward, each value through cellInput(). A paste that would leave
// the table, or a value a cell refuses, leaves the grid as it was and names the first cell.
PasteOutcome pasteRows(Grid& grid, CellPos anchor, const QList<QStringList>& rows, const LanguageTable& lang);

// Empties the cells that may be edited: a check box becomes "N", any other cell empty.
void clearCells(Grid& grid, const QList<CellPos>& cells);

// "row 3, column "Mnemonic"": a cell named for the user, by the heading of its column.
QString cellName(const Grid& grid, int row, int column, const LanguageTable& lang);

} // namespace tarvex
