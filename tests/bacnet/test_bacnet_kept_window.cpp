// Set BACnet Access and the attributes of a rule that no column shows: a person opens a file that
// another tool wrote, moves and edits its rules, presses OK, and each rule still carries its own.
#include "bacnet/BACnetAccessData.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "support/BACnetRows.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/TemporaryProgram.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Three read rules and a write rule as this program writes them, then given attributes of
// another tool's: the second read rule two, the write rule one; the file a root attribute and an
// element.
QByteArray fileOfAnotherTool()
{
    BACnetAccessData data;
    for (const char* name : {"first", "second", "third"}) {
        BACnetReadRow r = validReadRow(QStringLiteral("10.0.0.%1").arg(data.ReadRows.size() + 1));
        r.Mnemonic = QLatin1String(name);
        r.Position = QString::number(20 + 4 * data.ReadRows.size());
        data.ReadRows.append(r);
    }
    BACnetWriteRow w = validWriteRow();
    w.Mnemonic = QStringLiteral("out");
    data.WriteRows.append(w);
    QByteArray bytes = bacnetAccessBytes(data, 0);
    bytes.replace("Mnemonic=\"second\"", "Mnemonic=\"second\" Vendor=\"acme\" Tag=\"a &amp; b\"");
    bytes.replace("Mnemonic=\"out\"", "Mnemonic=\"out\" Site=\"B2\"");
    // And around the rules: an attribute of the root, an element of the tool's own.
    bytes.replace("<BACnet_Master_Access>", "<BACnet_Master_Access version=\"3\">");
    bytes.replace("</BACnet_Master_Access>", "<Project>Hall 2</Project></BACnet_Master_Access>");
    return bytes;
}

struct Fixture : TemporaryProgram {
    Fixture()
    {
        openConfiguration();
        writeFile(ctx.folders.parGenFile, "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
        writeFile(ctx.folders.bacnetMasterAccessFile, fileOfAnotherTool());
    }
};

// A click on a cell, as a person makes one, that makes its row the current one.
void clickCell(RuleTableView* table, int row, int column)
{
    testing::clickCell(table, table->indexOf(row, column));
    QCOMPARE(table->currentRow(), row);
}

void savePicture(QWidget& window, const QString& name)
{
    if (const QString folder = qEnvironmentVariable("TARVEX_PNG_DIR"); !folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name));
}

} // namespace

class TestBACnetKeptWindow : public QObject {
    Q_OBJECT
private slots:
    void keptAttributesStayWithTheirRule();
};

void TestBACnetKeptWindow::keptAttributesStayWithTheirRule()
{
    Fixture f;
    TFBACnetAccess w(f.ctx);
    showActive(w);
    RuleTableView* table = w.readTable();
    // The kept attributes have a column of their own, which never shows: no column the grid hides
    // takes room on the screen.
    for (RuleTableView* view : {table, w.writeTable()}) {
        for (int c = 0; c < view->grid().columnCount(); ++c) {
            if (view->grid().isColumnHidden(c))
                QCOMPARE(view->horizontalHeader()->sectionSize(c), 0);
        }
    }
    table->scrollTo(table->indexOf(1, ReadCol::Mnemonic));
    savePicture(w, QStringLiteral("27g-bacnet-read-right-end.png"));
    table->scrollTo(table->indexOf(1, ReadCol::Enable));

    // The first rule copied to the free row 4, then deleted: the second rule moves up to row 1.
    clickCell(table, 1, ReadCol::Mnemonic);
    click(find<QPushButton>(w, QStringLiteral("Btn_CopyRow")));
    clickCell(table, 4, ReadCol::Mnemonic);
    click(find<QPushButton>(w, QStringLiteral("Btn_PasteRow")));
    clickCell(table, 1, ReadCol::Mnemonic);
    f.messages.answerNext(true); // delete row 1?
    click(find<QPushButton>(w, QStringLiteral("Btn_DelRow")));
    QCOMPARE(table->grid().text(1, ReadCol::Mnemonic), QStringLiteral("second"));
    // Its Mnemonic typed anew.
    person::waitPastDoubleClick();
    setCell(table, table->indexOf(1, ReadCol::Mnemonic), QStringLiteral("moved"));
    QCOMPARE(table->grid().text(1, ReadCol::Mnemonic), QStringLiteral("moved"));

    savePicture(w, QStringLiteral("27g-bacnet-read-edited.png"));
    click(find<QPushButton>(w, QStringLiteral("Btn_OK")));
    QVERIFY2(!w.isVisible(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const QByteArray saved = readBytes(f.ctx.folders.bacnetMasterAccessFile);
    QCOMPARE(attributesAfterMnemonic(saved, QStringLiteral("BACnet_Read")),
        QStringList({"moved|Vendor=acme;Tag=a & b;", "third|", "first|"}));
    QCOMPARE(attributesAfterMnemonic(saved, QStringLiteral("BACnet_Write")), QStringList({"out|Site=B2;"}));
    QVERIFY(saved.startsWith("<BACnet_Master_Access version=\"3\">\n"));
    QVERIFY(saved.contains(" </BACnet_Write>\n <Project>Hall 2</Project>\n</BACnet_Master_Access>"));
}

QTEST_MAIN(TestBACnetKeptWindow)
#include "test_bacnet_kept_window.moc"
