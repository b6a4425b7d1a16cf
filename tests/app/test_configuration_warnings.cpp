// Warnings one window gives about what it does to the files of another: a new BACnet type in Set
// Communication that leaves the BACnet rules with addresses of the other kind.
#include "app/Configurations.h"
#include "app/gui/ProgramStart.h"
#include "bacnet/BACnetAccessData.h"
#include "pargen/ParGenData.h"
#include "pargen/gui/TFParGen.h"
#include "support/Files.h"
#include "support/ScriptedMessages.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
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

} // namespace

class TestConfigurationWarnings : public QObject {
    Q_OBJECT
private slots:
    void typeChangeNamesTheRulesItLeavesUnfit_data();
    void typeChangeNamesTheRulesItLeavesUnfit();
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
    showAndWait(w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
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

QTEST_MAIN(TestConfigurationWarnings)
#include "test_configuration_warnings.moc"
