// The map of the internal data array on small rule tables, and the function chains.

#include "configuration/ConfigurationReview.h"
#include "configuration/DataArrayMap.h"
#include "lang/LanguageTable.h"
#include "report/FunctionChains.h"
#include "support/Files.h"

#include <QJsonArray>
#include <QtTest>

using namespace tarvex;

namespace {

// A set-access rule "[-]S|D POSITION [NUMBYTES]": sensor or device, "-" for a disabled one;
// "" is a row without DeviceSensor, which ends the table.
SetAccessRule setAccess(const QString& shorthand)
{
    SetAccessRule r;
    if (shorthand.isEmpty())
        return r;
    QString text = shorthand;
    if (text.startsWith('-')) {
        r.Enable = false;
        text.remove(0, 1);
    }
    const QStringList parts = text.split(' ');
    r.DeviceSensor = parts.at(0) == "S" ? kDaliSensor : kDaliDevice;
    r.Type = r.DeviceSensor == kDaliSensor ? "Light Sensor" : "Led Lamp";
    r.Position = parts.value(1);
    r.NumBytes = parts.value(2, "1");
    r.Function = kNoFunction;
    return r;
}

// A BACnet rule "[-]POSITION|NBYTE"; "" is a row without its key field, which ends the table.
template <class Row> Row bacnet(const QString& shorthand)
{
    Row r;
    if (shorthand.isEmpty())
        return r;
    QString text = shorthand;
    if (text.startsWith('-')) {
        r.Enable = "N";
        text.remove(0, 1);
    }
    r.IP_Address_Slave_ID = "10.0.0.5";
    r.Object_Type = "Analog Value";
    r.Position = text.section('|', 0, 0);
    r.NumByte = text.section('|', 1);
    return r;
}

QString rulesText(const QList<MapRule>& rules)
{
    QStringList parts;
    for (const MapRule& r : rules)
        parts << QStringLiteral("%1%2").arg(QLatin1Char("SRW"[int(r.table)])).arg(r.row);
    return parts.join(',');
}

QString kindsText(const QList<ConflictKind>& kinds)
{
    QString text;
    for (const ConflictKind k : kinds)
        text += QLatin1Char("TUAZ"[int(k)]);
    return text;
}

// "10:S2/W1 11:S2,R2/W1!T?Z": place, writers / readers, conflict letters, note letters.
QString placesText(const DataArrayMap& map)
{
    QStringList parts;
    for (const MapPlace& p : map.places) {
        QString text = QStringLiteral("%1:%2/%3").arg(p.place).arg(rulesText(p.writers), rulesText(p.readers));
        if (!p.conflicts.isEmpty())
            text += '!' + kindsText(p.conflicts);
        if (!p.notes.isEmpty())
            text += '?' + kindsText(p.notes);
        parts << text;
    }
    return parts.join(' ');
}

// "T11-11:S2,R2 z12-12:S2": kind letter, places, rules; the notes after the conflicts, in small letters.
QString conflictsText(const DataArrayMap& map)
{
    QStringList parts;
    for (const MapConflict& c : map.conflicts)
        parts << QStringLiteral("%1%2-%3:%4").arg(kindsText({c.kind})).arg(c.first).arg(c.last).arg(rulesText(c.rules));
    for (const MapConflict& c : map.notes) {
        parts << QStringLiteral("%1%2-%3:%4")
                     .arg(kindsText({c.kind}).toLower())
                     .arg(c.first)
                     .arg(c.last)
                     .arg(rulesText(c.rules));
    }
    return parts.join(' ');
}

// "Device 5:R1/ R3=Lamp": the DALI targets, then the rules whose Position names nothing.
QString othersText(const DataArrayMap& map)
{
    QStringList parts;
    for (const MapTarget& t : map.targets)
        parts << QStringLiteral("%1:%2/%3").arg(mapTargetName(t.code), rulesText(t.writers), rulesText(t.readers));
    for (const MapUnplaced& u : map.unplaced)
        parts << QStringLiteral("%1=%2").arg(rulesText({u.rule}), u.position);
    return parts.join(' ');
}

// "1>3 [S1]; 2; 4>5 loop 4": the steps, how the chain ends, the rules that start it.
QString chainsText(const QList<FunctionChain>& chains)
{
    QStringList parts;
    for (const FunctionChain& c : chains) {
        QStringList steps;
        for (const int k : c.steps)
            steps << QString::number(k);
        QString text = steps.join('>');
        if (c.end == FunctionChain::End::Loop)
            text += QStringLiteral(" loop %1").arg(c.endNumber);
        else if (c.end == FunctionChain::End::Missing)
            text += QStringLiteral(" missing %1").arg(c.endNumber);
        if (!c.startedBy.isEmpty()) {
            QStringList rows;
            for (const int row : c.startedBy)
                rows << QStringLiteral("S%1").arg(row);
            text += QStringLiteral(" [%1]").arg(rows.join(','));
        }
        parts << text;
    }
    return parts.join("; ");
}

// A DALI2_Access.xml with these set-access rows; a row is "POSITION" (an enabled sensor rule of
// one byte at that Position), "-POSITION" (the same, disabled), "none" (a sensor rule without
// Position) or "<...>" (the row element as it stands).
QByteArray dali2File(const QStringList& rows)
{
    QByteArray xml = "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>";
    for (const QString& row : rows) {
        if (row.startsWith('<')) {
            xml += row.toUtf8();
            continue;
        }
        const bool disabled = row.startsWith('-');
        const QString position = disabled ? row.mid(1) : row;
        xml += QStringLiteral("<row Enable=\"%1\" DeviceSensor=\"Sensor\" Type=\"Light Sensor\" ChannelNumber=\"1\" "
                              "Instance=\"0\" Command=\"0\" TimeSend=\"1000\" TimeOut=\"5000\" "
                              "Function=\"0 - None\" NumBytes=\"1\"%2/>")
                   .arg(disabled ? "N" : "Y",
                       position == "none" ? QString() : QStringLiteral(" Position=\"%1\"").arg(position))
                   .toUtf8();
    }
    return xml + "</DALI2_SetAccess_Rules></DALI2_Access>";
}

} // namespace

class TestReportMap : public QObject {
    Q_OBJECT
private slots:
    void map_data();
    void map();
    void keyFieldFollowsTheBACnetType();
    void hugeByteCounts();
    void runsOfPlaces();
    void texts();
    void json();
    void sizeFromTheFolder_data();
    void sizeFromTheFolder();
    void chains_data();
    void chains();
};

void TestReportMap::map_data()
{
    QTest::addColumn<QStringList>("setAccess");
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("size"); // the data-array size of bank1.bin; -1: not compiled
    QTest::addColumn<QString>("places");
    QTest::addColumn<QString>("conflicts");
    QTest::addColumn<QString>("others");

    // A push button and a two-byte light sensor go out to BACnet, a BACnet value comes in at a
    // free place inside the array, and a setpoint goes to a DALI device. Disabled rules and
    // rules after an empty row take no part.
    QTest::newRow("no conflict") << QStringList{"S 0", "S 9 2", "-S 9", "D 3", "", "S 0"}
                                 << QStringList{"5|1", "Device 5|4", "-9|1", "", "9|1"}
                                 << QStringList{"0|1", "9|2", "5|1", "-20|1"} << 11
                                 << "0:S1/W1 3:S4/ 5:R1/W3 9:S2/W2 10:S2/W2"
                                 << ""
                                 << "Device 5:R2/";

    // Two rules write one place; where a two-byte value overlaps another on both bytes, the
    // conflict is one run of places.
    QTest::newRow("two writers") << QStringList{"S 4 2", "S 4 2", "S 10 2"} << QStringList{"11|1"} << QStringList{}
                                 << 12 << "4:S1,S2/!T 5:S1,S2/!T 10:S3/ 11:S3,R1/!T"
                                 << "T4-5:S1,S2 T11-11:S3,R1"
                                 << "";

    // A write rule reads a place nothing writes: each byte it takes.
    QTest::newRow("read, never written") << QStringList{"D 40"} << QStringList{} << QStringList{"20|2", "40|1"} << 41
                                         << "20:/W1!U 21:/W1!U 40:S1/W2"
                                         << "U20-21:W1"
                                         << "";

    // Places 0 to 1440 exist: a two-byte sensor at 1440 spills over the end, and so does a
    // BACnet value at 1500 (the set-access check stops at 1440, the BACnet check does not look).
    QTest::newRow("beyond the array") << QStringList{"S 1440 2"} << QStringList{"1500|2"} << QStringList{} << 1441
                                      << "1440:S1/ 1441:S1/!A 1500:R1/!A 1501:R1/!A"
                                      << "A1441-1441:S1 A1500-1501:R1"
                                      << "";

    // bank1.bin sizes the array by the highest set-access Position + 1: a two-byte sensor at the
    // highest Position runs one place past it, which is worth a note, no conflict; BACnet values
    // above it are no fault at all (the EDE import puts its read rows there).
    QTest::newRow("beyond the size bank1.bin gives")
        << QStringList{"D 2", "S 3 2"} << QStringList{"4|2", "6|4"} << QStringList{"3|2", "7|1"} << 4
        << "2:S1/ 3:S2/W1 4:S2,R1/W1!T?Z 5:R1/ 6:R2/ 7:R2/W2 8:R2/ 9:R2/"
        << "T4-4:S2,R1 z4-4:S2,R1,W1"
        << "";
    QTest::newRow("a sensor one place past the size, alone")
        << QStringList{"D 0", "S 1 2"} << QStringList{} << QStringList{"2|1"} << 2 << "0:S1/ 1:S2/ 2:S2/W1?Z"
        << "z2-2:S2,W1"
        << "";
    QTest::newRow("no set-access rule: size 0")
        << QStringList{} << QStringList{"0|1"} << QStringList{"0|1"} << 0 << "0:R1/W1"
        << ""
        << "";
    // What stays a conflict beyond the size: a write that sends a place nothing fills.
    QTest::newRow("beyond the size, never written")
        << QStringList{"D 0"} << QStringList{} << QStringList{"5|1"} << 1 << "0:S1/ 5:/W1!U"
        << "U5-5:W1"
        << "";
    QTest::newRow("not compiled: no size to compare")
        << QStringList{} << QStringList{"7|1"} << QStringList{"7|1"} << -1 << "7:R1/W1"
        << ""
        << "";

    // NByte counts as the converter gets it, one byte, and as one place at least; Num Bytes of a
    // set-access rule the same way (as the EDE import leaves them free), up to 255 places.
    QTest::newRow("byte counts") << QStringList{"D 0 2", "S 5 x", "S 7 0"}
                                 << QStringList{"10|0", "20|", "30|257", "40|3"} << QStringList{} << 50
                                 << "0:S1/ 1:S1/ 5:S2/ 7:S3/ 10:R1/ 20:R2/ 30:R3/ 40:R4/ 41:R4/ 42:R4/"
                                 << ""
                                 << "";

    // A Position is a place when it reads as a number >= 0 (leading blanks allowed), else a
    // DALI target name, else it names nothing and compiles as place 0 or "Device 0".
    QTest::newRow("positions that are no places")
        << QStringList{"S x", "S -1"} << QStringList{" 12|1", "12 |1", "Scene 16|1", "Group 2|1", "Broadcast|1"}
        << QStringList{"Device 0|1", "Lamp|1", "Scene 17|1"} << 20 << "12:R1/"
        << ""
        << "Device 0:/W1 Group 2:R4/ Broadcast:R5/ Scene 16:R3/ S1=x S2=-1 R2=12  W2=Lamp W3=Scene 17";
}

void TestReportMap::map()
{
    QFETCH(QStringList, setAccess);
    QFETCH(QStringList, reads);
    QFETCH(QStringList, writes);
    QFETCH(int, size);
    DaliAccessData dali;
    for (const QString& shorthand : setAccess)
        dali.SetAccessRules << ::setAccess(shorthand);
    BACnetAccessData bacnet;
    for (const QString& shorthand : reads)
        bacnet.ReadRows << ::bacnet<BACnetReadRow>(shorthand);
    for (const QString& shorthand : writes)
        bacnet.WriteRows << ::bacnet<BACnetWriteRow>(shorthand);

    const DataArrayMap map = buildDataArrayMap(dali, bacnet, 0, size < 0 ? std::nullopt : std::optional<qint64>(size));
    QTEST(placesText(map), "places");
    QTEST(conflictsText(map), "conflicts");
    QTEST(othersText(map), "others");
    QCOMPARE(map.hasConflict(), !map.conflicts.isEmpty());
}

void TestReportMap::keyFieldFollowsTheBACnetType()
{
    // Without slave addresses (type 2), the object type is the key field: a row without it ends
    // the table even when it has an address.
    BACnetAccessData bacnet;
    bacnet.ReadRows << ::bacnet<BACnetReadRow>("1|1") << ::bacnet<BACnetReadRow>("2|1");
    bacnet.ReadRows[1].Object_Type.clear();
    bacnet.ReadRows << ::bacnet<BACnetReadRow>("3|1");
    bacnet.ReadRows[2].IP_Address_Slave_ID.clear();
    QCOMPARE(placesText(buildDataArrayMap({}, bacnet, 2, 10)), QStringLiteral("1:R1/"));
    QCOMPARE(placesText(buildDataArrayMap({}, bacnet, 0, 10)), QStringLiteral("1:R1/ 2:R2/"));
}

void TestReportMap::hugeByteCounts()
{
    // Num Bytes of a set-access rule is checked by nothing: a hand-edited file may claim any count.
    DaliAccessData dali;
    dali.SetAccessRules << ::setAccess("S 1000 2147483647");
    const DataArrayMap map = buildDataArrayMap(dali, {}, 0, 1001);
    QCOMPARE(map.places.size(), 255);
    QCOMPARE(map.places.last().place, 1254);
    QCOMPARE(conflictsText(map), QStringLiteral("z1001-1254:S1"));
    QVERIFY(!map.hasConflict());
}

void TestReportMap::runsOfPlaces()
{
    // For people, neighbouring places with the same rules and conflicts are one row.
    BACnetAccessData bacnet;
    bacnet.ReadRows << ::bacnet<BACnetReadRow>("600|4") << ::bacnet<BACnetReadRow>("604|1")
                    << ::bacnet<BACnetReadRow>("603|1");
    bacnet.WriteRows << ::bacnet<BACnetWriteRow>("605|2");
    QStringList runs;
    for (const MapPlaceRun& run : mapPlaceRuns(buildDataArrayMap({}, bacnet, 0, 700))) {
        runs << QStringLiteral("%1 %2/%3 %4")
                    .arg(mapRunText(run), rulesText(run.writers), rulesText(run.readers), kindsText(run.conflicts));
    }
    QCOMPARE(runs, (QStringList{"600\u2013602 R1/ ", "603 R1,R3/ T", "604 R2/ ", "605\u2013606 /W1 U"}));
}

void TestReportMap::texts()
{
    LanguageTable lang;
    lang.resetToDefaults();
    DaliAccessData dali;
    dali.SetAccessRules << ::setAccess("S 4 2") << ::setAccess("S 5");
    dali.SetAccessRules[0].Mnemonic = "  Hall lux ";
    BACnetAccessData bacnet;
    bacnet.WriteRows << ::bacnet<BACnetWriteRow>("Lamp|1");
    const DataArrayMap map = buildDataArrayMap(dali, bacnet, 0, 5);
    QCOMPARE(map.conflicts.size(), 1);
    QCOMPARE(mapConflictText(map.conflicts.at(0), map, lang),
        QStringLiteral("Place 5: written by more than one rule: Set Access 1 \"Hall lux\", Set Access 2"));
    QCOMPARE(map.notes.size(), 1);
    QCOMPARE(mapConflictText(map.notes.at(0), map, lang),
        QStringLiteral("Place 5: beyond the 5 places of the data array that bank1.bin gives: Set Access 1 \"Hall "
                       "lux\", Set Access 2"));
    QCOMPARE(mapPlacesText(12, 13, lang), QStringLiteral("Places 12 to 13"));
    QCOMPARE(conflictKindText(ConflictKind::BeyondArray, map, lang),
        QStringLiteral("beyond the internal data array, whose last place is 1440"));
    QCOMPARE(mapUnplacedText(map.unplaced.at(0), lang),
        QStringLiteral("BACnet Write 1: Position \"Lamp\": compiled as Device 0"));
    QCOMPARE(mapRulesText({}, lang), QStringLiteral("-"));
}

void TestReportMap::json()
{
    DaliAccessData dali;
    dali.SetAccessRules << ::setAccess("S 3 2");
    dali.SetAccessRules[0].Mnemonic = "Lux";
    BACnetAccessData bacnet;
    bacnet.ReadRows << ::bacnet<BACnetReadRow>("Group 1|1");
    bacnet.WriteRows << ::bacnet<BACnetWriteRow>("4|1") << ::bacnet<BACnetWriteRow>("x|1");
    const QJsonObject json = dataArrayMapJson(buildDataArrayMap(dali, bacnet, 0, 4));

    QCOMPARE(json.value("dataArraySize").toInt(), 4);
    const QJsonArray places = json.value("places").toArray();
    QCOMPARE(places.size(), 2);
    const QJsonObject second = places.at(1).toObject();
    QCOMPARE(second.value("place").toInt(), 4);
    QCOMPARE(second.value("writers").toArray().at(0).toObject(),
        (QJsonObject{{"table", "setAccess"}, {"row", 1}, {"mnemonic", "Lux"}}));
    QCOMPARE(
        second.value("readers").toArray().at(0).toObject().value("table").toString(), QStringLiteral("bacnetWrite"));
    QCOMPARE(second.value("conflicts").toArray(), QJsonArray());
    QCOMPARE(second.value("notes").toArray(), (QJsonArray{"beyondSize"}));
    QVERIFY(json.value("conflicts").toArray().isEmpty());
    QCOMPARE(json.value("notes").toArray().at(0).toObject().value("kind").toString(), QStringLiteral("beyondSize"));
    const QJsonObject target = json.value("daliTargets").toArray().at(0).toObject();
    QCOMPARE(target.value("target").toString(), QStringLiteral("Group 1"));
    QCOMPARE(target.value("code").toInt(), 64);
    QCOMPARE(
        target.value("writers").toArray().at(0).toObject().value("table").toString(), QStringLiteral("bacnetRead"));
    const QJsonObject unplaced = json.value("unplaced").toArray().at(0).toObject();
    QCOMPARE(unplaced.value("row").toInt(), 2);
    QCOMPARE(unplaced.value("position").toString(), QStringLiteral("x"));

    QVERIFY(dataArrayMapJson(buildDataArrayMap({}, {}, 0, std::nullopt)).value("dataArraySize").isNull());
}

void TestReportMap::sizeFromTheFolder_data()
{
    // The files of the folder; an empty text is a file that is not there. The BACnet tables of
    // the window stand in for the BACnet file, so that file never matters.
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("daliAccess");
    QTest::addColumn<QByteArray>("dali2Access");
    QTest::addColumn<QByteArray>("bacnetAccess");
    QTest::addColumn<int>("size"); // -1: the map gives no size
    QTest::addColumn<int>("places"); // the places the set-access rules fill in the map

    const QByteArray parGen = "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>";
    const QByteArray devices = "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0></DALI_Access>";
    const QByteArray broken = "<Par_Gen><BACnet_Type>0</BACnet_Type>";
    const QByteArray rules = dali2File({"3", "10", "7"});
    QTest::newRow("no files") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << 0 << 0;
    QTest::newRow("highest position + 1") << parGen << devices << rules << QByteArray() << 11 << 3;
    QTest::newRow("one rule at 0") << parGen << devices << dali2File({"0"}) << QByteArray() << 1 << 1;
    QTest::newRow("no rules") << parGen << devices << dali2File({}) << QByteArray() << 0 << 0;
    // The device takes a rule without Position at place 0, which counts.
    QTest::newRow("position absent, which the check refuses")
        << parGen << devices << dali2File({"none"}) << QByteArray() << 1 << 0;
    // A Position that is no number is stored as 0 and counts for nothing.
    QTest::newRow("position no number, which the check refuses")
        << parGen << devices << dali2File({"x", "4"}) << QByteArray() << 5 << 1;
    QTest::newRow("only a position no number, which the check refuses")
        << parGen << devices << dali2File({"x"}) << QByteArray() << 0 << 0;
    QTest::newRow("disabled rules left out")
        << parGen << devices << dali2File({"-50", "2", "-9"}) << QByteArray() << 3 << 1;
    // Rules below the first row without DeviceSensor are no rules of the table.
    QTest::newRow("rules below an empty key")
        << parGen << devices << dali2File({"2", "<row Enable=\"Y\" Position=\"30\"/>", "40"}) << QByteArray() << -1
        << 1;
    QTest::newRow("empty key at the end")
        << parGen << devices << dali2File({"2", "<row Position=\"30\"/>"}) << QByteArray() << 3 << 1;
    // The editors' checks do not decide the size: the map shows it while a table is being edited.
    QTest::newRow("rules the check refuses")
        << parGen << devices << dali2File({"2000", "5"}) << QByteArray() << 2001 << 2;
    QTest::newRow("ParGen.xml the check refuses")
        << QByteArray("<Par_Gen><BACnet_Type>0</BACnet_Type><BACnet_IP1>300</BACnet_IP1></Par_Gen>") << devices << rules
        << QByteArray() << 11 << 3;
    QTest::newRow("BACnet file not well-formed") << parGen << devices << rules << broken << 11 << 3;
    // Where a file cannot be read, the images cannot be made: no size, but the rules read are mapped.
    QTest::newRow("ParGen.xml not well-formed") << broken << devices << rules << QByteArray() << -1 << 3;
    QTest::newRow("DALI_Access.xml not well-formed")
        << parGen << QByteArray("<DALI_Access><DALI_ID_DEVICE_0>1") << rules << QByteArray() << -1 << 3;
    QTest::newRow("DALI2_Access.xml not well-formed")
        << parGen << devices << QByteArray("<DALI2_Access><DALI2_SetAccess_Rules>") << QByteArray() << -1 << 0;
    QTest::newRow("DALI2_Access.xml without its rule list")
        << parGen << devices << QByteArray("<DALI2_Access><DALI2_Functions_Rules/></DALI2_Access>") << QByteArray()
        << -1 << 0;
    QTest::newRow("sensor rule without NumBytes")
        << parGen << devices
        << dali2File({"4",
               "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Type=\"Light Sensor\" Function=\"0 - None\" "
               "Position=\"8\"/>"})
        << QByteArray() << -1 << 2;
}

void TestReportMap::sizeFromTheFolder()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, daliAccess);
    QFETCH(QByteArray, dali2Access);
    QFETCH(QByteArray, bacnetAccess);
    QFETCH(int, size);
    testing::TemporaryConfiguration config;
    const ConfigurationFiles files = ConfigurationFiles::inFolder(config.path());
    const std::pair<QString, QByteArray> written[] = {{files.parGen, parGen}, {files.daliAccess, daliAccess},
        {files.dali2Access, dali2Access}, {files.bacnetMasterAccess, bacnetAccess}};
    for (const auto& [path, bytes] : written) {
        if (!bytes.isEmpty())
            QVERIFY(testing::writeFile(path, bytes));
    }

    const DataArrayMap map = mapWithBACnetTables(config.path(), {}, 0);
    QCOMPARE(map.dataArraySize, size < 0 ? std::nullopt : std::optional<qint64>(size));
    QTEST(int(map.places.size()), "places");
    // The size is the one the images of these files would give, were the checks passed.
    ConfigurationFiles withoutBACnet = files;
    withoutBACnet.bacnetMasterAccess.clear();
    const CompileResult images = compileConfiguration(withoutBACnet, QLatin1Char('.'), nullptr, EditorChecks::Skip);
    QCOMPARE(images.ok, size >= 0);
    if (images.ok)
        QCOMPARE(images.dataArraySize, qint64(size));
    // The rows about refusing checks do reach a check that refuses.
    const bool refused = QByteArray(QTest::currentDataTag()).contains("refuses");
    QCOMPARE(compileConfiguration(withoutBACnet, QLatin1Char('.')).ok, images.ok && !refused);
}

void TestReportMap::chains_data()
{
    QTest::addColumn<QStringList>("next"); // Next Function of functions 1, 2, ...
    QTest::addColumn<QStringList>("rules"); // the Function of set-access rules; "-" before: disabled
    QTest::addColumn<QString>("chains");

    QTest::newRow("a chain started by a rule")
        << QStringList{"3", "0", "0"} << QStringList{"1 - Toggle hall"} << "1>3 [S1]; 2";
    QTest::newRow("a rule starts inside a chain")
        << QStringList{"2", "3", "0"} << QStringList{"2 - Dim", "2", "-1 - Off"} << "1>2>3; 2>3 [S1,S2]";
    QTest::newRow("loops") << QStringList{"2", "1", "3", "0"} << QStringList{} << "1>2 loop 1; 3 loop 3; 4";
    QTest::newRow("a loop that nothing enters starts at its lowest number")
        << QStringList{"0", "3", "2"} << QStringList{} << "1; 2>3 loop 2";
    QTest::newRow("a next function beyond the table")
        << QStringList{"7", "", "x"} << QStringList{"0 - None", "9 - Gone"} << "1 missing 7; 2; 3";
    QTest::newRow("next function as the converter gets it: its low byte")
        << QStringList{"258", "0"} << QStringList{} << "1>2";
}

void TestReportMap::chains()
{
    QFETCH(QStringList, next);
    QFETCH(QStringList, rules);
    DaliAccessData dali;
    for (const QString& n : next)
        dali.Functions << FunctionRule{"Toggle", "No Condition", "1", "DALI Broadcast", "", n, ""};
    for (const QString& f : rules) {
        SetAccessRule r = ::setAccess("S 0");
        r.Enable = !f.startsWith('-');
        r.Function = r.Enable ? f : f.mid(1);
        dali.SetAccessRules << r;
    }
    QTEST(chainsText(functionChains(dali)), "chains");
}

QTEST_GUILESS_MAIN(TestReportMap)
#include "test_report_map.moc"
