// Set Communication and what ParGen.xml holds beyond its keys: a person opens a file that another
// tool wrote, changes a field, presses OK, and the file keeps the rest as it was read.
#include "pargen/gui/TFParGen.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/TemporaryProgram.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QXmlStreamReader>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Each element of the root (and the root) as "name@attribute=value;...=text", in file order.
QStringList savedElements(const QByteArray& bytes)
{
    QStringList elements;
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement())
            --depth;
        if (!reader.isStartElement())
            continue;
        QString element = reader.name().toString();
        for (const QXmlStreamAttribute& a : reader.attributes())
            element += QLatin1Char('@') + a.name().toString() + QLatin1Char('=') + a.value().toString();
        if (depth++ == 1) {
            element += QLatin1Char('=') + reader.readElementText(QXmlStreamReader::IncludeChildElements);
            --depth;
        }
        elements.append(element);
    }
    return elements;
}

void pressOk(TFParGen& w)
{
    person::waitPastDoubleClick();
    click(find<QPushButton>(w, QStringLiteral("Btn_OK")));
}

} // namespace

class TestParGenKeptWindow : public QObject {
    Q_OBJECT
private slots:
    void unknownElementsAndAttributesSurviveOk();
};

void TestParGenKeptWindow::unknownElementsAndAttributesSurviveOk()
{
    TemporaryProgram program;
    program.openFolderAsConfiguration();
    const QString path = program.ctx.folders.parGenFile;
    // Before the keys, between them and after them; a key in other letters, which is no key.
    writeFile(path,
        "<Par_Gen schema=\"2\"><Installer>ACME &amp; Sons</Installer><BACnet_IP1>10</BACnet_IP1>"
        "<BACnet_IP4 note=\"first floor\">5</BACnet_IP4><bacnet_ip2>99</bacnet_ip2><Site>Hall 2</Site>"
        "<DALI_CONSOLE_PORT>10001</DALI_CONSOLE_PORT></Par_Gen>");
    TFParGen w(program.ctx);
    showActive(w);

    // The last byte of the address typed anew.
    auto* byte4 = find<QLineEdit>(w, QStringLiteral("E_BACnetIP_IP4"));
    click(byte4);
    QTRY_VERIFY(byte4->hasFocus());
    QTest::keyClick(byte4, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(person::type(QStringLiteral("40")));
    pressOk(w);
    QVERIFY2(!w.isVisible(), qPrintable(program.messages.texts().join('\n')));

    const QStringList saved = savedElements(readBytes(path));
    QVERIFY(!saved.isEmpty());
    QCOMPARE(saved.first(), QStringLiteral("Par_Gen@schema=2"));
    QVERIFY(saved.contains(QStringLiteral("BACnet_IP1=10")));
    QVERIFY(saved.contains(QStringLiteral("BACnet_IP4@note=first floor=40")));
    // The keys first, in their order; then the other elements in the order of the file.
    QCOMPARE(
        saved.mid(saved.size() - 3), QStringList({"DALI_ENABLE_DALI_2=0", "Installer=ACME & Sons", "Site=Hall 2"}));
    QCOMPARE(saved.size(), 1 + 28 + 2);
    QVERIFY(!readBytes(path).contains("bacnet_ip2"));

    // Opened and left with OK once more, the file stays as it is.
    const QByteArray before = readBytes(path);
    showAndWait(w);
    pressOk(w);
    QVERIFY(!w.isVisible());
    QCOMPARE(readBytes(path), before);
}

QTEST_MAIN(TestParGenKeptWindow)
#include "test_pargen_kept_window.moc"
