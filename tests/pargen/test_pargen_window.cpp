#include "pargen/gui/TFParGen.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/ScriptedMessages.h"
#include "support/TemporaryProgram.h"
#include "support/VirtualScreen.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// The macro has to expand to a string literal, since QStringLiteral accepts nothing else. Tests
// copy files from this folder or read them in place, so the originals stay as they are.
const QString kData = QStringLiteral(TARVEX_TEST_DATA);

// Types text into whatever field has the focus, one key at a time, as a user would.
void typeIntoFocus(const QString& text)
{
    // The focus is looked up again for each character because a typed '.' may move it to another
    // field; with a widget fetched once, all the text would land in the first one. A failed
    // QVERIFY leaves just this helper, so the calling test runs on with the failure recorded. The
    // text must be Latin-1, as toLatin1() turns other characters into 0.
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, c.toLatin1());
    }
}

} // namespace

class TestParGenWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void typeSwitchRelaysAndKeepsHiddenValues();
    void deviceNameBeyondLatin1IsAWarning();
    void typeOutsideListLaysOutAsMstp();
    void cancelAsksOnlyAfterAChange_data();
    void cancelAsksOnlyAfterAChange();
    void closeBoxAsksAsCancelDoes();
    void escapeActsAsCancel();
    void collapseIsKeptAcrossOpenings();
    void dotMovesThroughTheAddressBytes();
    void collapsedGroupStillBlocksOK();
    void failedCheckFocusesTheField_data();
    void failedCheckFocusesTheField();
    void fileReadsBackUnchanged();
    void longNameIsShownWholeAndRefused();
    void malformedFileShowsOneErrorAndDefaults();
    void changedFileIsOverwrittenOnlyWhenAsked();
    void failedWriteKeepsWindowOpen();
    void specialFileOpensWithDefaults_data();
    void specialFileOpensWithDefaults();
    void languageChangeRetitles();
    void activationKeepsTopOnScreen();

private:
    // The call is qualified because this member hides the free function of the same name; an
    // unqualified call would find the member itself.
    template <typename T> T* find(const char* name) const { return testing::find<T>(*window_, QLatin1String(name)); }
    QGroupBox* group(const char* name) const { return find<QGroupBox>(name); }
    // Where a control stands in the window's client area.
    QRect inClient(const QWidget* w) const { return QRect(w->mapTo(window_.get(), QPoint(0, 0)), w->size()); }
    // Read from the context at each call, so it follows a test that points parGenFile somewhere
    // else halfway through.
    QString path() const { return ctx_->folders.parGenFile; }
    void open();
    void pressOK() { QTest::mouseClick(find<QPushButton>("Btn_OK"), Qt::LeftButton); }
    void pressCancel() { QTest::mouseClick(find<QPushButton>("Btn_Cancel"), Qt::LeftButton); }
    // Index 0 is BACnet/IP and index 1 is MS/TP. The index is set on the list itself, so the
    // window has to react to the change of selection to lay itself out anew.
    void setType(int index) { find<QComboBox>("CB_BACnet_Type")->setCurrentIndex(index); }

    // Owns what the three raw pointers below refer to; they are valid from init() until cleanup()
    // resets this. It is declared before window_ so that the window, which is built on the
    // program's context, is also destroyed first by default.
    std::unique_ptr<TemporaryProgram> program_;
    // The program's folder, context and message boxes.
    QTemporaryDir* dir_ = nullptr;
    ProgramContext* ctx_ = nullptr;
    ScriptedMessages* messages_ = nullptr;
    std::unique_ptr<TFParGen> window_;
};

// The window is built before the test writes any parameter file. What a test puts in the folder
// afterwards still counts, because the file is read on opening and not on construction.
void TestParGenWindow::init()
{
    program_ = std::make_unique<TemporaryProgram>();
    program_->openFolderAsConfiguration();
    dir_ = &program_->dir;
    ctx_ = &program_->ctx;
    messages_ = &program_->messages;
    window_ = std::make_unique<TFParGen>(*ctx_);
}

// The order matters: the window was given a reference to the context inside program_, so it has to
// go before its owner does.
void TestParGenWindow::cleanup()
{
    window_.reset();
    program_.reset();
}

void TestParGenWindow::open()
{
    showActive(*window_);
}

void TestParGenWindow::layout_data()
{
    // Expected geometry per group: top and height, 0 for a group that is hidden.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("collapsed");
    // Nine numbers: the pairs at 2 * i and 2 * i + 1 follow the order of names[] in layout(), and
    // index 8 is the client height.
    QTest::addColumn<QList<int>>("expected"); // Type, Serial, BACnet, DALI as top,height pairs; client height

    // The numbers follow from stacking: groups start at 70, lie 6 pixels apart, and 54 pixels
    // remain below the last one. Here 70 + 58 + 6 = 134 for the address group, 134 + 312 + 6 = 452
    // for DALI, and 452 + 124 + 54 = 630 for the client height. The hidden serial group takes
    // neither height nor gap.
    QTest::newRow("BACnet/IP") << 0 << QStringList() << QList<int>{70, 58, 0, 0, 134, 312, 452, 124, 630};
    QTest::newRow("MS/TP") << 1 << QStringList() << QList<int>{70, 58, 134, 317, 457, 190, 653, 124, 831};
    QTest::newRow("BACnet/IP, address group collapsed")
        << 0 << QStringList{"BACnet"} << QList<int>{70, 58, 0, 0, 134, 26, 166, 124, 344};
    // A folded group keeps 26 pixels, so what lies below moves up by the difference. Here the type
    // group shrinks from 58 to 26, which takes 32 off each later top and off the client height:
    // 831 - 32 = 799.
    QTest::newRow("MS/TP, type group collapsed")
        << 1 << QStringList{"BACnet_Type"} << QList<int>{70, 26, 102, 317, 425, 190, 621, 124, 799};
    QTest::newRow("MS/TP, serial and DALI collapsed")
        << 1 << QStringList{"BACnet_Serial", "DALI"} << QList<int>{70, 58, 134, 26, 166, 190, 362, 26, 442};
    QTest::newRow("BACnet/IP, all collapsed")
        << 0 << QStringList{"BACnet_Type", "BACnet", "DALI"} << QList<int>{70, 26, 0, 0, 102, 26, 134, 26, 214};
}

void TestParGenWindow::layout()
{
    QFETCH(int, type);
    QFETCH(QStringList, collapsed);
    QFETCH(QList<int>, expected);
    open();
    setType(type);
    for (const QString& g : collapsed)
        click(testing::find(*window_, "Btn_Collapse_" + g));

    const char* names[] = {"GB_BACnet_Type", "GB_BACnet_Serial", "GB_BACnet", "GB_DALI"};
    for (int i = 0; i < 4; ++i) {
        QGroupBox* box = group(names[i]);
        const int top = expected.at(2 * i);
        const int height = expected.at(2 * i + 1);
        QCOMPARE(box->isVisible(), height != 0);
        if (height == 0)
            continue;
        QCOMPARE(inClient(box), QRect(8, top, 296, height));
    }
    const int client = expected.at(8);
    QCOMPARE(window_->size(), QSize(312, client));
    const int daliBottom = client - 54;
    QCOMPARE(find<QPushButton>("Btn_OK")->geometry(), QRect(71, daliBottom + 13, 112, 28));
    QCOMPARE(find<QPushButton>("Btn_Cancel")->geometry(), QRect(192, daliBottom + 13, 112, 28));

    // A collapsed group shows its expand button instead of its collapse button, in the top right corner.
    for (const QString& g : {QString("BACnet_Type"), QString("BACnet"), QString("DALI")}) {
        auto* collapse = testing::find<QToolButton>(*window_, "Btn_Collapse_" + g);
        auto* expand = testing::find<QToolButton>(*window_, "Btn_Expand_" + g);
        QCOMPARE(collapse->isVisible(), !collapsed.contains(g));
        QCOMPARE(expand->isVisible(), collapsed.contains(g));
        QCOMPARE(collapse->geometry(), expand->geometry());
        QVERIFY(collapse->geometry().right() > 296 - 30);
        QCOMPARE(collapse->toolTip(), QString("Collapse"));
        QCOMPARE(expand->toolTip(), QString("Expand"));
    }
}

void TestParGenWindow::typeSwitchRelaysAndKeepsHiddenValues()
{
    open();
    QGroupBox* address = group("GB_BACnet");
    QCOMPARE(address->title(), QString(" BACnet "));
    QVERIFY(!group("GB_BACnet_Serial")->isVisible());
    QVERIFY(find<QLineEdit>("E_BACnetIP_Port")->isVisible());

    find<QLineEdit>("E_BACnetIP_Port")->setText("10000"); // blocks OK in BACnet/IP mode only
    find<QLineEdit>("E_BACnet_Name_Station")->setText("bad name");
    find<QLineEdit>("E_BACnet_Dev_Ide")->setText("x");
    setType(1);

    QGroupBox* serial = group("GB_BACnet_Serial");
    QVERIFY(serial->isVisible());
    QCOMPARE(serial->title(), QString(" BACnet "));
    QCOMPARE(inClient(serial).y(), 134);
    QCOMPARE(address->title(), QString(" Ethernet Update "));
    QVERIFY(address->y() > serial->geometry().bottom());
    for (const char* hidden : {"L_BACnet_Port", "E_BACnetIP_Port", "L_BACnet_Dev_Name", "E_BACnet_Name_Station",
             "L_BACnet_Dev_Ident", "E_BACnet_Dev_Ide"})
        QVERIFY2(!find<QWidget>(hidden)->isVisible(), hidden);
    QVERIFY(find<QLineEdit>("E_BACnetIP_GAT4")->isVisible());
    QCOMPARE(window_->height(), 831);
    QVERIFY(window_->isChanged());

    pressOK();
    QVERIFY2(messages_->shown.isEmpty(), qPrintable(messages_->texts().join('\n')));
    QVERIFY(!window_->isVisible());
    QCOMPARE(window_->result(), int(QDialog::Accepted));
    const ParGenData saved = readParGenFile(path()).data;
    QCOMPARE(saved.BACnet_Type, 1);
    QCOMPARE(saved.BACnet_PORT, QString("10000"));
    QCOMPARE(saved.BACnet_NAME_STA, QString("bad name"));
    QCOMPARE(saved.BACnet_DEV_IDE, QString("x"));

    // And back: the rows return and the group takes its first title again.
    open();
    setType(0);
    QCOMPARE(address->title(), QString(" BACnet "));
    QVERIFY(find<QLineEdit>("E_BACnetIP_Port")->isVisible());
    QVERIFY(!serial->isVisible());
    QCOMPARE(window_->height(), 630);
}

void TestParGenWindow::deviceNameBeyondLatin1IsAWarning()
{
    // The device cannot store "€" or "ł": OK says so, names them, and saves the name as typed.
    open();
    setType(1);
    find<QLineEdit>("E_BACnet_Ser_Name_Station")->setText(QString::fromUtf8("Büro €ł"));
    pressOK();
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Warning);
    QVERIFY2(messages_->shown.first().text.endsWith(QString::fromUtf8(": €ł")), qPrintable(messages_->texts().first()));
    QVERIFY(!window_->isVisible());
    QCOMPARE(readParGenFile(path()).data.BACnet_Ser_NAME_STA, QString::fromUtf8("Büro €ł"));
}

void TestParGenWindow::typeOutsideListLaysOutAsMstp()
{
    writeFile(path(), "<Par_Gen><BACnet_Type>5</BACnet_Type></Par_Gen>");
    open();
    QCOMPARE(find<QComboBox>("CB_BACnet_Type")->currentIndex(), -1);
    QVERIFY(group("GB_BACnet_Serial")->isVisible());
    QCOMPARE(group("GB_BACnet")->title(), QString(" Ethernet Update "));
    QCOMPARE(window_->height(), 831);
    QVERIFY(!window_->isChanged());

    // No type would compile as a device without BACnet: OK asks for one and writes nothing.
    const QByteArray before = readBytes(path());
    pressOK();
    QCOMPARE(messages_->texts(), QStringList{"Error BACnet!! Select the BACnet Type"});
    QVERIFY(window_->isVisible());
    QCOMPARE(readBytes(path()), before);
    messages_->clear();
    find<QComboBox>("CB_BACnet_Type")->setCurrentIndex(1);
    find<QLineEdit>("E_BACnetIP_IP1")->setText("");
    pressOK();
    QCOMPARE(messages_->texts(), QStringList{"Error Ethernet Update!! IP Address 1 must be between 0 and 255"});
    messages_->clear();
    find<QLineEdit>("E_BACnetIP_IP1")->setText("10");
    pressOK();
    QVERIFY(messages_->shown.isEmpty());
    QCOMPARE(readParGenFile(path()).data.BACnet_Type, 1);
}

void TestParGenWindow::cancelAsksOnlyAfterAChange_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("asks");
    // Folding a group is a matter of display and not of data, so the collapse row expects no
    // question, while a change of type alone does.
    QTest::newRow("nothing") << "none" << false;
    QTest::newRow("collapse and expand") << "collapse" << false;
    QTest::newRow("type only") << "type" << true;
    QTest::newRow("typing") << "text" << true;
    QTest::newRow("checkbox") << "check" << true;
    QTest::newRow("baud list") << "baud" << true;
}

void TestParGenWindow::cancelAsksOnlyAfterAChange()
{
    QFETCH(QString, action);
    QFETCH(bool, asks);
    open();
    if (action == "collapse") {
        QTest::mouseClick(find<QToolButton>("Btn_Collapse_DALI"), Qt::LeftButton);
        QTest::mouseClick(find<QToolButton>("Btn_Expand_DALI"), Qt::LeftButton);
    } else if (action == "type") {
        setType(1);
    } else if (action == "text") {
        QTest::keyClicks(find<QLineEdit>("E_DALI_Console_Port"), "2");
    } else if (action == "check") {
        QCheckBox* box = find<QCheckBox>("CB_DALI_Disable_Scan");
        clickCheckBox(box);
        QVERIFY(box->isChecked());
    } else if (action == "baud") {
        setType(1);
        find<QComboBox>("CB_BACnet_Ser_Baud")->setCurrentIndex(0);
    }
    QCOMPARE(window_->isChanged(), asks);

    if (asks) {
        messages_->answers = {false};
        pressCancel();
        QCOMPARE(messages_->texts(), QStringList{"Do you want to exit without saving changes?"});
        QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Question);
        QVERIFY(window_->isVisible());
        messages_->answers = {true};
    }
    pressCancel();
    QCOMPARE(messages_->shown.size(), asks ? 2 : 0);
    QVERIFY(!window_->isVisible());
    QCOMPARE(window_->result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(path()));
}

void TestParGenWindow::closeBoxAsksAsCancelDoes()
{
    open();
    setType(1);
    QVERIFY(window_->isChanged());
    messages_->answers = {false};
    QVERIFY(!window_->close());
    QCOMPARE(messages_->texts(), QStringList{"Do you want to exit without saving changes?"});
    QVERIFY(window_->isVisible());
    setType(0); // back to what the window opened with: nothing to lose
    QVERIFY(!window_->isChanged());
    QVERIFY(window_->close());
    QCOMPARE(messages_->shown.size(), 1);
    QVERIFY(!window_->isVisible());
    QVERIFY(!QFile::exists(path()));
}

void TestParGenWindow::escapeActsAsCancel()
{
    open();
    QTest::keyClicks(find<QLineEdit>("E_BACnet_Dev_Ide"), "7");
    // Answers No once. The edit and the window have to survive that, so that a second Escape can
    // ask again.
    messages_->answers = {false};
    QTest::keyClick(find<QLineEdit>("E_BACnet_Dev_Ide"), Qt::Key_Escape);
    QCOMPARE(messages_->texts(), QStringList{"Do you want to exit without saving changes?"});
    QVERIFY(window_->isVisible());
    QTest::keyClick(find<QLineEdit>("E_BACnet_Dev_Ide"), Qt::Key_Escape); // the queue is empty: Yes
    QVERIFY(!window_->isVisible());
    QVERIFY(!QFile::exists(path()));
}

void TestParGenWindow::collapseIsKeptAcrossOpenings()
{
    // The same window object is shown twice here, and the fold must outlive the reading of the
    // file on the second opening. Folding is no edit, so Cancel in between raises no question.
    open();
    QTest::mouseClick(find<QToolButton>("Btn_Collapse_BACnet"), Qt::LeftButton);
    QCOMPARE(group("GB_BACnet")->height(), 26);
    QVERIFY(!find<QLabel>("L_BACnet_IP")->isVisible());
    QVERIFY(!window_->isGroupExpanded(group("GB_BACnet")));
    QVERIFY(!window_->isChanged());
    pressCancel();
    QVERIFY(!window_->isVisible());

    open();
    QCOMPARE(group("GB_BACnet")->height(), 26);
    QVERIFY(find<QToolButton>("Btn_Expand_BACnet")->isVisible());
    QVERIFY(!find<QToolButton>("Btn_Collapse_BACnet")->isVisible());

    QTest::mouseClick(find<QToolButton>("Btn_Expand_BACnet"), Qt::LeftButton);
    QCOMPARE(group("GB_BACnet")->height(), 312);
    QVERIFY(find<QLabel>("L_BACnet_IP")->isVisible());
    QVERIFY(find<QLineEdit>("E_BACnet_Dev_Ide")->isVisible());
    QVERIFY(window_->isGroupExpanded(group("GB_BACnet")));
}

void TestParGenWindow::dotMovesThroughTheAddressBytes()
{
    open();
    QLineEdit* ip1 = find<QLineEdit>("E_BACnetIP_IP1");
    ip1->setFocus();
    ip1->selectAll();
    QCOMPARE(QApplication::focusWidget(), ip1);
    typeIntoFocus("10.1.2.3.255.255.240.0.172.16.0.254");
    const QStringList expected = {"10", "1", "2", "3", "255", "255", "240", "0", "172", "16", "0", "254"};
    QStringList texts;
    for (const char* prefix : {"E_BACnetIP_IP", "E_BACnetIP_SM", "E_BACnetIP_GAT"}) {
        for (int i = 1; i <= 4; ++i)
            texts.append(testing::find<QLineEdit>(*window_, prefix + QString::number(i))->text());
    }
    QCOMPARE(texts, expected);
    QCOMPARE(QApplication::focusWidget(), find<QLineEdit>("E_BACnetIP_GAT4"));

    // In the last byte the '.' is dropped and the focus stays.
    typeIntoFocus(".");
    QCOMPARE(find<QLineEdit>("E_BACnetIP_GAT4")->text(), QString("254"));
    QCOMPARE(QApplication::focusWidget(), find<QLineEdit>("E_BACnetIP_GAT4"));

    // The fourth IP byte hands over to the first mask byte.
    QLineEdit* ip4 = find<QLineEdit>("E_BACnetIP_IP4");
    ip4->setFocus();
    typeIntoFocus(".");
    QCOMPARE(QApplication::focusWidget(), find<QLineEdit>("E_BACnetIP_SM1"));
    QCOMPARE(ip4->text(), QString("3"));

    // Elsewhere a '.' is an ordinary character.
    QLineEdit* port = find<QLineEdit>("E_DALI_Console_Port");
    port->setFocus();
    port->selectAll();
    typeIntoFocus("1.2");
    QCOMPARE(port->text(), QString("1.2"));
}

void TestParGenWindow::collapsedGroupStillBlocksOK()
{
    open();
    // 300 lies outside the range 0 to 255. The fold comes after the edit, so the wrong value is
    // out of sight when OK is pressed and the check has to read it regardless.
    find<QLineEdit>("E_BACnetIP_IP1")->setText("300");
    QTest::mouseClick(find<QToolButton>("Btn_Collapse_BACnet"), Qt::LeftButton);
    pressOK();
    QCOMPARE(messages_->texts(), QStringList{"Error BACnet!! IP Address 1 must be between 0 and 255"});
    QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Error);
    QVERIFY(window_->isVisible());
    QCOMPARE(find<QLineEdit>("E_BACnetIP_IP1")->text(), QString("300"));
    QVERIFY(!QFile::exists(path()));
    // The message points at the field, so its group unfolds.
    QCOMPARE(group("GB_BACnet")->height(), 312);
    QVERIFY(window_->isGroupExpanded(group("GB_BACnet")));
    QCOMPARE(QApplication::focusWidget(), find<QLineEdit>("E_BACnetIP_IP1"));
}

// After a failed check the refused field has the focus, with its text selected, so the user
// types the correction at once.
void TestParGenWindow::failedCheckFocusesTheField_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("collapsed"); // a group folded before OK, or empty

    // Each row spoils one field and leaves the others at their defaults, so exactly one message is
    // expected. Several values sit just past a limit: 256 after the largest byte, 128 after the
    // largest MAC address of 127, and 4194304, which is 2 to the power of 22, after the largest
    // 22-bit number.
    QTest::newRow("IP byte") << 0 << "E_BACnetIP_IP3"
                             << "256"
                             << "";
    QTest::newRow("subnet byte, MS/TP") << 1 << "E_BACnetIP_SM4"
                                        << "x"
                                        << "";
    QTest::newRow("port") << 0 << "E_BACnetIP_Port"
                          << "10000"
                          << "";
    QTest::newRow("device identifier") << 0 << "E_BACnet_Dev_Ide"
                                       << "4194304"
                                       << "";
    QTest::newRow("MAC address") << 1 << "E_BACnet_Ser_ID"
                                 << "128"
                                 << "";
    QTest::newRow("network") << 1 << "E_BACnet_Ser_Network"
                             << "0"
                             << "";
    // The last column is the end of a collapse button's name, so it must match the name after
    // \"Btn_Collapse_\".
    QTest::newRow("console port, DALI folded") << 1 << "E_DALI_Console_Port"
                                               << "10000"
                                               << "DALI";
    QTest::newRow("max master, serial folded") << 1 << "E_BACnet_Ser_MaxMaster"
                                               << "0"
                                               << "BACnet_Serial";
}

void TestParGenWindow::failedCheckFocusesTheField()
{
    QFETCH(int, type);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, collapsed);

    open();
    setType(type);
    auto* edit = find<QLineEdit>(qPrintable(field));
    edit->setFocus();
    edit->selectAll();
    // Typed while the field is visible and selected, which is why the folding comes only
    // afterwards.
    QVERIFY(person::type(value));
    if (!collapsed.isEmpty())
        QTest::mouseClick(find<QToolButton>(qPrintable("Btn_Collapse_" + collapsed)), Qt::LeftButton);
    // Without this the field could still hold the focus from the typing, and the check below would
    // pass even if OK moved nothing. No row folds the group this field belongs to, so it can take
    // the focus.
    find<QLineEdit>("E_BACnetIP_IP1")->setFocus(); // the user was elsewhere when pressing OK
    pressOK();
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(edit->isVisible());
    // Equal to the whole value, which shows that all of the text is selected and the next key
    // replaces it.
    QCOMPARE(edit->selectedText(), value);
}

void TestParGenWindow::fileReadsBackUnchanged()
{
    QVERIFY(QFile::copy(kData + "/full.xml", path()));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    const ParGenData before = readParGenFile(path()).data;
    open();
    QVERIFY(window_->Get_Data() == before);
    QCOMPARE(find<QLineEdit>("E_BACnetIP_IP4")->text(), QString("040"));
    QCOMPARE(find<QComboBox>("CB_BACnet_Ser_Baud")->currentText(), QString("115200"));
    QCOMPARE(find<QComboBox>("CB_BACnet_Ser_Parity")->currentText(), QString("EVEN"));
    QVERIFY(find<QCheckBox>("CB_DALI_En_DALI2")->isChecked());
    QVERIFY(!window_->isChanged());
    pressOK();
    QVERIFY2(messages_->shown.isEmpty(), qPrintable(messages_->texts().join('\n')));
    QVERIFY(readParGenFile(path()).data == before);
}

void TestParGenWindow::longNameIsShownWholeAndRefused()
{
    // The device keeps 15 characters: a longer name from the file is neither cut on opening nor
    // saved cut, but named by the check.
    writeFile(path(), "<Par_Gen><BACnet_NAME_STA>Boilerroom1North</BACnet_NAME_STA></Par_Gen>");
    const QByteArray before = readBytes(path());
    open();
    QLineEdit* name = find<QLineEdit>("E_BACnet_Name_Station");
    QCOMPARE(name->text(), QString("Boilerroom1North"));
    pressOK();
    QCOMPARE(messages_->texts(), QStringList{"Error BACnet!! BACnet Device Name can have at most 15 characters"});
    QVERIFY(window_->isVisible());
    QCOMPARE(readBytes(path()), before);

    // Shortened by the user, it saves; a new field still takes 15 characters at most.
    messages_->clear();
    name->selectAll();
    QTest::keyClicks(name, "Boilerroom1");
    pressOK();
    QVERIFY(messages_->shown.isEmpty());
    QCOMPARE(readParGenFile(path()).data.BACnet_NAME_STA, QString("Boilerroom1"));
    writeFile(path(), "<Par_Gen/>");
    open();
    QCOMPARE(name->maxLength(), 15);
}

void TestParGenWindow::malformedFileShowsOneErrorAndDefaults()
{
    const QByteArray broken = "<Par_Gen>\n<BACnet_IP1>10</BACnet_IP1>\n<BACnet_IP2>20</Par_Gen>\n";
    writeFile(path(), broken);
    // Open on values left from an earlier file, so that a partly filled window would show.
    QVERIFY(QFile::copy(kData + "/full.xml", dir_->filePath("other.xml")));
    ctx_->folders.parGenFile = dir_->filePath("other.xml");
    open();
    pressCancel();
    ctx_->folders.parGenFile = dir_->filePath("ParGen.xml");

    open();
    QTRY_COMPARE(messages_->shown.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Error);
    const QString text = messages_->shown.first().text;
    QVERIFY2(text.contains(path()) && text.contains("line 3") && text.contains("column"), qPrintable(text));
    QVERIFY(window_->Get_Data() == ParGenData());
    QCOMPARE(window_->height(), 630);
    QVERIFY(!window_->isChanged());
    pressCancel();
    QCOMPARE(readBytes(path()), broken);

    // OK saves the defaults, but first keeps the unreadable bytes beside the file and says where.
    messages_->clear();
    open();
    QTRY_COMPARE(messages_->shown.size(), 1);
    messages_->clear();
    pressOK();
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Warning);
    const QStringList kept = QDir(dir_->path()).entryList({"ParGen.xml.unreadable-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(QRegularExpression("^ParGen\\.xml\\.unreadable-\\d{8}-\\d{6}$").match(kept.first()).hasMatch());
    QCOMPARE(readBytes(dir_->filePath(kept.first())), broken);
    QCOMPARE(messages_->shown.first().text,
        "This file could not be read when the window opened; it is now saved anew:\n" + path()
            + "\n\nWhat it held is kept beside it, in:\n" + QDir::toNativeSeparators(dir_->filePath(kept.first())));
    QVERIFY(!window_->isVisible());
    const ParGenFileRead reread = readParGenFile(path());
    QCOMPARE(reread.status, XmlLoad::Status::Ok);
    QVERIFY(reread.data == ParGenData());

    // Once saved, the file is the window's own: the next OK keeps nothing more.
    messages_->clear();
    open();
    pressOK();
    QVERIFY(messages_->shown.isEmpty());
    QCOMPARE(QDir(dir_->path()).entryList({"ParGen.xml.unreadable-*"}, QDir::Files).size(), 1);
}

// Another program changed ParGen.xml while the window was open: OK asks before overwriting it,
// and No keeps the window open with the edits and the other program's file as they are.
void TestParGenWindow::changedFileIsOverwrittenOnlyWhenAsked()
{
    const ParGenFileRead full = readParGenFile(kData + "/full.xml");
    QVERIFY(writeParGenFile(path(), full.data).ok);
    open();
    auto* name = find<QLineEdit>("E_BACnetIP_IP4");
    name->selectAll();
    QTest::keyClicks(name, "41");
    const QByteArray theirs = "<Par_Gen><BACnet_IP4>99</BACnet_IP4></Par_Gen>\n";
    writeFile(path(), theirs);

    messages_->answers = {false};
    pressOK();
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Question);
    QCOMPARE(messages_->shown.first().text,
        "This file was changed by another program since this window opened:\n" + path() + "\nOverwrite it?");
    QVERIFY(window_->isVisible());
    QCOMPARE(readBytes(path()), theirs);
    QCOMPARE(name->text(), QString("41"));

    messages_->clear();
    messages_->answers = {true};
    pressOK();
    QCOMPARE(messages_->shown.size(), 1);
    QVERIFY(!window_->isVisible());
    QCOMPARE(readParGenFile(path()).data.BACnet_IP4, QString("41"));

    // A file saved again with the same bytes, or touched only, is no change.
    open();
    const QByteArray same = readBytes(path());
    writeFile(path(), same);
    messages_->clear();
    pressOK();
    QVERIFY(messages_->shown.isEmpty());
}

void TestParGenWindow::specialFileOpensWithDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO") << "fifo"
                            << "is a named pipe (FIFO), not a regular file";
    QTest::newRow("a link to /dev/zero") << "zero"
                                         << "is a device, not a regular file";
}

// The window once blocked for good on a ParGen.xml that was a FIFO, and read /dev/zero without
// end: it now opens with the defaults and says why. OK saves a real file in the FIFO's place; a
// link to a device outside the folder is not written through.
void TestParGenWindow::specialFileOpensWithDefaults()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(path()).constData(), 0644) == 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path()));
    open();
    QTRY_COMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.first().text, path() + QStringLiteral(": ") + reason);
    QVERIFY(window_->Get_Data() == ParGenData());
    messages_->clear();
    pressOK();
    if (kind == QLatin1String("fifo")) {
        QVERIFY(messages_->shown.isEmpty());
        QVERIFY(!window_->isVisible());
        QVERIFY(QFileInfo(path()).isFile());
        QCOMPARE(readParGenFile(path()).status, XmlLoad::Status::Ok);
    } else {
        QCOMPARE(messages_->shown.size(), 1);
        QVERIFY2(
            messages_->shown.first().text.contains("outside its folder"), qPrintable(messages_->shown.first().text));
        QVERIFY(window_->isVisible());
        QVERIFY(QFileInfo(path()).isSymLink());
    }
}

void TestParGenWindow::failedWriteKeepsWindowOpen()
{
    ctx_->folders.parGenFile = dir_->filePath("gone/ParGen.xml");
    open();
    find<QLineEdit>("E_BACnetIP_IP1")->setText("10");
    setType(1);
    pressOK();
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Error);
    const QString text = messages_->shown.first().text;
    QVERIFY2(
        text.startsWith(QDir::toNativeSeparators(path()) + ": ") && text.size() > path().size() + 2, qPrintable(text));
    QVERIFY(window_->isVisible());
    QCOMPARE(find<QLineEdit>("E_BACnetIP_IP1")->text(), QString("10"));
    QCOMPARE(find<QComboBox>("CB_BACnet_Type")->currentIndex(), 1);
    QVERIFY(window_->isChanged());
    QVERIFY(!QFile::exists(path()));

    // Once the folder exists the same OK saves.
    QVERIFY(QDir(dir_->path()).mkdir("gone"));
    messages_->clear();
    pressOK();
    QVERIFY(messages_->shown.isEmpty());
    QVERIFY(!window_->isVisible());
    QCOMPARE(readParGenFile(path()).data.BACnet_IP1, QString("10"));
}

void TestParGenWindow::languageChangeRetitles()
{
    // The new texts are in place before Set_Lang() is called, and the type is switched only after
    // that. The group title set by the switch therefore has to come from the new language as well.
    ctx_->lang.setText(590, "Ethernet-Aktualisierung");
    ctx_->lang.setText(402, "Bestätigen");
    window_->Set_Lang();
    open();
    setType(1);
    QCOMPARE(group("GB_BACnet")->title(), QString("Ethernet-Aktualisierung"));
    QCOMPARE(find<QPushButton>("Btn_OK")->text(), QString("Bestätigen"));
}

void TestParGenWindow::activationKeepsTopOnScreen()
{
    open();
    const QRect screen = window_->screen()->geometry();
    const QRect area = window_->screen()->availableGeometry();
    // One pixel of tolerance, because the centre of a rectangle with an even side is rounded to a
    // whole pixel. The window is centred in the available area, which may be smaller than the
    // whole screen.
    QVERIFY(qAbs(window_->frameGeometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(window_->frameGeometry().center().y() - area.center().y()) <= 1);
    window_->move(40, screen.top() - 50);
    // The window is already active, and activating it again would change nothing. Another window
    // has to take over first, so that coming back is a real activation, which then brings the top
    // edge down to the screen and leaves x at 40.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(window_.get());
    QTRY_VERIFY(window_->frameGeometry().top() >= screen.top());
    QCOMPARE(window_->x(), 40);
}

// A screen with room for the window as laid out, MS/TP mode included.
TARVEX_TEST_MAIN_ON_SCREEN(TestParGenWindow, 1600, 1000)
#include "test_pargen_window.moc"
