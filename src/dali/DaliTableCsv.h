#pragma once
// The three DALI tables as CSV files (tables/TableCsv.h): exported from the model as the files
// store it, imported through the window's grids and checked by the window's checks.

#include "dali/DaliAccessData.h"
#include "tables/TableCsv.h"

#include <QByteArray>
#include <QChar>
#include <QString>

namespace tarvex {

class LanguageTable;

enum class DaliCsvTable {
    Devices, // DALI_Access.xml: Address, DALI_ID_DEVICE, MIN_MAN_VALUE, RECALL_LEVEL
    SetAccessRules, // DALI2_SetAccess_Rules: the attributes of its rows
    Functions, // DALI2_Functions_Rules: the attributes of its rows
};

// The header names of the device table: the address, then the element names of that address
// without the number ("DALI_ID_DEVICE_<n>" holds DALI_ID_DEVICE, and so on).
inline const QString kDaliCsvAddress = QStringLiteral("Address");

// The table's rows as CSV: every device address, every rule and function the model holds, the
// values as the file stores them ("1"/"0" in the device file, "Y"/"N" for Enable).
QByteArray daliTableCsv(DaliCsvTable table, const DaliAccessData& data);
// The same as CSV or as an XLSX workbook with every cell a text.
TableFileWrite daliTableFile(DaliCsvTable table, const DaliAccessData& data, TableFileFormat format);

struct DaliCsvImport {
    QString message; // why the result may not be stored; empty when it may
    DaliAccessData data; // the current data with the one table replaced
    int rows = 0;

    bool ok() const { return message.isEmpty(); }
};

// Replaces one table of current by the CSV (the other two stay) and runs checkDaliAccess on the
// result. A failure in the table read is told with the CSV line of its row.
DaliCsvImport importDaliTableCsv(DaliCsvTable table, const DaliAccessData& current, const QByteArray& csv,
    const LanguageTable& lang, QChar decimalSeparator, TableFileFormat format = TableFileFormat::Csv);

} // namespace tarvex
