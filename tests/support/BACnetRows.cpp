/*
 * Fills a read row and a write row with fixed, mutually fitting texts, leaving the address to the
 * caller, and turns full sheet rows into the shorter form that leaves out hidden columns. Fields
 * not assigned here keep their type's defaults.
 */
#include "support/BACnetRows.h"

#include <QStringList>

namespace tarvex::testing {

BACnetReadRow validReadRow(const QString& address)
{
    BACnetReadRow r;
    r.IP_Address_Slave_ID = address;
    r.Object_Type = QStringLiteral("Analog Input");
    r.Instance = QStringLiteral("3");
    r.Property = QStringLiteral("Present Value (85)");
    r.NumByte = QStringLiteral("4");
    r.PollTime = QStringLiteral("1000");
    r.MaxError = QStringLiteral("0");
    r.Position = QStringLiteral("20");
    return r;
}

BACnetWriteRow validWriteRow(const QString& address)
{
    BACnetWriteRow w;
    w.IP_Address_Slave_ID = address;
    w.Object_Type = QStringLiteral("Analog Value");
    w.Data_Type = QStringLiteral("Real");
    w.Instance = QStringLiteral("1");
    w.Property = QStringLiteral("Present Value (85)");
    w.Priority = QStringLiteral("0");
    w.NumByte = QStringLiteral("4");
    w.PollTime = QStringLiteral("1000");
    w.MaxError = QStringLiteral("0");
    w.Position = QStringLiteral("Device 1");
    return w;
}

QString shownReadColumns(const QString& sheetRows)
{
    QStringList rows;
    for (const QString& line : sheetRows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList cells = line.split(QLatin1Char('\t'));
        // A sheet row has no cell for the table's column 0, so a ReadCol index is one too high
        // here. The three hidden columns are neighbours and go in one call. Skipping empty parts
        // above matters: the blank piece after the last newline has too few cells for this range.
        cells.remove(ReadCol::StartBit - 1, 3);
        rows.append(cells.join(QLatin1Char('\t')));
    }
    return rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace tarvex::testing
