// Where imported rules go: the free rows of both tables and the places of the data array that
// read rules take, rule by rule, as an import asks for them; and the objects of an EDE import
// that find none, counted table by table.

#include "bacnet/BACnetVocabulary.h"
#include "bacnet/EdeImport.h"
#include "bacnet/ImportPlacement.h"

#include <QtTest>

using namespace tarvex;

namespace {

// A table written as one text a row, from row 1:
//   ""        a free row (no address, no object type)
//   "A:P/N"   a row with an address, Position P and NumByte N
//   "T:P/N"   a row with only an object type (how types other than 0 and 1 key their rows)
//   "k*..."   k such rows
template <typename Row> QList<Row> tableOf(const QStringList& entries, int positionCol, int numByteCol)
{
    QList<Row> rows;
    for (const QString& entry : entries) {
        QString text = entry;
        int times = 1;
        if (const qsizetype star = text.indexOf(QLatin1Char('*')); star > 0) {
            times = text.left(star).toInt();
            text = text.mid(star + 1);
        }
        Row row;
        if (!text.isEmpty()) {
            const QStringList place = text.mid(2).split(QLatin1Char('/'));
            if (text.startsWith(QLatin1String("A:")))
                row.IP_Address_Slave_ID = QStringLiteral("10.0.0.9");
            else
                row.Object_Type = QStringLiteral("Analog Value");
            row.field(positionCol - 1) = place.value(0);
            row.field(numByteCol - 1) = place.value(1);
        }
        for (int i = 0; i < times; ++i)
            rows.append(row);
    }
    return rows;
}

QList<DataPlaces> placesOf(const QList<int>& firstLast)
{
    QList<DataPlaces> places;
    for (qsizetype i = 0; i + 1 < firstLast.size(); i += 2)
        places.append({firstLast.at(i), firstLast.at(i + 1)});
    return places;
}

} // namespace

class TestImportPlacement : public QObject {
    Q_OBJECT
private slots:
    void rulesGetRowsAndPlaces_data();
    void rulesGetRowsAndPlaces();
    void objectsWithoutPlaceAreCounted_data();
    void objectsWithoutPlaceAreCounted();
};

void TestImportPlacement::rulesGetRowsAndPlaces_data()
{
    QTest::addColumn<int>("bacnetType");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("write");
    QTest::addColumn<QList<int>>("reserved"); // first, last, ... of the reserved read places
    // "r4": a read rule of four places, "w": a write rule, in the order the import asks.
    QTest::addColumn<QStringList>("asks");
    // "2@24": row 2, first place 24; "w3": write row 3; "-": not placed.
    QTest::addColumn<QStringList>("given");

    const QStringList none;
    const QList<int> free;
    QTest::newRow("empty tables") << 0 << none << none << free << QStringList{"r4", "r4", "r1", "w", "w"}
                                  << QStringList{"1@0", "2@4", "3@8", "w1", "w2"};
    QTest::newRow("after the used rows, past their largest end")
        << 0 << QStringList{"A:30/2", "A:20/4"} << QStringList{"A:/1"} << free << QStringList{"r4", "w"}
        << QStringList{"3@32", "w2"};
    QTest::newRow("texts that are no place do not count")
        << 0 << QStringList{"A:Device 5/4", "A:-3/100", "A:90/x", "A:6/-1", "A:2/3"} << none << free
        << QStringList{"r1"} << QStringList{"6@5"};
    // An import fills from the first free row downward: the used row below it is overwritten.
    QTest::newRow("a free row between used rows")
        << 0 << QStringList{"A:0/4", "", "A:20/4"} << QStringList{"A:/1", "", "A:/1"} << free
        << QStringList{"r4", "r4", "r4", "w", "w"} << QStringList{"2@24", "3@28", "4@32", "w2", "w3"};
    QTest::newRow("a free row ends nothing: places still come after every used row")
        << 0 << QStringList{"", "A:40/8"} << none << free << QStringList{"r1"} << QStringList{"1@48"};
    QTest::newRow("slave IDs key rows by address too") << 1 << QStringList{"A:0/4", "T:50/4"} << QStringList{"T:/1"}
                                                       << free << QStringList{"r1", "w"} << QStringList{"2@4", "w1"};
    QTest::newRow("other types key rows by the object type")
        << 2 << QStringList{"T:0/4", "A:50/4", "T:8/2"} << QStringList{"A:/1", "T:/1"} << free
        << QStringList{"r1", "r1", "w", "w"} << QStringList{"2@10", "3@11", "w1", "w2"};

    QTest::newRow("a rule moves past a DALI-2 place")
        << 0 << none << none << QList<int>{4, 5} << QStringList{"r4", "r1", "r4"} << QStringList{"1@0", "2@6", "3@7"};
    QTest::newRow("the first place reserved")
        << 0 << none << none << QList<int>{0, 0} << QStringList{"r1"} << QStringList{"1@1"};
    QTest::newRow("a gap too small is left, a later small rule does not go back")
        << 0 << none << none << QList<int>{2, 2, 5, 5} << QStringList{"r4", "r1"} << QStringList{"1@6", "2@10"};
    QTest::newRow("reserved runs out of order, touching and overlapping")
        << 0 << none << none << QList<int>{8, 9, 0, 3, 2, 5, 6, 7} << QStringList{"r4"} << QStringList{"1@10"};
    QTest::newRow("two runs jumped by one rule")
        << 0 << none << none << QList<int>{4, 4, 8, 8} << QStringList{"r4", "r4"} << QStringList{"1@0", "2@9"};
    QTest::newRow("a run that reserves nothing")
        << 0 << none << none << QList<int>{5, 3} << QStringList{"r4", "r4"} << QStringList{"1@0", "2@4"};
    QTest::newRow("reserved places below the used rows do not matter")
        << 0 << QStringList{"A:20/4"} << none << QList<int>{10, 11, 20, 25} << QStringList{"r4"} << QStringList{"2@26"};
    QTest::newRow("write rules take no place")
        << 0 << none << none << QList<int>{0, 1440} << QStringList{"w", "r1", "w"} << QStringList{"w1", "-", "w2"};

    // Places 0 .. 1440: a rule whose last place would lie beyond takes neither row nor place.
    QTest::newRow("the last four places")
        << 0 << QStringList{"A:1436/1"} << none << free << QStringList{"r4", "r4"} << QStringList{"2@1437", "-"};
    QTest::newRow("a smaller rule after one that did not fit")
        << 0 << QStringList{"A:1435/1"} << none << free << QStringList{"r4", "r8", "r1", "r1", "r1"}
        << QStringList{"2@1436", "-", "3@1440", "-", "-"};
    QTest::newRow("place 1440 taken") << 0 << QStringList{"A:1440/1"} << none << free << QStringList{"r1", "w"}
                                      << QStringList{"-", "w1"};
    QTest::newRow("a reserved run pushes past the end")
        << 0 << QStringList{"A:1429/1"} << none << QList<int>{1430, 1437} << QStringList{"r4", "r1", "r1"}
        << QStringList{"-", "2@1438", "3@1439"};
    QTest::newRow("a used row beyond the array")
        << 0 << QStringList{"A:2000/4"} << none << free << QStringList{"r1"} << QStringList{"-"};

    // 512 rows a table.
    QTest::newRow("the last row") << 0 << QStringList{"511*A:0/1"} << QStringList{"511*A:/1"} << free
                                  << QStringList{"r1", "r1", "w", "w"} << QStringList{"512@1", "-", "w512", "-"};
    QTest::newRow("no row left") << 0 << QStringList{"512*A:0/1"} << QStringList{"512*A:/1"} << free
                                 << QStringList{"r1", "w"} << QStringList{"-", "-"};
    QTest::newRow("rows past 512 are no part of the table")
        << 0 << QStringList{"512*A:0/1", "A:900/4"} << none << free << QStringList{"r1", "w"} << QStringList{"-", "w1"};
    QTest::newRow("a free row among 512") << 0 << QStringList{"510*A:0/1", "", "A:7/1"} << none << free
                                          << QStringList{"r1", "r1", "r1"} << QStringList{"511@8", "512@9", "-"};
}

void TestImportPlacement::rulesGetRowsAndPlaces()
{
    QFETCH(int, bacnetType);
    QFETCH(QStringList, read);
    QFETCH(QStringList, write);
    QFETCH(QList<int>, reserved);
    QFETCH(QStringList, asks);
    QFETCH(QStringList, given);

    BACnetAccessData tables;
    tables.ReadRows = tableOf<BACnetReadRow>(read, ReadCol::Position, ReadCol::NumByte);
    tables.WriteRows = tableOf<BACnetWriteRow>(write, WriteCol::Position, WriteCol::NumByte);
    const BACnetAccessData before = tables;
    ImportPlacement placement(tables, bacnetType, placesOf(reserved));
    QStringList got;
    for (const QString& ask : asks) {
        if (ask == QLatin1String("w")) {
            const std::optional<int> row = placement.placeWrite();
            got.append(row ? QStringLiteral("w%1").arg(*row) : QStringLiteral("-"));
        } else {
            const int numBytes = ask.mid(1).toInt();
            const std::optional<ReadPlacement> placed = placement.placeRead(numBytes);
            got.append(placed ? QStringLiteral("%1@%2").arg(placed->row).arg(placed->position) : QStringLiteral("-"));
            // Every place of the rule is one that Set BACnet Access's OK takes.
            if (placed)
                QVERIFY(isReadPosition(QString::number(placed->position + numBytes - 1)));
        }
    }
    QCOMPARE(got, given);
    QVERIFY(tables == before); // the caller writes the rows
}

void TestImportPlacement::objectsWithoutPlaceAreCounted_data()
{
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("write");
    QTest::addColumn<QList<int>>("types"); // EDE types, each marked for reading and writing
    QTest::addColumn<QList<int>>("counts"); // read added, read dropped, write added, write dropped

    const QList<int> twoOutputs{1, 1}; // Analog Output: 4 places, written
    QTest::newRow("room for all") << QStringList{} << QStringList{} << twoOutputs << QList<int>{2, 0, 2, 0};
    // Each table on its own: an object without a read place still gets its write row.
    QTest::newRow("the array full, write rows free")
        << QStringList{"A:1440/1"} << QStringList{} << twoOutputs << QList<int>{0, 2, 2, 0};
    QTest::newRow("the write table full, read rows free")
        << QStringList{} << QStringList{"512*A:/1"} << twoOutputs << QList<int>{2, 0, 0, 2};
    QTest::newRow("the last place taken by a small input, one write row left")
        << QStringList{"A:1439/1"} << QStringList{"511*A:/1"} << QList<int>{1, 3, 1} << QList<int>{1, 2, 1, 1};
    // An input is only read: it is never counted as not written.
    QTest::newRow("inputs with the write table full")
        << QStringList{} << QStringList{"512*A:/1"} << QList<int>{0, 3} << QList<int>{2, 0, 0, 0};
}

void TestImportPlacement::objectsWithoutPlaceAreCounted()
{
    QFETCH(QStringList, read);
    QFETCH(QStringList, write);
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, counts);

    BACnetAccessData tables;
    tables.ReadRows = tableOf<BACnetReadRow>(read, ReadCol::Position, ReadCol::NumByte);
    tables.WriteRows = tableOf<BACnetWriteRow>(write, WriteCol::Position, WriteCol::NumByte);
    QList<EdeObject> objects;
    for (int i = 0; i < types.size(); ++i) {
        EdeObject v;
        v.objectType = types.at(i);
        v.objectInstance = i;
        v.commandable = true;
        v.import = v.read = v.write = true;
        objects.append(v);
    }
    const EdeImportResult r = addEdeRows(tables, objects, QStringLiteral("10.0.0.1"), 0);
    QCOMPARE((QList<int>{r.readAdded, r.readDropped, r.writeAdded, r.writeDropped}), counts);
}

QTEST_GUILESS_MAIN(TestImportPlacement)
#include "test_bacnet_import_placement.moc"
