/*
 * Writes one DALI table as a CSV or other table file and reads such a file back into a copy of the
 * settings. Both directions share one layout per table, and rowsOf must give its cells in that
 * layout's column order, because the rows carry no headers of their own. An import fills a grid
 * from the current settings, lets the file write into it, reads the table back and then checks the
 * settings as a whole.
 */
#include "dali/DaliTableCsv.h"

#include "common/check.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "dali/DaliGrids.h"
#include "lang/LanguageTable.h"

namespace tarvex {

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

TableCsvLayout deviceLayout()
{
    TableCsvLayout layout;
    // The address comes first, matching the number rowsOf puts at the front of each device row:
    // the file counts from 0 to 63 where the grid rows run from 1 to 64.
    layout.columns = {{kDaliCsvAddress, DeviceCol::Label}};
    for (const DeviceColumn& c : kDeviceColumns)
        layout.columns.append({c.csvName, c.column});
    layout.numberColumn = 0;
    // The row takes the unused device's settings instead of being cleared, so its name in column 0
    // stays.
    layout.emptyRow = [](Grid& grid, int row) { setDeviceCells(grid, row, DaliDeviceDefaults().unusedDevice()); };
    return layout;
}

TableCsvLayout ruleLayout()
{
    TableCsvLayout layout;
    // Kept is not in kSetAccessColumns, so the attributes it holds get no column in the file.
    for (const RuleColumn<SetAccessRule>& c : kSetAccessColumns)
        layout.columns.append({c.attribute, c.column});
    layout.keyColumn = RuleCol::DeviceSensor;
    layout.emptyRow = [](Grid& grid, int row) {
        grid.clearRow(row);
        grid.setChecked(row, RuleCol::Enable, true);
    };
    return layout;
}

TableCsvLayout functionLayout()
{
    TableCsvLayout layout;
    for (const RuleColumn<FunctionRule>& c : kFunctionColumns)
        layout.columns.append({c.attribute, c.column});
    layout.keyColumn = FunCol::Function;
    layout.emptyRow = [](Grid& grid, int row) { grid.clearRow(row); };
    return layout;
}

TableCsvLayout layoutOf(DaliCsvTable table)
{
    switch (table) {
    case DaliCsvTable::Devices:
        return deviceLayout();
    case DaliCsvTable::SetAccessRules:
        return ruleLayout();
    case DaliCsvTable::Functions:
        break;
    }
    return functionLayout();
}

RuleTable ruleTableOf(DaliCsvTable table)
{
    switch (table) {
    case DaliCsvTable::SetAccessRules:
        return RuleTable::DaliSetAccess;
    case DaliCsvTable::Functions:
        return RuleTable::DaliFunctions;
    case DaliCsvTable::Devices:
        break;
    }
    return RuleTable::None;
}

} // namespace

namespace {

QList<QStringList> rowsOf(DaliCsvTable table, const DaliAccessData& data)
{
    QList<QStringList> rows;
    switch (table) {
    case DaliCsvTable::Devices:
        for (int n = 0; n < kDaliDeviceCount; ++n) {
            QStringList row{QString::number(n)};
            for (const DeviceColumn& c : kDeviceColumns)
                row.append(deviceElementText(c, data.Devices[n]));
            rows.append(row);
        }
        break;
    case DaliCsvTable::SetAccessRules:
        for (const SetAccessRule& rule : data.SetAccessRules) {
            // Enable is a bool and no text field, so it is put in front here, where
            // kSetAccessColumns has it; the text fields follow in column order.
            QStringList row{rule.Enable ? kYes : kNo};
            for (int i = 0; i < SetAccessRule::kTextFieldCount; ++i)
                row.append(rule.textField(i));
            rows.append(row);
        }
        break;
    case DaliCsvTable::Functions:
        for (const FunctionRule& function : data.Functions) {
            QStringList row;
            for (int i = 0; i < FunctionRule::kFieldCount; ++i)
                row.append(function.field(i));
            rows.append(row);
        }
        break;
    }
    return rows;
}

QString sheetNameOf(DaliCsvTable table)
{
    switch (table) {
    case DaliCsvTable::Devices:
        return QStringLiteral("DALI Devices");
    case DaliCsvTable::SetAccessRules:
        return QStringLiteral("Set Access");
    case DaliCsvTable::Functions:
        break;
    }
    return QStringLiteral("Functions");
}

} // namespace

QByteArray daliTableCsv(DaliCsvTable table, const DaliAccessData& data)
{
    return tableCsvBytes(layoutOf(table), rowsOf(table, data));
}

TableFileWrite daliTableFile(DaliCsvTable table, const DaliAccessData& data, TableFileFormat format)
{
    return tableFileBytes(format, layoutOf(table), rowsOf(table, data), sheetNameOf(table));
}

DaliCsvImport importDaliTableCsv(DaliCsvTable table, const DaliAccessData& current, const QByteArray& csv,
    const LanguageTable& lang, QChar decimalSeparator, TableFileFormat format)
{
    DaliCsvImport result;
    // Starts as a full copy, so the two tables the file does not hold are still there for the
    // check and for the caller.
    result.data = current;
    const TableCsvLayout layout = layoutOf(table);
    TableCsvImport read;
    // The grid of the window, filled as the window fills it, takes the values.
    switch (table) {
    case DaliCsvTable::Devices: {
        Grid grid(kDeviceGridRows, DeviceCol::Count);
        setUpDeviceGrid(grid);
        fillDeviceGrid(grid, current.Devices);
        read = importTableFile(grid, csv, format, layout, lang);
        result.data.Devices = devicesFromGrid(grid);
        break;
    }
    case DaliCsvTable::SetAccessRules: {
        Grid grid(kSetAccessGridRows, RuleCol::Count);
        setUpSetAccessGrid(grid);
        const QStringList selFunct = functionChoices(current.Functions);
        // The list for Type depends on the row's Dev/Sen cell, so the provider reads the grid each
        // time it is asked. It holds a reference to grid, which lives until the end of this case.
        grid.setItemsProvider(
            [&grid, selFunct](int row, int column) { return setAccessItems(grid, row, column, selFunct); });
        fillSetAccessGrid(grid, current.SetAccessRules);
        read = importTableFile(grid, csv, format, layout, lang);
        result.data.SetAccessRules = rulesFromGrid(grid);
        break;
    }
    case DaliCsvTable::Functions: {
        Grid grid(kFunctionGridRows, FunCol::Count);
        setUpFunctionGrid(grid);
        fillFunctionGrid(grid, current.Functions);
        read = importTableFile(grid, csv, format, layout, lang);
        result.data.Functions = functionsFromGrid(grid);
        break;
    }
    }
    result.rows = read.rows;
    // A failed read keeps its own message; going on to the check could replace it with another.
    if (!read.ok()) {
        result.message = read.message;
        return result;
    }
    // The check covers every table, so the failure may lie in one the file did not touch;
    // ruleTableOf tells checkMessage which was read. The data is returned even then, so a caller
    // must look at message before using it.
    if (const CheckResult failure = checkDaliAccess(result.data, lang, decimalSeparator))
        result.message = read.checkMessage(*failure, ruleTableOf(table), lang);
    return result;
}

} // namespace tarvex
