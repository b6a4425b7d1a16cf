// Warnings one window gives about what it does to the files of another: a new BACnet type in Set
// Communication that leaves the BACnet rules with addresses of the other kind; BACnet rules that
// conflict in the internal data array, at Set BACnet Access OK and at the start of Update Device.
#include "app/Configurations.h"
#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "configuration/ConfigurationReview.h"
#include "configuration/DataArrayMap.h"
#include "dali/DaliAccessFiles.h"
#include "dali/gui/TFDALI_Access.h"
#include "pargen/ParGenData.h"
#include "pargen/gui/TFParGen.h"
#include "support/DaliRows.h"
#include "support/Files.h"
#include "support/ScriptedMessages.h"
#include "support/WindowDriver.h"
#include "update/gui/TFBoot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// A program with an open configuration.
struct Program {
    Program()
        : start(dir.path(), &messages)
    {
        if (createConfiguration(ctx().folders, QStringLiteral("Plant")) != 0)
            qFatal("no configuration");
    }
    ProgramContext& ctx() { return start.context(); }

    QTemporaryDir dir;
    ScriptedMessages messages;
    ProgramStart start;
};

BACnetReadRow readRule(const QString& address)
{
    BACnetReadRow row;
    row.IP_Address_Slave_ID = address;
    row.Object_Type = QStringLiteral("Analog Input");
    row.Instance = QStringLiteral("1");
    return row;
}

// A rule that passes the checks, at place position of the internal data array.
BACnetReadRow readAt(const QString& position, const QString& bytes)
{
    BACnetReadRow row = readRule(QStringLiteral("10.0.0.5"));
    row.Property = QStringLiteral("Present Value (85)");
    row.NumByte = bytes;
    row.PollTime = QStringLiteral("1000");
    row.MaxError = QStringLiteral("0");
    row.Position = position;
    return row;
}

BACnetWriteRow writeFrom(const QString& position)
{
    BACnetWriteRow row;
    row.IP_Address_Slave_ID = QStringLiteral("10.0.0.5");
    row.Object_Type = QStringLiteral("Analog Value");
    row.Data_Type = QStringLiteral("Real");
    row.Instance = QStringLiteral("2");
    row.Property = QStringLiteral("Present Value (85)");
    row.Priority = QStringLiteral("0");
    row.NumByte = QStringLiteral("1");
    row.PollTime = QStringLiteral("1000");
    row.MaxError = QStringLiteral("0");
    row.Position = position;
    return row;
}

} // namespace

class TestConfigurationWarnings : public QObject {
    Q_OBJECT
private slots:
    void typeChangeNamesTheRulesItLeavesUnfit_data();
    void typeChangeNamesTheRulesItLeavesUnfit();
    void realConflictsAreAskedAbout_data();
    void realConflictsAreAskedAbout();
    void dali2RulesWarnUntilDali2IsTurnedOn();
};

void TestConfigurationWarnings::typeChangeNamesTheRulesItLeavesUnfit_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("newType"); // the item picked, or "" for another edit only
    QTest::addColumn<QString>("first"); // the question's first sentence, or "" for no question

    const QStringList slaves{"21", "22", "21"};
    QTest::newRow("MS/TP to BACnet/IP, three rules")
        << 1 << slaves << "BACnet/IP"
        << "3 rules of Set BACnet Access have slave addresses that do not fit the BACnet type BACnet/IP.";
    QTest::newRow("MS/TP to BACnet/IP, one rule")
        << 1 << QStringList{"21"} << "BACnet/IP"
        << "1 rule of Set BACnet Access has a slave address that does not fit the BACnet type BACnet/IP.";
    QTest::newRow("BACnet/IP to MS/TP")
        << 0 << QStringList{"10.0.0.1", "10.0.0.2"} << "BACnet MS/TP"
        << "2 rules of Set BACnet Access have slave addresses that do not fit the BACnet type BACnet MS/TP.";
    QTest::newRow("the rules already fit the new type") << 1 << QStringList{"10.0.0.1"} << "BACnet/IP"
                                                        << "";
    QTest::newRow("no BACnet rules") << 1 << QStringList{} << "BACnet/IP"
                                     << "";
    QTest::newRow("type kept, another edit") << 1 << slaves << ""
                                             << "";
}

void TestConfigurationWarnings::typeChangeNamesTheRulesItLeavesUnfit()
{
    QFETCH(int, fileType);
    QFETCH(QStringList, addresses);
    QFETCH(QString, newType);
    QFETCH(QString, first);

    Program p;
    const FolderModel& f = p.ctx().folders;
    writeFile(f.parGenFile, "<Par_Gen><BACnet_Type>" + QByteArray::number(fileType) + "</BACnet_Type></Par_Gen>");
    if (!addresses.isEmpty()) {
        BACnetAccessData rules;
        for (const QString& address : addresses)
            rules.ReadRows.append(readRule(address));
        QVERIFY(saveBACnetAccess(f.bacnetMasterAccessFile, rules, fileType).ok);
    }
    const QByteArray before = readBytes(f.parGenFile);

    TFParGen& w = p.start.setCommunication();
    showActive(w);
    auto* type = find<QComboBox>(w, QStringLiteral("CB_BACnet_Type"));
    if (newType.isEmpty()) {
        clickCheckBox(find<QCheckBox>(w, QStringLiteral("CB_DALI_Disable_Scan")));
    } else {
        pick(type, newType);
        QCOMPARE(type->currentText(), newType);
    }
    const int savedType = newType.isEmpty() ? fileType : type->currentIndex();

    if (!first.isEmpty()) {
        const QString question = first
            + QStringLiteral(" Set BACnet Access and the check refuse them until their addresses are changed.\n\n"
                             "Yes: save the new type.\nNo: go back to the window.");
        p.messages.answers = {false};
        click(find(w, QStringLiteral("Btn_OK")));
        QCOMPARE(p.messages.texts(), QStringList{question});
        QCOMPARE(p.messages.shown.first().kind, ScriptedMessages::Kind::Question);
        QVERIFY(w.isVisible());
        QCOMPARE(readBytes(f.parGenFile), before);
        QCOMPARE(QApplication::focusWidget(), type); // back where the change was made
        p.messages.clear();
        p.messages.answers = {true};
        click(find(w, QStringLiteral("Btn_OK")));
        QCOMPARE(p.messages.texts(), QStringList{question});
    } else {
        click(find(w, QStringLiteral("Btn_OK")));
        QCOMPARE(p.messages.texts(), QStringList());
    }
    QVERIFY(!w.isVisible());
    QCOMPARE(readParGenFile(f.parGenFile).data.BACnet_Type, savedType);
}

// DALI-2 rules at places 0 to 3 (a two-byte sensor at 3): the data array is 4 places. What an EDE
// import makes of it (read rows from place 5 on, a write that sends one of them) is no conflict and
// asks nothing; a read row onto a DALI-2 place is, and OK of Set BACnet Access and Update Device
// ask first. No leaves the file and the images as they were.
void TestConfigurationWarnings::realConflictsAreAskedAbout_data()
{
    QTest::addColumn<QString>("where"); // Set BACnet Access OK, or Update Device
    QTest::addColumn<QString>("readPosition"); // of the second read rule
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("first"); // the question's first line, or "" for none

    for (const char* where : {"Set BACnet Access", "Update Device"}) {
        QTest::addRow("%s: the import's own layout", where) << where << "9" << false << "";
        QTest::addRow("%s: a read onto a DALI-2 sensor, No", where)
            << where << "4" << false << "The internal data array has 1 conflict:";
        QTest::addRow("%s: a read onto a DALI-2 sensor, Yes", where)
            << where << "4" << true << "The internal data array has 1 conflict:";
    }
}

void TestConfigurationWarnings::realConflictsAreAskedAbout()
{
    QFETCH(QString, where);
    QFETCH(QString, readPosition);
    QFETCH(bool, answer);
    QFETCH(QString, first);

    Program p;
    const FolderModel& f = p.ctx().folders;
    writeFile(f.parGenFile, "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
    // A push button at place 0 and a two-byte sensor at 3, as DALI Access saves them.
    SetAccessRule button = validSetAccessRule();
    button.Position = QStringLiteral("0");
    button.NumBytes = QStringLiteral("1");
    SetAccessRule sensor = validSetAccessRule();
    sensor.Position = QStringLiteral("3");
    QVERIFY(saveDali2Rules(f.dali2AccessFile, validFunctions(), {button, sensor}).ok);
    BACnetAccessData rules;
    rules.ReadRows = {readAt(QStringLiteral("5"), QStringLiteral("4")), readAt(readPosition, QStringLiteral("1"))};
    rules.WriteRows = {writeFrom(QStringLiteral("5"))};
    const bool conflict = !first.isEmpty();
    QCOMPARE(dataArrayMapJson(mapWithBACnetTables(f.activeConfigDir, rules, 0)).value("conflicts").toArray().size(),
        conflict ? 1 : 0);

    if (where == QLatin1String("Set BACnet Access")) {
        TFBACnetAccess& w = p.start.setBACnetAccess();
        showAndWait(w);
        // The rules as the user made them: in the tables, not yet saved.
        fillReadGrid(w.readGrid(), rules.ReadRows);
        fillWriteGrid(w.writeGrid(), rules.WriteRows);
        p.messages.clear();
        p.messages.answers = {answer};
        click(find(w, QStringLiteral("Btn_OK")));
        if (conflict) {
            QCOMPARE(p.messages.texts().size(), 1);
            const QString question = p.messages.texts().first();
            QVERIFY2(
                question.startsWith(first + QStringLiteral("\nPlace 4: written by more than one rule: Set Access 2")),
                qPrintable(question));
            QVERIFY(question.endsWith(QStringLiteral("\n\nSave anyway? (No: see them on the Data Array page.)")));
        } else {
            QVERIFY2(p.messages.shown.isEmpty(), qPrintable(p.messages.texts().join('\n')));
        }
        const bool saved = !conflict || answer;
        QCOMPARE(w.isVisible(), !saved);
        QCOMPARE(QFileInfo::exists(f.bacnetMasterAccessFile), saved);
        if (!saved) {
            QCOMPARE(find<QTabWidget>(w, QStringLiteral("PC_BACnet"))->currentWidget()->objectName(),
                QStringLiteral("TS_DataArray"));
            w.done(QDialog::Rejected);
        }
    } else {
        QVERIFY(saveBACnetAccess(f.bacnetMasterAccessFile, rules, 0).ok);
        TFBoot& boot = p.start.updateDevice();
        bool opened = false;
        whileOpen(&boot, [&] { opened = boot.isVisible(); });
        p.messages.answers = {answer};
        QTest::mouseClick(find(p.start.mainWindow(), QStringLiteral("Btn_CreateBin")), Qt::LeftButton);
        if (conflict) {
            QVERIFY(p.messages.texts().value(0).startsWith(first));
            QVERIFY(p.messages.texts().value(0).endsWith(QStringLiteral("\n\nUpdate the device anyway?")));
        } else {
            QVERIFY2(p.messages.shown.isEmpty(), qPrintable(p.messages.texts().join('\n')));
        }
        const bool goesOn = !conflict || answer;
        QCOMPARE(opened, goesOn);
        QCOMPARE(QFileInfo::exists(f.binDir() + QStringLiteral("/bank1.bin")), goesOn);
    }
}

QTEST_MAIN(TestConfigurationWarnings)
#include "test_configuration_warnings.moc"

// DALI Access reads "Enable DALI 2" from ParGen.xml at each OK: while it is off, OK warns and saves;
// once the person turns it on in Set Communication, the next OK says nothing.
void TestConfigurationWarnings::dali2RulesWarnUntilDali2IsTurnedOn()
{
    Program p;
    const FolderModel& f = p.ctx().folders;
    QVERIFY(saveDali2Rules(f.dali2AccessFile, validFunctions(), {validSetAccessRule()}).ok);
    ParGenData parGen;
    parGen.BACnet_Type = 0;
    QVERIFY(writeParGenFile(f.parGenFile, parGen).ok);

    TFDALI_Access& dali = p.start.daliAccess();
    showAndWait(dali);
    click(find(dali, QStringLiteral("Btn_OK")));
    QCOMPARE(p.messages.shown.size(), 1);
    QCOMPARE(p.messages.shown.first().kind, ScriptedMessages::Kind::Warning);
    QVERIFY2(p.messages.shown.first().text.contains(QLatin1String("\"Enable DALI 2\" is off in Set Communication")),
        qPrintable(p.messages.shown.first().text));
    QVERIFY(!dali.isVisible()); // saved all the same
    p.messages.clear();

    TFParGen& communication = p.start.setCommunication();
    showAndWait(communication);
    clickCheckBox(find<QCheckBox>(communication, QStringLiteral("CB_DALI_En_DALI2")));
    click(find(communication, QStringLiteral("Btn_OK")));
    QVERIFY(!communication.isVisible());
    QVERIFY(readParGenFile(f.parGenFile).data.DALI_ENABLE_DALI_2);

    showAndWait(dali);
    click(find(dali, QStringLiteral("Btn_OK")));
    QVERIFY2(p.messages.shown.isEmpty(), qPrintable(p.messages.texts().join(QLatin1Char('\n'))));
    QVERIFY(!dali.isVisible());
}
