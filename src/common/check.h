#pragma once
// The one result of every area's checks (checkParGen, checkDaliAccess, checkBACnetAccess): the
// first value they refused, or nothing when everything passes. The checks show nothing; the
// windows and tarvex-cli show the message.

#include <QString>
#include <optional>

namespace tarvex {

// The rule tables a failure can point into.
enum class RuleTable { None, BACnetRead, BACnetWrite, DaliSetAccess, DaliFunctions };

struct CheckFailure {
    int textIndex = 0; // the LanguageTable index of the message text
    QString message; // the finished text (row number and bounds filled in), ready to show
    RuleTable table = RuleTable::None; // where the refused value lies, when it lies in a table
    int row = 0; // 1-based table row; 0 when not in a table
    int column = 0; // the table column of the refused cell; 0 when not known
    QString key = QString(); // outside a table: the file key of the refused value (ParGen.xml), when known
};

// nullopt: every check passed.
using CheckResult = std::optional<CheckFailure>;

} // namespace tarvex
