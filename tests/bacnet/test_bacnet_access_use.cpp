// Set BACnet Access as a person uses it after a refusal and after an import: where the keys go,
// what the write Position list offers, and how large the window opens.
#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "support/BACnetRows.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/TemporaryProgram.h"
#include "support/VirtualScreen.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"

#include <QPushButton>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

struct Fixture : TemporaryProgram {
    Fixture()
    {
        openConfiguration();
        writeFile(ctx.folders.parGenFile, "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
    }
};

void fillWriteRow(Grid& g, int r, const BACnetWriteRow& row)
{
    for (int c = 1; c < WriteCol::Count; ++c)
        g.setText(r, c, row.field(c - 1));
}

// Shown and active, as a person has it.
void openActive(TFBACnetAccess& w)
{
    showAndWait(w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

class TestBACnetAccessUse : public QObject {
    Q_OBJECT
private slots:
    void keysGoToTheRefusedCell_data();
    void keysGoToTheRefusedCell();
};

// OK pressed with the mouse refuses a cell: the next keys edit that cell, not the OK button.
void TestBACnetAccessUse::keysGoToTheRefusedCell_data()
{
    QTest::addColumn<QString>("refusal"); // a failed check, or a gap left in place
    QTest::addColumn<QString>("keys"); // typed digits, or F2 and then digits
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    QTest::newRow("failed check, typing") << "check"
                                          << "type" << 2 << int(WriteCol::Priority);
    QTest::newRow("failed check, F2") << "check"
                                      << "F2" << 2 << int(WriteCol::Priority);
    QTest::newRow("gap kept, typing") << "gap"
                                      << "type" << 2 << int(WriteCol::Address);
}

void TestBACnetAccessUse::keysGoToTheRefusedCell()
{
    QFETCH(QString, refusal);
    QFETCH(QString, keys);
    QFETCH(int, row);
    QFETCH(int, column);

    Fixture f;
    TFBACnetAccess w(f.ctx);
    openActive(w);
    Grid& g = w.writeGrid();
    BACnetWriteRow rule = validWriteRow(QStringLiteral("10.0.0.1"));
    fillWriteRow(g, 1, rule);
    if (refusal == QLatin1String("check")) {
        rule.Priority = QStringLiteral("17");
        fillWriteRow(g, 2, rule);
        f.messages.answers = {};
    } else {
        fillWriteRow(g, 3, rule); // row 2 left empty: the rule below it would be lost
        f.messages.answers = {false};
    }
    QTest::mouseClick(find(w, QStringLiteral("Btn_OK")), Qt::LeftButton);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(w.isVisible());
    QCOMPARE(w.writeTable()->currentRow(), row);
    QCOMPARE(w.writeTable()->currentColumn(), column);

    if (keys == QLatin1String("F2")) {
        QVERIFY(person::press(Qt::Key_F2));
        QVERIFY(cellEditor(w.writeTable()));
        QVERIFY(person::press(Qt::Key_End));
        QVERIFY(person::press(Qt::Key_Backspace));
        QVERIFY(person::type(QStringLiteral("6"))); // "17" becomes "16"
        QVERIFY(person::press(Qt::Key_Return));
        QTRY_COMPARE(g.text(row, column), QStringLiteral("16"));
    } else {
        QVERIFY(person::type(QStringLiteral("8")));
        QVERIFY(person::press(Qt::Key_Return));
        QTRY_COMPARE(g.text(row, column), QStringLiteral("8"));
    }
}

TARVEX_TEST_MAIN_ON_SCREEN(TestBACnetAccessUse, 1920, 1080)
#include "test_bacnet_access_use.moc"
