#pragma once
// The BACnet read and write tables as CSV files (tables/TableCsv.h): exported from the model as
// the file stores it, imported through the window's grids and checked by the window's checks.

#include "bacnet/BACnetAccessData.h"
#include "tables/TableCsv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvex {

class LanguageTable;

// The table's rows as CSV, one column per attribute of its rows, in file order.
QByteArray bacnetTableCsv(BACnetTable table, const BACnetAccessData& data);
// The same as CSV or as an XLSX workbook with every cell a text.
TableFileWrite bacnetTableFile(BACnetTable table, const BACnetAccessData& data, TableFileFormat format);

struct BACnetCsvImport {
    QString message; // why the result may not be stored; empty when it may
    BACnetAccessData data; // the current data with the one table replaced
    int rows = 0;

    bool ok() const { return message.isEmpty(); }
};

// Replaces one table of current by the CSV (the other stays) and runs checkBACnetAccess on the
// result. bacnetType chooses the key column; dali2Positions are the DALI-2 positions the write
// Position list offers. A failure in the table read is told with the CSV line of its row (the
// worksheet row of a workbook).
BACnetCsvImport importBACnetTableCsv(BACnetTable table, const BACnetAccessData& current, const QByteArray& csv,
    int bacnetType, const QStringList& dali2Positions, const LanguageTable& lang,
    TableFileFormat format = TableFileFormat::Csv);

} // namespace tarvex
