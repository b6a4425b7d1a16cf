/*
 * Pins down how checkBACnetAccess judges the BACnet read and write tables, together with the
 * helpers beside it: object type codes, read hints, address faults and the count of unfit
 * addresses. The cell tests start from a row that passes, change a few cells through edited(), run
 * the check with English texts and compare the failure's text index, table, row and column with
 * the data row. The check reports a single failure, so a case with several wrong cells also fixes
 * the order of checking. Failures count rows and columns from 1, and an empty result means that
 * both tables pass.
 */
#include "bacnet/BACnetChecks.h"
#include "support/BACnetRows.h"
#include "support/Languages.h"

#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// "col=value" edits, applied to the cells of a row (column c is field c - 1).
template <typename Row> Row edited(Row row, const QStringList& edits)
{
    // Edits run in list order, so a later one for the same column wins: after "4=Enumerated" and
    // "4=Boolean" the cell holds Boolean.
    for (const QString& e : edits) {
        // Only the first '=' splits an edit, so the value may be empty ("4=" clears the cell) or
        // hold further '=' signs.
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        // "12=x" writes x to field 11. The part ahead of '=' has to be a column number from 1 up;
        // other text converts to 0 and would ask for field -1.
        row.field(e.left(eq).toInt() - 1) = e.mid(eq + 1);
    }
    return row;
}

} // namespace

// Qt Test runs the private slots in order of declaration and pairs a test with the slot of the
// same name plus _data, which fills the table QFETCH reads from. Both names of a pair have to
// change together, or the test loses its data rows.
class TestBACnetChecks : public QObject {
    Q_OBJECT
private slots:
    void readRow_data();
    void readRow();
    void writeRow_data();
    void writeRow();
    void messagesNameTableRowAndDetail();
    void tableEndsAtFirstEmptyKey();
    void otherTypesUseObjectTypeAsKey();
    void readTableIsCheckedBeforeWriteTable();
    void objectTypeCodes_data();
    void objectTypeCodes();
    void readHint_data();
    void readHint();
    void rulesWithUnfitAddress_data();
    void rulesWithUnfitAddress();
    void slaveAddress_data();
    void slaveAddress();
};

// Type 0 wants an IP address in column 2, type 1 a slave ID, and type 2 takes what is there. Texts
// 1438 to 1445 belong to columns 2 to 6, 11 and 12; texts 1470 to 1474 and the even ones from 1482
// to 1488 belong to the destination columns 8 to 10; 1492 is the position in column 13.
void TestBACnetChecks::readRow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("text"); // expected text index, 0 = passes
    QTest::addColumn<int>("column"); // column named by the failure

    const int ok = 0;
    QTest::newRow("valid row") << 0 << QStringList{} << ok << 0;
    // Foo would give 1440 and x would give 1441, so a pass shows that neither cell was looked at.
    QTest::newRow("disabled row is not checked") << 0 << QStringList{"1=N", "3=Foo", "4=x"} << ok << 0;
    // Enable has the one check-box meaning: "Y" in either case, blanks ignored, is a rule.
    QTest::newRow("enable y is checked") << 0 << QStringList{"1=y", "3=Foo"} << 1440 << 3;
    QTest::newRow("enable blank Y is checked") << 0 << QStringList{"1= Y ", "3=Foo"} << 1440 << 3;
    // The whole cell has to be Y once trimmed; a word that merely starts with Y leaves the rule
    // off, so Foo goes unreported.
    QTest::newRow("enable Yes is not a rule") << 0 << QStringList{"1=Yes", "3=Foo"} << ok << 0;
    QTest::newRow("enable empty is not a rule") << 0 << QStringList{"1=", "3=Foo"} << ok << 0;
    QTest::newRow("object type in any case") << 0 << QStringList{"3= analog input "} << ok << 0;

    // An address needs exactly four parts of at most 255 each: 300 breaks the range, and three or
    // five parts break the count.
    QTest::newRow("ip byte 300") << 0 << QStringList{"2=192.168.1.300"} << 1438 << 2;
    QTest::newRow("ip three parts") << 0 << QStringList{"2=192.168.1"} << 1438 << 2;
    QTest::newRow("ip five parts") << 0 << QStringList{"2=192.168.1.2.3"} << 1438 << 2;
    QTest::newRow("ip trimmed") << 0 << QStringList{"2=  192.168.1.20 "} << ok << 0;
    // 254 is the highest slave ID that passes; 255 still fits a byte but is refused.
    QTest::newRow("slave 255") << 1 << QStringList{"2=255"} << 1439 << 2;
    QTest::newRow("slave 254") << 1 << QStringList{"2=254"} << ok << 0;
    QTest::newRow("slave not a number") << 1 << QStringList{"2=12a"} << 1439 << 2;
    // Without edits the row keeps the IP address it has for type 0, which is no slave ID.
    QTest::newRow("slave id as ip") << 1 << QStringList{} << 1439 << 2;
    QTest::newRow("other type ignores address") << 2 << QStringList{"2=junk"} << ok << 0;

    QTest::newRow("unknown object type") << 0 << QStringList{"3=Device"} << 1440 << 3;
    // A bare number stands for a proprietary object type from 128 to 1023, both ends included; 127
    // and 1024 fail just like an unknown name.
    QTest::newRow("proprietary 128") << 0 << QStringList{"3=128"} << ok << 0;
    QTest::newRow("proprietary 1023") << 0 << QStringList{"3=1023"} << ok << 0;
    QTest::newRow("object number 127") << 0 << QStringList{"3=127"} << 1440 << 3;
    QTest::newRow("object number 1024") << 0 << QStringList{"3=1024"} << 1440 << 3;

    // 4294967295 is the largest unsigned 32-bit value, so the next number up is the first one
    // refused.
    QTest::newRow("instance 4294967295") << 0 << QStringList{"4=4294967295"} << ok << 0;
    QTest::newRow("instance 4294967296") << 0 << QStringList{"4=4294967296"} << 1441 << 4;
    QTest::newRow("instance -1") << 0 << QStringList{"4=-1"} << 1441 << 4;
    QTest::newRow("instance empty") << 0 << QStringList{"4="} << 1441 << 4;
    // This value overflows 64 bits as well, so a conversion that wrapped around or ignored its
    // failure flag could let it pass.
    QTest::newRow("instance huge digits") << 0 << QStringList{"4=99999999999999999999999"} << 1441 << 4;

    // Which properties are allowed depends on the object type. The unedited row behaves as an
    // analog input: it refuses Number of States, which a Multi-State Input takes, and accepts
    // Units, which a Binary Value refuses.
    QTest::newRow("AI number of states") << 0 << QStringList{"5=Number of States (74)"} << 1442 << 5;
    QTest::newRow("MSI number of states")
        << 0 << QStringList{"3=Multi-State Input", "5=Number of States (74)"} << ok << 0;
    QTest::newRow("BV units") << 0 << QStringList{"3=Binary Value", "5=Units (117)"} << 1442 << 5;
    QTest::newRow("BV polarity") << 0 << QStringList{"3=Binary Value", "5=Polarity (84)"} << ok << 0;
    QTest::newRow("AI units") << 0 << QStringList{"5=Units (117)"} << ok << 0;
    QTest::newRow("AO scale") << 0 << QStringList{"3=Analog Output", "5=Scale (187)"} << 1442 << 5;
    QTest::newRow("accumulator prescale") << 0 << QStringList{"3=Accumulator", "5=prescale (185)"} << ok << 0;
    // Bare property numbers pass from 512 to 65535; 511 and 65536 lie just outside.
    QTest::newRow("property 512") << 0 << QStringList{"5=512"} << ok << 0;
    QTest::newRow("property 511") << 0 << QStringList{"5=511"} << 1442 << 5;
    // The image keeps a property identifier in 16 bits.
    QTest::newRow("property 65535") << 0 << QStringList{"5=65535"} << ok << 0;
    QTest::newRow("property 65536") << 0 << QStringList{"5=65536"} << 1442 << 5;
    QTest::newRow("property 4184303") << 0 << QStringList{"5=4184303"} << 1442 << 5;

    QTest::newRow("nbyte 255") << 0 << QStringList{"6=255"} << ok << 0;
    // A read rule's byte count stops at 255. Unlike in the write table, the data type has no part
    // in this limit, as a read row has no such column.
    QTest::newRow("nbyte 256") << 0 << QStringList{"6=256"} << 1443 << 6;
    QTest::newRow("nbyte text") << 0 << QStringList{"6=four"} << 1443 << 6;

    // With column 7 off, the three cells after it may hold anything; each of these values would
    // fail with it on.
    QTest::newRow("destination off ignores junk") << 0 << QStringList{"7=N", "8=0", "9=X", "10=?"} << ok << 0;
    // Network numbers run from 1 to 65535. The lower case y here and the padded one below switch
    // the destination on just like Y.
    QTest::newRow("network 0") << 0 << QStringList{"7=y", "8=0", "9=1", "10=5"} << 1470 << 8;
    QTest::newRow("network 65536") << 0 << QStringList{"7= Y ", "8=65536", "9=1", "10=5"} << 1470 << 8;
    // The length in column 9 decides how column 10 is read: 1 takes a number up to 255, 2 a larger
    // number, 6 an IP address with port, and M with a digit a list of that many bytes.
    QTest::newRow("length 1 byte 255") << 0 << QStringList{"7=Y", "8=65535", "9=1", "10=255"} << ok << 0;
    QTest::newRow("length 1 byte 256") << 0 << QStringList{"7=Y", "8=1", "9=1", "10=256"} << 1472 << 10;
    // A two-byte address of 0 is refused, while 4097, which needs both bytes, passes.
    QTest::newRow("length 2 value 0") << 0 << QStringList{"7=Y", "8=1", "9=2", "10=0"} << 1473 << 10;
    QTest::newRow("length 2 value 4097") << 0 << QStringList{"7=Y", "8=1", "9=2", "10=4097"} << ok << 0;
    // Six bytes are four of IP address and two of port, which is why the port can't be left out.
    QTest::newRow("length 6 ip and port")
        << 0 << QStringList{"7=Y", "8=1", "9=6", "10= 192.168.0.15:47808 "} << ok << 0;
    QTest::newRow("length 6 without port") << 0 << QStringList{"7=Y", "8=1", "9=6", "10=192.168.0.15"} << 1474 << 10;
    // A plain 3 is reported by 1471, but M9, X1 and an empty length by 1486, so the wording
    // depends on the form of the wrong length. Three bytes have to be asked for as M3.
    QTest::newRow("length 3") << 0 << QStringList{"7=Y", "8=1", "9=3", "10=1"} << 1471 << 9;
    QTest::newRow("M3 three bytes") << 0 << QStringList{"7=Y", "8=1", "9=M3", "10=1,2,3"} << ok << 0;
    // One comma after the last byte doesn't open a fourth piece, blanks around the bytes are
    // ignored, and the m may be lower case.
    QTest::newRow("M3 trailing comma") << 0 << QStringList{"7=Y", "8=1", "9=m3", "10=1, 2 ,3,"} << ok << 0;
    // The list has its own text for each fault: 1488 for too few bytes, 1484 for too many and 1482
    // for a piece that is no byte.
    QTest::newRow("M3 two bytes") << 0 << QStringList{"7=Y", "8=1", "9=M3", "10=1,2"} << 1488 << 10;
    QTest::newRow("M3 four bytes") << 0 << QStringList{"7=Y", "8=1", "9=M3", "10=1,2,3,4"} << 1484 << 10;
    // The empty piece counts as a bad byte. If it were skipped, the list would hold two bytes and
    // give 1488 instead.
    QTest::newRow("M3 empty piece") << 0 << QStringList{"7=Y", "8=1", "9=M3", "10=1,,2"} << 1482 << 10;
    QTest::newRow("M3 byte 256") << 0 << QStringList{"7=Y", "8=1", "9=M3", "10=1,256,2"} << 1482 << 10;
    // A blank cell is a list of no bytes and so too short, not a list with one bad byte.
    QTest::newRow("M3 empty address") << 0 << QStringList{"7=Y", "8=1", "9=M3", "10= "} << 1488 << 10;
    QTest::newRow("M9") << 0 << QStringList{"7=Y", "8=1", "9=M9", "10=1"} << 1486 << 9;
    QTest::newRow("X1") << 0 << QStringList{"7=Y", "8=1", "9=X1", "10=1"} << 1486 << 9;
    QTest::newRow("empty length") << 0 << QStringList{"7=Y", "8=1", "9=", "10=1"} << 1486 << 9;

    // The limit itself still passes; one more is refused.
    QTest::newRow("poll time 100000000") << 0 << QStringList{"11=100000000"} << ok << 0;
    QTest::newRow("poll time 100000001") << 0 << QStringList{"11=100000001"} << 1444 << 11;
    QTest::newRow("max err 65535") << 0 << QStringList{"12=65535"} << ok << 0;
    QTest::newRow("max err 65536") << 0 << QStringList{"12=65536"} << 1445 << 12;
    // Columns 14 to 17 have no rule in the read table, so changing them can't stop a row from
    // passing.
    QTest::newRow("hidden and free columns are not checked")
        << 0 << QStringList{"14=9", "15=?", "16=?", "17=x"} << ok << 0;

    // The position is where the value goes: a DALI target, or a place of the data array.
    QTest::newRow("position junk") << 0 << QStringList{"13=junk"} << 1492 << 13;
    QTest::newRow("position empty") << 0 << QStringList{"13="} << 1492 << 13;
    // Device numbers end at 63, as the write table's "Device 63" shows, while Scene 16 passes
    // further down.
    QTest::newRow("position device 64") << 0 << QStringList{"13=Device 64"} << 1492 << 13;
    // Object types ignore case, but position names don't: "Device 5" has to be written with its
    // capital.
    QTest::newRow("position compared exactly") << 0 << QStringList{"13=device 5"} << 1492 << 13;
    QTest::newRow("position scene 16") << 0 << QStringList{"13=Scene 16"} << ok << 0;
    // A bare number is a place in the data array, and 1440 is the last one.
    QTest::newRow("position place 1440") << 0 << QStringList{"13=1440"} << ok << 0;
    QTest::newRow("position place 1441") << 0 << QStringList{"13=1441"} << 1492 << 13;
    // Both cells are wrong and column 12 is reported, so the position is checked after the error
    // limit.
    QTest::newRow("max err before position") << 0 << QStringList{"13=", "12=x"} << 1445 << 12;
}

// The edited row is the read table's only one, so a failure has to name row 1 and the column of
// the data row. A text of 0 asks for a pass of both tables.
void TestBACnetChecks::readRow()
{
    QFETCH(int, type);
    QFETCH(QStringList, edits);
    QFETCH(int, text);
    QFETCH(int, column);
    BACnetAccessData data;
    data.ReadRows.append(edited(validReadRow(), edits));
    // The write table is checked too, so it needs a row that passes, or the cases that expect no
    // failure would stop here.
    data.WriteRows.append(validWriteRow());
    // The valid write row carries an IP address, which type 1 refuses with 1448; a slave ID keeps
    // the write table out of the result.
    if (type == 1)
        data.WriteRows.first().IP_Address_Slave_ID = QStringLiteral("3");

    const CheckResult r = checkBACnetAccess(data, type, english());
    if (text != 0) {
        // QVERIFY leaves the function when it fails, so the lines below don't read from an empty
        // result.
        QVERIFY(r);
        QCOMPARE(r->textIndex, text);
        QCOMPARE(r->table, RuleTable::BACnetRead);
        QCOMPARE(r->row, 1);
        QCOMPARE(r->column, column);
    } else {
        // The message argument can be evaluated even when the condition holds, and r is empty
        // then; value_or supplies a default failure to read from.
        QVERIFY2(!r, qPrintable(r.value_or(CheckFailure{}).message));
    }
}

// The write table orders its columns differently: data type in 4, instance in 5, property in 6,
// priority in 7, byte count in 8, destination in 9 to 12, timer in 14, poll time in 15, error
// limit in 16 and position in 17. Its texts have numbers of their own, apart from 1492, which both
// tables share.
void TestBACnetChecks::writeRow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("column");

    const int ok = 0;
    QTest::newRow("valid row") << 0 << QStringList{} << ok << 0;
    QTest::newRow("disabled") << 0 << QStringList{"1=N", "3=Analog Input"} << ok << 0;
    QTest::newRow("ip wrong") << 0 << QStringList{"2=1.2.3"} << 1447 << 2;
    QTest::newRow("slave 255") << 1 << QStringList{"2=255"} << 1448 << 2;
    // The read table accepts this object type; the write table has a shorter list.
    QTest::newRow("read-only object type") << 0 << QStringList{"3=Analog Input"} << 1449 << 3;
    QTest::newRow("instance too big") << 0 << QStringList{"5=4294967296"} << 1450 << 5;
    // Of the named properties a write rule takes Present Value and refuses Units; a proprietary
    // number such as 600 passes as well.
    QTest::newRow("property other than present value") << 0 << QStringList{"6=Units (117)"} << 1451 << 6;
    // The match between object type and data type applies to the present value. For property 600 a
    // Date passes, though the object type is unchanged.
    QTest::newRow("proprietary property any data type") << 0 << QStringList{"6=600", "4=Date"} << ok << 0;

    // 1458 is the text that names the expected data type. Positive Integer Value and Multi-State
    // Output expect Unsigned Int, Integer Value refuses it, and Large Analog Value takes Double.
    QTest::newRow("PIV with Real") << 0 << QStringList{"3=Positive Integer Value", "4=Real"} << 1458 << 4;
    QTest::newRow("PIV with Unsigned Int") << 0 << QStringList{"3=Positive Integer Value", "4=unsigned int"} << ok << 0;
    QTest::newRow("IV with Unsigned Int") << 0 << QStringList{"3=Integer Value", "4=Unsigned Int"} << 1458 << 4;
    QTest::newRow("MSO with Unsigned Int") << 0 << QStringList{"3=Multi-State Output", "4=Unsigned Int"} << ok << 0;
    QTest::newRow("BO with Enumerated") << 0 << QStringList{"3=Binary Output", "4=Enumerated", "8=1"} << ok << 0;
    QTest::newRow("LAV with Double") << 0 << QStringList{"3=Large Analog Value", "4=Double", "8=8"} << ok << 0;
    // There is no data type to suggest for this present value, so the failure is the general 1452
    // and not 1458. With property 600 the object type no longer stands in the way.
    QTest::newRow("life safety present value") << 0 << QStringList{"3=Life Safety Point", "4=Enumerated"} << 1452 << 4;
    QTest::newRow("life safety proprietary property")
        << 0 << QStringList{"3=Life Safety Zone", "6=600", "4=Character String"} << ok << 0;
    QTest::newRow("proprietary object any listed data type") << 0 << QStringList{"3=300", "4=Octet String"} << ok << 0;
    // A data type outside the list would compile as Null.
    QTest::newRow("proprietary object, data type not listed") << 0 << QStringList{"3=300", "4=whatever"} << 1452 << 4;
    QTest::newRow("proprietary property, data type empty") << 0 << QStringList{"6=600", "4="} << 1452 << 4;
    // An empty or unlisted type of a present value names the type it expects.
    QTest::newRow("present value, data type empty") << 0 << QStringList{"4="} << 1458 << 4;
    QTest::newRow("present value, data type not listed") << 0 << QStringList{"3=Integer Value", "4=Long"} << 1458 << 4;

    // 16 is the highest priority that passes, and an empty cell doesn't fall back on a default.
    QTest::newRow("priority 16") << 0 << QStringList{"7=16"} << ok << 0;
    QTest::newRow("priority 17") << 0 << QStringList{"7=17"} << 1453 << 7;
    QTest::newRow("priority empty") << 0 << QStringList{"7="} << 1453 << 7;

    // Column 4 is edited twice and ends as Boolean. The data type sets the byte limit: 1 for
    // Boolean, 8 for Double and 0 for Null, while a Bit String may have 120.
    QTest::newRow("Boolean NByte 2") << 0 << QStringList{"3=Binary Value", "4=Enumerated", "6=600", "4=Boolean", "8=2"}
                                     << 1454 << 8;
    QTest::newRow("Double NByte 9") << 0 << QStringList{"3=Large Analog Value", "4=Double", "8=9"} << 1454 << 8;
    QTest::newRow("Bit String NByte 120") << 0 << QStringList{"6=600", "4=Bit String", "8=120"} << ok << 0;
    QTest::newRow("Null NByte 1") << 0 << QStringList{"6=600", "4=Null", "8=1"} << 1454 << 8;

    // The destination follows the read table's rules under other texts: 1470 to 1474 become 1475
    // to 1479, and 1482, 1484, 1486 and 1488 each move up by one.
    QTest::newRow("destination network") << 0 << QStringList{"9=Y", "10=0", "11=1", "12=1"} << 1475 << 10;
    QTest::newRow("destination length") << 0 << QStringList{"9=Y", "10=1", "11=7", "12=1"} << 1476 << 11;
    QTest::newRow("destination 1") << 0 << QStringList{"9=Y", "10=1", "11=1", "12=-1"} << 1477 << 12;
    QTest::newRow("destination 2") << 0 << QStringList{"9=Y", "10=1", "11=2", "12=65536"} << 1478 << 12;
    // The IP part is fine here; the port is one above 65535.
    QTest::newRow("destination 6") << 0 << QStringList{"9=Y", "10=1", "11=6", "12=1.2.3.4:65536"} << 1479 << 12;
    // M0 would ask for a list without bytes and is refused as a length, so the address isn't
    // looked at.
    QTest::newRow("destination M wrong") << 0 << QStringList{"9=Y", "10=1", "11=M0", "12=1"} << 1487 << 11;
    QTest::newRow("destination M byte") << 0 << QStringList{"9=Y", "10=1", "11=M2", "12=1,x"} << 1483 << 12;
    QTest::newRow("destination M many") << 0 << QStringList{"9=Y", "10=1", "11=M1", "12=1,2"} << 1485 << 12;
    // Seven bytes for M8 are one too few, and eight pass in the next row.
    QTest::newRow("destination M few") << 0 << QStringList{"9=Y", "10=1", "11=M8", "12=1,2,3,4,5,6,7"} << 1489 << 12;
    QTest::newRow("destination M8") << 0 << QStringList{"9=Y", "10=1", "11=M8", "12=1,2,3,4,5,6,7,8"} << ok << 0;

    // The poll time counts only with the timer on, whereas an enabled read rule always has it
    // checked. The timer cell follows the same Y rule as Enable: either case, blanks ignored.
    QTest::newRow("timer off, poll time not checked") << 0 << QStringList{"14=N", "15=x"} << ok << 0;
    QTest::newRow("timer on, poll time x") << 0 << QStringList{"14=Y", "15=x"} << 1455 << 15;
    QTest::newRow("timer lower case") << 0 << QStringList{"14=y", "15=100000001"} << 1455 << 15;
    QTest::newRow("timer with blanks") << 0 << QStringList{"14= Y", "15=x"} << 1455 << 15;
    QTest::newRow("max err") << 0 << QStringList{"16=-1"} << 1456 << 16;
    QTest::newRow("position device 63") << 0 << QStringList{"17=Device 63"} << ok << 0;
    QTest::newRow("position place 12") << 0 << QStringList{"17=12"} << ok << 0;
    // Device and scene names and places of the data array pass as positions; a group name doesn't.
    QTest::newRow("position group") << 0 << QStringList{"17=Group 1"} << 1492 << 17;
    QTest::newRow("position empty") << 0 << QStringList{"17="} << 1492 << 17;
}

// The read table stays empty, which passes, so a failure can come only from the single write row.
void TestBACnetChecks::writeRow()
{
    QFETCH(int, type);
    QFETCH(QStringList, edits);
    QFETCH(int, text);
    QFETCH(int, column);
    BACnetAccessData data;
    BACnetWriteRow base = validWriteRow();
    // The slave ID goes in ahead of the edits, so "2=255" can still replace it.
    if (type == 1)
        base.IP_Address_Slave_ID = QStringLiteral("3");
    data.WriteRows.append(edited(base, edits));

    const CheckResult r = checkBACnetAccess(data, type, english());
    if (text != 0) {
        QVERIFY(r);
        QCOMPARE(r->textIndex, text);
        QCOMPARE(r->table, RuleTable::BACnetWrite);
        QCOMPARE(r->row, 1);
        QCOMPARE(r->column, column);
    } else {
        QVERIFY2(!r, qPrintable(r.value_or(CheckFailure{}).message));
    }
}

// Compares the complete English message, which shows that the table name, the row number and the
// details are filled into the text.
void TestBACnetChecks::messagesNameTableRowAndDetail()
{
    BACnetAccessData data;
    // The wrong row comes after two that pass, so the 3 in the message is a counted row number.
    data.ReadRows = {validReadRow(), validReadRow(), edited(validReadRow(), {"3=Foo"})};
    QCOMPARE(checkBACnetAccess(data, 0, english()).value_or(CheckFailure{}).message,
        QStringLiteral("Error in Read, row 3!! Object Type is not correct. Select one from the list"));

    // The read table has to pass again, or its failure would hide the one expected from the write
    // table.
    data.ReadRows = {validReadRow()};
    data.WriteRows = {edited(validWriteRow(), {"3=Positive Integer Value", "4=Real"})};
    QCOMPARE(checkBACnetAccess(data, 0, english()).value_or(CheckFailure{}).message,
        QStringLiteral("Error in Write, row 1!! Data Type is not correct. Aspected Data Type is Unsigned Int"));

    // The limits in the message follow the data type: a Boolean takes 0 to 1 bytes, so 2 is
    // refused.
    data.WriteRows = {validWriteRow(), edited(validWriteRow(), {"6=600", "4=Boolean", "8=2"})};
    QCOMPARE(checkBACnetAccess(data, 0, english()).value_or(CheckFailure{}).message,
        QStringLiteral("Error in Write, row 2!! NByte must be between 0 and 1"));
}

void TestBACnetChecks::tableEndsAtFirstEmptyKey()
{
    BACnetAccessData data;
    // A cell with a single blank counts as an empty key. Foo in the second and third rows would
    // fail with 1440 if the check read that far.
    data.ReadRows = {validReadRow(), edited(validReadRow(), {"2= ", "3=Foo"}), edited(validReadRow(), {"3=Foo"})};
    // The first write row already ends its table, so the priority of 99 below it is never reached.
    data.WriteRows = {edited(validWriteRow(), {"2="}), edited(validWriteRow(), {"7=99"})};
    QVERIFY(!checkBACnetAccess(data, 0, english()));
}

// Shows both sides of the rule: an empty object type ends the table, and an empty address doesn't.
void TestBACnetChecks::otherTypesUseObjectTypeAsKey()
{
    BACnetAccessData data;
    // The address column is hidden and empty for these types; the object type ends the table.
    data.ReadRows
        = {edited(validReadRow(), {"2="}), edited(validReadRow(), {"2=", "3="}), edited(validReadRow(), {"2=", "4=x"})};
    QVERIFY(!checkBACnetAccess(data, 2, english()));

    // Neither row has an address, yet the bad instance is reported for row 2, so the first row
    // didn't end the table.
    data.ReadRows = {edited(validReadRow(), {"2="}), edited(validReadRow(), {"2=", "4=x"})};
    const CheckResult r = checkBACnetAccess(data, 5, english());
    QVERIFY(r);
    QCOMPARE(r->textIndex, 1441);
    QCOMPARE(r->row, 2);
}

// Both tables hold a wrong row. The read failure wins, although it sits in row 2 and the write
// failure in row 1.
void TestBACnetChecks::readTableIsCheckedBeforeWriteTable()
{
    BACnetAccessData data;
    data.ReadRows = {validReadRow(), edited(validReadRow(), {"12=x"})};
    data.WriteRows = {edited(validWriteRow(), {"7=99"})};
    CheckResult r = checkBACnetAccess(data, 0, english());
    QVERIFY(r);
    QCOMPARE(r->table, RuleTable::BACnetRead);
    QCOMPARE(r->textIndex, 1445);
    QCOMPARE(r->row, 2);

    // With the wrong read row gone, the check gets as far as the priority in the write table.
    data.ReadRows.removeLast();
    r = checkBACnetAccess(data, 0, english());
    QVERIFY(r);
    QCOMPARE(r->table, RuleTable::BACnetWrite);
    QCOMPARE(r->textIndex, 1453);
}

// A listed name has a code from 1 to 15 and a proprietary number is its own code. -1 means that
// the table doesn't take the type: the accumulator and the three input types can be read but not
// written, and the two tables otherwise agree.
void TestBACnetChecks::objectTypeCodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("readCode");
    QTest::addColumn<int>("writeCode");
    QTest::newRow("accumulator") << "Accumulator" << 1 << -1;
    QTest::newRow("multi-state input") << "Multi-State Input" << 2 << -1;
    QTest::newRow("multi-state output") << "MULTI-STATE OUTPUT" << 3 << 3;
    QTest::newRow("analog input") << "Analog Input" << 4 << -1;
    QTest::newRow("analog output") << "Analog Output" << 5 << 5;
    QTest::newRow("binary input") << "Binary Input" << 6 << -1;
    QTest::newRow("binary output") << "Binary Output" << 7 << 7;
    QTest::newRow("integer value") << "Integer Value" << 8 << 8;
    QTest::newRow("large analog value") << "Large Analog Value" << 9 << 9;
    QTest::newRow("positive integer value") << "Positive Integer Value" << 10 << 10;
    QTest::newRow("multi-state value") << "Multi-State Value" << 11 << 11;
    QTest::newRow("analog value") << "analog value" << 12 << 12;
    QTest::newRow("binary value") << "Binary Value" << 13 << 13;
    QTest::newRow("life safety point") << "Life Safety Point" << 14 << 14;
    // Blanks and tabs around a name are ignored, but not around a number: "130 " further down
    // gives -1.
    QTest::newRow("life safety zone") << "\tLife Safety Zone " << 15 << 15;
    QTest::newRow("proprietary") << "130" << 130 << 130;
    QTest::newRow("proprietary with trailing blank") << "130 " << -1 << -1;
    QTest::newRow("empty") << "" << -1 << -1;
}

void TestBACnetChecks::objectTypeCodes()
{
    QFETCH(QString, name);
    QFETCH(int, readCode);
    QFETCH(int, writeCode);
    QCOMPARE(objectTypeCheckCode(name, BACnetTable::Read), readCode);
    QCOMPARE(objectTypeCheckCode(name, BACnetTable::Write), writeCode);
}

// The hint is a text picked by object type and property together, and an empty one means there is
// nothing to suggest.
void TestBACnetChecks::readHint_data()
{
    QTest::addColumn<QString>("objectType");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("hint");
    QTest::newRow("binary input present value") << "Binary Input"
                                                << "Present Value (85)"
                                                << "1";
    // An empty hint doesn't have to mean a refused pair; it also stands for pairs without a
    // suggestion.
    QTest::newRow("analog value present value") << "Analog Value"
                                                << "Present Value (85)"
                                                << "";
    QTest::newRow("analog input status flags") << "Analog Input"
                                               << "Status Flags (111)"
                                               << "1";
    QTest::newRow("analog input present value") << "Analog Input"
                                                << "Present Value (85)"
                                                << "4";
    // The property name is matched without regard to case, as is PreScale in the next row.
    QTest::newRow("large analog present value") << "Large Analog Value"
                                                << "present value (85)"
                                                << "8";
    QTest::newRow("accumulator prescale") << "Accumulator"
                                          << "PreScale (185)"
                                          << "5";
    QTest::newRow("object type property") << "Binary Value"
                                          << "Object Type (79)"
                                          << "2";
    // The object type has to allow the property: Polarity is fine for a Binary Value but gives no
    // hint for an Analog Input.
    QTest::newRow("refused property") << "Analog Input"
                                      << "Polarity (84)"
                                      << "";
    QTest::newRow("proprietary property") << "Analog Input"
                                          << "600"
                                          << "";
    // A proprietary type gets no hint even for a named property, and neither does an unknown type.
    QTest::newRow("proprietary object") << "200"
                                        << "Present Value (85)"
                                        << "";
    QTest::newRow("unknown object") << "Foo"
                                    << "Status Flags (111)"
                                    << "";
    QTest::newRow("empty property") << "Analog Input"
                                    << "  "
                                    << "";
}

void TestBACnetChecks::readHint()
{
    QFETCH(QString, objectType);
    QFETCH(QString, property);
    QFETCH(QString, hint);
    QCOMPARE(readPropertyHint(objectType, property), hint);
}

// The rules a change of BACnet type leaves with an address of the other kind: both tables, the
// disabled rules too, down to each table's first empty key.
void TestBACnetChecks::rulesWithUnfitAddress_data()
{
    QTest::addColumn<QStringList>("readAddresses"); // "-" for a disabled rule's address
    QTest::addColumn<QStringList>("writeAddresses");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("unfit");

    // The blanks around 7 and around the second IP address are ignored, so both count as fit under
    // their own type.
    const QStringList slaves{"21", "22", " 7 "};
    const QStringList ips{"10.0.0.1", " 192.168.1.20 "};
    // Three read rules and one write rule hold slave IDs, which makes 4 under type 0.
    QTest::newRow("MS/TP slaves under BACnet/IP") << slaves << QStringList{"21"} << 0 << 4;
    QTest::newRow("MS/TP slaves stay MS/TP") << slaves << QStringList{"21"} << 1 << 0;
    QTest::newRow("addresses under MS/TP") << ips << ips << 1 << 4;
    QTest::newRow("addresses stay BACnet/IP") << ips << ips << 0 << 0;
    // Only 254 is counted, since the first address is an IP address already.
    QTest::newRow("a mix under BACnet/IP") << QStringList{"10.0.0.1", "254"} << QStringList{} << 0 << 1;
    // 21 and 22 are counted although their rules are off; checkBACnetAccess would pass over both.
    QTest::newRow("disabled rules count too") << QStringList{"-21", "10.0.0.2"} << QStringList{"-22"} << 0 << 2;
    QTest::newRow("slave 255 fits neither") << QStringList{"255"} << QStringList{} << 1 << 1;
    QTest::newRow("other types take any address") << slaves << ips << 2 << 0;
    // 21 is counted, the empty address ends the table, and 22 is never reached, which leaves 1.
    QTest::newRow("below the first empty key") << QStringList{"21", "", "22"} << QStringList{} << 0 << 1;
    QTest::newRow("no rules") << QStringList{} << QStringList{} << 0 << 0;
}

void TestBACnetChecks::rulesWithUnfitAddress()
{
    QFETCH(QStringList, readAddresses);
    QFETCH(QStringList, writeAddresses);
    QFETCH(int, type);
    QFETCH(int, unfit);

    BACnetAccessData data;
    // The address is taken by value because the mark is cut from it below; the fetched list stays
    // as it was.
    for (QString address : readAddresses) {
        BACnetReadRow row = validReadRow();
        // The mark is this test's own shorthand and never reaches the row, so a negative number
        // can't be given as an address here.
        if (address.startsWith(QLatin1Char('-'))) {
            row.Enable = QStringLiteral("N");
            address.remove(0, 1);
        }
        row.IP_Address_Slave_ID = address;
        data.ReadRows.append(row);
    }
    for (QString address : writeAddresses) {
        BACnetWriteRow row = validWriteRow();
        if (address.startsWith(QLatin1Char('-'))) {
            row.Enable = QStringLiteral("N");
            address.remove(0, 1);
        }
        row.IP_Address_Slave_ID = address;
        data.WriteRows.append(row);
    }
    // The namespace is needed: inside the class the plain name finds this test slot and hides the
    // function under test. The cast gives both sides the same type, which QCOMPARE asks for.
    QCOMPARE(tarvex::rulesWithUnfitAddress(data, type), qsizetype(unfit));
}

// One rule for the address of a rule and the address box of the EDE import. The text is taken as
// it stands: the table check trims its cell first, so a trailing blank passes there only.
void TestBACnetChecks::slaveAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("fault"); // SlaveAddressFault
    QTest::addColumn<bool>("ruleChecks"); // checkBACnetAccess takes a rule with that address

    // The faults go through the table as int, so the enum needs no registration as a meta type for
    // QFETCH.
    constexpr int none = int(SlaveAddressFault::None);
    constexpr int ip = int(SlaveAddressFault::IpAddress);
    constexpr int slave = int(SlaveAddressFault::SlaveId);
    QTest::newRow("IPv4") << "192.168.0.30" << 0 << none << true;
    QTest::newRow("IPv4 bounds") << "0.0.0.255" << 0 << none << true;
    QTest::newRow("IPv4 part too big") << "192.168.0.300" << 0 << ip << false;
    QTest::newRow("IPv4 three parts") << "192.168.0" << 0 << ip << false;
    // A row without its address is no rule of the table, which the check passes.
    QTest::newRow("IPv4 empty") << "" << 0 << ip << true;
    // The parser itself accepts a blank in front but not one behind, so only the trailing blank
    // separates the two results.
    QTest::newRow("IPv4 leading blank") << " 10.0.0.1" << 0 << none << true;
    QTest::newRow("IPv4 trailing blank") << "10.0.0.1 " << 0 << ip << true;
    QTest::newRow("slave ID under BACnet/IP") << "17" << 0 << ip << false;
    QTest::newRow("slave 0") << "0" << 1 << none << true;
    QTest::newRow("slave 254") << "254" << 1 << none << true;
    QTest::newRow("slave 255") << "255" << 1 << slave << false;
    QTest::newRow("slave -1") << "-1" << 1 << slave << false;
    QTest::newRow("slave no number") << "x" << 1 << slave << false;
    // As with the empty IP address, the fault is reported for the text alone, while in the table
    // the empty key ends the rules.
    QTest::newRow("slave empty") << "" << 1 << slave << true;
    QTest::newRow("slave trailing blank") << "17 " << 1 << slave << true;
    QTest::newRow("IPv4 under MS/TP") << "10.0.0.1" << 1 << slave << false;
    QTest::newRow("type 2 takes anything") << "x" << 2 << none << true;
    // For this type the object type is the key, so the row is still checked and passes without an
    // address.
    QTest::newRow("type 3 takes anything") << "" << 3 << none << true;
}

// Puts the same text through both routes: straight into slaveAddressFault, and as the address of
// an otherwise valid read rule. Differences between the two are listed in the data, not ruled out.
void TestBACnetChecks::slaveAddress()
{
    QFETCH(QString, address);
    QFETCH(int, type);
    QFETCH(int, fault);
    QCOMPARE(int(slaveAddressFault(address, type)), fault);

    // The table check, on a rule that passes but for its address (for the types without
    // addresses, a rule with an object type is a rule, whatever its address cell holds).
    BACnetAccessData data;
    data.ReadRows << validReadRow();
    data.ReadRows[0].IP_Address_Slave_ID = address;
    // QTEST compares with the column of that name in the current data row; the negation turns the
    // optional failure into the bool it needs.
    QTEST(!checkBACnetAccess(data, type, english()), "ruleChecks");
}

// Makes a main() with a core application, so the tests run without a display. The moc file is
// included below because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestBACnetChecks)
#include "test_bacnet_checks.moc"
