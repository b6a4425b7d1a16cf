#pragma once
// A gap in a rule table: filled rows below the first row whose key is empty (common/rules.h). A
// save stops at that first empty key, so the rows below it would be lost: the editors ask before
// saving, tarvex-cli check reports it, and the compiler refuses such a file.

#include "common/check.h"
#include "common/rules.h"
#include "tables/Grid.h"

#include <QString>
#include <functional>

namespace tarvex {

class LanguageTable;

// One table's gap, with the texts that name the table and its key column.
struct TableGap {
    RuleTable table = RuleTable::None;
    KeyGap gap;
    QString tableName; // e.g. "Set Access"
    QString keyColumn; // e.g. "Dev/Sen"
};

// "<table>: row <r> has no "<key column>", so the <n> rules below it would not be saved."
QString keyGapMessage(const LanguageTable& lang, const TableGap& gap);
// The question asked at OK: the message, then what Yes and No do.
QString keyGapQuestion(const LanguageTable& lang, const TableGap& gap);

// closeKeyGaps: removes, with deleteRow, every row with an empty key that lies above the last
// row with a key, so the rules close up in their order. hasKey tells a row with a key.
void closeKeyGaps(
    const Grid& table, const std::function<bool(int row)>& hasKey, const std::function<void(int row)>& deleteRow);

} // namespace tarvex
