#pragma once
// The rows an EDE import adds to the BACnet rule tables: what each row says, which objects are
// already there, and what the user is told of those that found no place. Where each row goes is
// ImportPlacement's.

#include "bacnet/BACnetAccessData.h"
#include "bacnet/EdeFile.h"
#include "bacnet/ImportPlacement.h"

#include <QList>
#include <QString>

namespace tarvex {

class LanguageTable;

// How many rows an import added, and how many objects found no free row left.
struct EdeImportResult {
    int readAdded = 0;
    int writeAdded = 0;
    int readDropped = 0;
    int writeDropped = 0;
    int readSkipped = 0; // left out because the object already stands in the read table
    int writeSkipped = 0;
};

struct EdeImportOptions {
    // Places the imported read rows leave free: the DALI-2 inputs write there.
    QList<DataPlaces> reservedReadPlaces;
    // Leave out the rows of objects that already stand in their table (see countAlreadyInTables).
    bool skipExisting = false;
};

// The objects marked import whose read row (when marked read) or write row (when marked write)
// would repeat a row already in that table: the same address (or slave ID; not compared for the
// other BACnet types), the same Object Type text (blanks and letter case ignored) and the same
// Instance.
int countAlreadyInTables(
    const BACnetAccessData& tables, const QList<EdeObject>& objects, const QString& address, int bacnetType);

// Adds one read row for each object marked import and read, and one write row for each marked
// import and write that canBeWritten(), in the rows and places ImportPlacement gives them
// (overwriting what those rows hold): an object it finds no place for is not added (readDropped,
// writeDropped). Write rows get no Position and are not enabled: the user picks the place each
// one sends. The row lists are the tables' rows from row 1; they grow as needed up to
// kBACnetMaxRows. address goes into the address column (left empty for BACnet types other than
// 0 and 1, which keep that column empty).
EdeImportResult addEdeRows(BACnetAccessData& tables, const QList<EdeObject>& objects, const QString& address,
    int bacnetType, const EdeImportOptions& options = {});

// The message for objects that found no free row; empty when every object was added.
QString edeNotAddedMessage(const EdeImportResult& result, const LanguageTable& lang);

} // namespace tarvex
