// The places the BACnet tables take from the DALI-2 rules file: the write table's Position list
// and the places an EDE import leaves to the DALI-2 inputs, read from the file in one go.

#include "bacnet/Dali2Inputs.h"
#include "support/Files.h"

#include <QtTest>

using namespace tarvex;

namespace {

// A set-access row: "POSITION/NUMBYTES MNEMONIC"; a leading "!" disables it, "/" without a
// position leaves Position out, "" is a row without DeviceSensor (the table ends there).
QByteArray row(const QString& shorthand)
{
    // The position of 50 makes a reader that goes past the missing key show up: 50 would appear in
    // the list.
    if (shorthand.isEmpty())
        return "<row Enable=\"Y\" Position=\"50\"/>";
    QString text = shorthand;
    const bool disabled = text.startsWith('!');
    if (disabled)
        text.remove(0, 1);
    // "!4/1 Off" becomes Enable N, Position 4, NumBytes 1 and Mnemonic Off. Only the first blank
    // and the first slash split the text.
    const QString place = text.section(' ', 0, 0);
    const QString position = place.section('/', 0, 0);
    QString attributes = QStringLiteral(" Enable=\"%1\" DeviceSensor=\"Sensor\" Type=\"Light Sensor\" "
                                        "Function=\"0 - None\" NumBytes=\"%2\" Mnemonic=\"%3\"")
                             .arg(disabled ? "N" : "Y", place.section('/', 1), text.section(' ', 1));
    // The attribute is left out altogether, which is a different case from an empty one.
    if (!position.isEmpty())
        attributes += QStringLiteral(" Position=\"%1\"").arg(position);
    return "<row" + attributes.toUtf8() + "/>";
}

QByteArray rulesFile(const QStringList& rows)
{
    // The function rules come first and stay empty, so the inputs have to come from the set-access
    // list.
    QByteArray xml = "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>";
    for (const QString& r : rows)
        xml += row(r);
    return xml + "</DALI2_SetAccess_Rules></DALI2_Access>";
}

// Writes the places as "first-last" in list order, so a comparison also catches a changed order or
// merged ranges.
QString placesText(const QList<DataPlaces>& places)
{
    QStringList parts;
    for (const DataPlaces& p : places)
        parts << QStringLiteral("%1-%2").arg(p.first).arg(p.last);
    return parts.join(' ');
}

} // namespace

class TestBACnetDali2Inputs : public QObject {
    Q_OBJECT
private slots:
    void inputs_data();
    void inputs();
    void missingFile();
};

// Positions and mnemonics run in parallel, one pair for each rule listed; places can be fewer,
// since a text such as x fills none.
void TestBACnetDali2Inputs::inputs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QStringList>("mnemonics");
    QTest::addColumn<QString>("places");
    QTest::addColumn<bool>("failed");

    // The last place is the position plus the bytes less one: 9 with two bytes fills 9 and 10.
    QTest::newRow("one byte and two") << rulesFile({"4/1 Lamp", "9/2 Lux"}) << QStringList{"4", "9"}
                                      << QStringList{"Lamp", "Lux"} << "4-4 9-10" << false;
    // The Position list keeps every text; only numbers fill places, one at least.
    QTest::newRow("texts that fill nothing")
        << rulesFile({"x/2 A", "-1/1 B", "7/x C", "3/0 D"}) << QStringList{"x", "-1", "7", "3"}
        << QStringList{"A", "B", "C", "D"} << "7-7 3-3" << false;
    QTest::newRow("disabled rules are no inputs")
        << rulesFile({"!4/1 Off", "5/1 On"}) << QStringList{"5"} << QStringList{"On"} << "5-5" << false;
    QTest::newRow("a rule without Position names no place")
        << rulesFile({"/1 Loose", "6/1 Held"}) << QStringList{"6"} << QStringList{"Held"} << "6-6" << false;
    QTest::newRow("the table ends at the first empty key")
        << rulesFile({"2/1 In", "", "8/1 Below"}) << QStringList{"2"} << QStringList{"In"} << "2-2" << false;
    // Both rules claim place 4, and the overlap is kept as two ranges.
    QTest::newRow("duplicates stay") << rulesFile({"3/2 A", "4/1 B"}) << QStringList{"3", "4"} << QStringList{"A", "B"}
                                     << "3-4 4-4" << false;
    // The open elements are never closed, so parsing fails and no input is returned.
    QTest::newRow("not well-formed") << QByteArray("<DALI2_Access><DALI2_SetAccess_Rules>") << QStringList{}
                                     << QStringList{} << "" << true;
    // Well-formed XML is not enough: a file without the set-access list counts as failed.
    QTest::newRow("no rule list") << QByteArray("<DALI2_Access><DALI2_Functions_Rules/></DALI2_Access>")
                                  << QStringList{} << QStringList{} << "" << true;
}

void TestBACnetDali2Inputs::inputs()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, failed);
    // The folder and the file in it are deleted when dir goes out of scope, so dir has to outlive
    // the reading.
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DALI2_Access.xml"));
    QVERIFY(testing::writeFile(path, file));

    const Dali2Inputs inputs = readDali2Inputs(path);
    QTEST(inputs.positions, "positions");
    QTEST(inputs.mnemonics, "mnemonics");
    QTEST(placesText(inputs.reservedPlaces), "places");
    QCOMPARE(inputs.failed(), failed);
    // The error has to name the file, so that the user can tell which one to look at.
    if (failed)
        QVERIFY2(inputs.error.contains(path), qPrintable(inputs.error));
}

// A file that isn't there means no inputs and no error, unlike one that is there but can't be
// understood.
void TestBACnetDali2Inputs::missingFile()
{
    const QTemporaryDir dir;
    const Dali2Inputs inputs = readDali2Inputs(dir.filePath(QStringLiteral("DALI2_Access.xml")));
    QVERIFY(inputs.positions.isEmpty());
    QVERIFY(inputs.reservedPlaces.isEmpty());
    QVERIFY(!inputs.failed());
}

QTEST_GUILESS_MAIN(TestBACnetDali2Inputs)
#include "test_bacnet_dali2_inputs.moc"
