// The attributes of a BACnet rule that no column shows: they ride in the hidden Kept column, so
// every row command, the spreadsheet import and the EDE import keep them on their rule.

#include "bacnet/BACnetColumns.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/BACnetTableCsv.h"
#include "support/BACnetRows.h"
#include "support/Languages.h"
#include "support/ScriptedMessages.h"
#include "tables/RowRoutines.h"

#include <QtTest>

using namespace tarvex;
using tarvex::testing::english;
using tarvex::testing::ScriptedMessages;
using tarvex::testing::validReadRow;

namespace {

const XmlKept kVendor{{QStringLiteral("Vendor"), QStringLiteral("acme")}, {QStringLiteral("Note"), QString()}};
const XmlKept kTag{{QStringLiteral("Tag"), QStringLiteral("a & \"b\"")}};

// Four rules named by their Mnemonic; the second and third keep attributes of their own.
QList<BACnetReadRow> fourRules()
{
    QList<BACnetReadRow> rows;
    for (const char* name : {"first", "second", "third", "fourth"}) {
        BACnetReadRow r = validReadRow(QStringLiteral("10.0.0.%1").arg(rows.size() + 1));
        r.Mnemonic = QLatin1String(name);
        rows.append(r);
    }
    rows[1].kept = kVendor;
    rows[2].kept = kTag;
    return rows;
}

struct ReadTable {
    Grid grid{kBACnetGridRows, ReadCol::Count};
    ReadTable(const QList<BACnetReadRow>& rows)
    {
        setUpReadGrid(grid);
        fillReadGrid(grid, rows);
    }
    // "mnemonic:kept names" of rows 1 .. n, as OK would take them.
    QStringList rules(int n) const
    {
        QStringList list;
        const QList<BACnetReadRow> rows = readRowsFromGrid(grid);
        for (int i = 0; i < n; ++i) {
            QStringList names;
            for (const auto& [name, text] : rows.at(i).kept)
                names.append(name + QLatin1Char('=') + text);
            list.append(rows.at(i).Mnemonic + QLatin1Char(':') + names.join(QLatin1Char(',')));
        }
        return list;
    }
};

const QString kFirst = QStringLiteral("first:");
const QString kSecond = QStringLiteral("second:Vendor=acme,Note=");
const QString kThird = QStringLiteral("third:Tag=a & \"b\"");
const QString kFourth = QStringLiteral("fourth:");

} // namespace

class TestBACnetKept : public QObject {
    Q_OBJECT
private slots:
    void hiddenAndReadBack();
    void keptMovesWithItsRule_data();
    void keptMovesWithItsRule();
    void spreadsheetImportKeepsThemOnTheRowsItRewrites();
    void edeImportGivesTheRowsItFillsNone();
};

void TestBACnetKept::hiddenAndReadBack()
{
    ReadTable t(fourRules());
    QVERIFY(t.grid.isColumnHidden(ReadCol::Kept));
    QVERIFY(!t.grid.shownDataColumns().contains(ReadCol::Kept));
    QCOMPARE(t.rules(5), QStringList({kFirst, kSecond, kThird, kFourth, QString(":")}));
    Grid write(kBACnetGridRows, WriteCol::Count);
    setUpWriteGrid(write);
    QVERIFY(write.isColumnHidden(WriteCol::Kept));
}

void TestBACnetKept::keptMovesWithItsRule_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("rules"); // rows 1 .. 5 afterwards

    const QString none = QStringLiteral(":"); // a new rule: nothing kept
    QTest::newRow("delete row 1") << "delete 1" << QStringList{kSecond, kThird, kFourth, none, none};
    QTest::newRow("delete row 2: its attributes go with it")
        << "delete 2" << QStringList{kFirst, kThird, kFourth, none, none};
    QTest::newRow("insert at row 2: the new rule has none")
        << "insert 2" << QStringList{kFirst, none, kSecond, kThird, kFourth};
    // A copy is the copied rule whole; the rule pasted over goes with what it kept.
    QTest::newRow("copy row 2, paste on the free row 5")
        << "copy 2 paste 5" << QStringList{kFirst, kSecond, kThird, kFourth, kSecond};
    QTest::newRow("copy row 2, paste over row 3")
        << "copy 2 paste 3" << QStringList{kFirst, kSecond, kSecond, kFourth, none};
    QTest::newRow("copy row 1, paste over row 3")
        << "copy 1 paste 3" << QStringList{kFirst, kSecond, kFirst, kFourth, none};
    // Moving a rule with the row buttons: copy, delete, insert, paste.
    QTest::newRow("row 3 moved to row 1")
        << "copy 3 delete 3 insert 1 paste 1" << QStringList{kThird, kFirst, kSecond, kFourth, none};
}

void TestBACnetKept::keptMovesWithItsRule()
{
    QFETCH(QString, command);
    QFETCH(QStringList, rules);
    ReadTable t(fourRules());
    RowClipboard clipboard;
    ScriptedMessages messages; // questions answered Yes
    const QStringList words = command.split(QLatin1Char(' '));
    for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
        const int row = words.at(i + 1).toInt();
        if (words.at(i) == QLatin1String("delete")) {
            deleteGridRow(row, t.grid);
            startNewRule(t.grid, BACnetTable::Read, t.grid.rowCount() - 1);
        } else if (words.at(i) == QLatin1String("insert")) {
            insertGridRow(row, t.grid, true);
            startNewRule(t.grid, BACnetTable::Read, row);
        } else if (words.at(i) == QLatin1String("copy")) {
            copyGridRow(t.grid, row, clipboard, bacnetKeptColumn(BACnetTable::Read));
        } else {
            QCOMPARE(
                pasteGridRow(t.grid, row, true, clipboard, messages, english(), bacnetKeptColumn(BACnetTable::Read)),
                PasteResult::Pasted);
        }
    }
    QCOMPARE(t.rules(5), rules);
    QCOMPARE(t.rules(kBACnetMaxRows).last(), QStringLiteral(":")); // the last row: a new rule
}

void TestBACnetKept::spreadsheetImportKeepsThemOnTheRowsItRewrites()
{
    // The export of the first two rules, with a new Mnemonic each: the lines rewrite rows 1 and
    // 2 in place. Rows no line fills are emptied, and so are their kept attributes.
    BACnetAccessData current;
    current.ReadRows = fourRules();
    BACnetAccessData exported;
    exported.ReadRows = current.ReadRows.mid(0, 2);
    exported.ReadRows[0].Mnemonic = QStringLiteral("one");
    exported.ReadRows[1].Mnemonic = QStringLiteral("two");
    exported.ReadRows[1].kept.clear(); // the file carries no kept attributes anyway
    const QByteArray csv = bacnetTableCsv(BACnetTable::Read, exported);
    QVERIFY(!csv.contains("Vendor"));
    const BACnetCsvImport imported = importBACnetTableCsv(BACnetTable::Read, current, csv, 0, {}, english());
    QVERIFY2(imported.ok(), qPrintable(imported.message));
    QCOMPARE(imported.data.ReadRows.at(0).Mnemonic, QStringLiteral("one"));
    QCOMPARE(imported.data.ReadRows.at(1).Mnemonic, QStringLiteral("two"));
    QCOMPARE(imported.data.ReadRows.at(1).kept, kVendor);
    QCOMPARE(imported.data.ReadRows.at(2).kept, XmlKept{}); // emptied: the third rule is gone
    QCOMPARE(bacnetRuleCount(imported.data.ReadRows, 0), 2);
}

void TestBACnetKept::edeImportGivesTheRowsItFillsNone()
{
    // Row 3 has no address, so it is free; what it kept belonged to no rule that a save writes.
    QList<BACnetReadRow> rows = fourRules();
    rows[2].IP_Address_Slave_ID.clear();
    Grid read(kBACnetGridRows, ReadCol::Count);
    Grid write(kBACnetGridRows, WriteCol::Count);
    setUpReadGrid(read);
    setUpWriteGrid(write);
    fillReadGrid(read, rows);
    fillWriteGrid(write, {});
    EdeObject object;
    object.objectType = 0; // Analog Input
    object.objectInstance = 7;
    object.objectName = QStringLiteral("new");
    object.import = true;
    object.read = true;
    const EdeImportResult added = importEdeIntoGrids(read, write, {object}, QStringLiteral("10.0.0.9"), 0);
    QCOMPARE(added.readAdded, 1);
    const QList<BACnetReadRow> after = readRowsFromGrid(read);
    QCOMPARE(after.at(2).IP_Address_Slave_ID, QStringLiteral("10.0.0.9"));
    QCOMPARE(after.at(2).kept, XmlKept{});
    QCOMPARE(after.at(1).kept, kVendor); // untouched rows keep theirs
}

QTEST_GUILESS_MAIN(TestBACnetKept)
#include "test_bacnet_kept.moc"
