// The Qt message boxes: their buttons speak the language of the moment, and a click on one gives
// its answer.

#include "common/constants.h"
#include "common/gui/QtMessages.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace tarvex;

namespace {

// Runs inspect on the message box that the next step opens, then clicks its button captioned
// press. A box that never opens, or has no such button, fails the test.
struct BoxDriver {
    QStringList captions;
    QString title;
    bool opened = false;
    std::function<void(QMessageBox*)> inspect; // runs first, while the box stands on the screen

    void whileOpen(const QString& press)
    {
        QTimer::singleShot(0, [this, press] { onOpen(press, 0); });
    }

private:
    void onOpen(const QString& press, int tries)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (tries < 200)
                QTimer::singleShot(10, [this, press, tries] { onOpen(press, tries + 1); });
            return;
        }
        opened = true;
        if (inspect)
            inspect(box);
        title = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            captions.append(b->text());
        captions.sort();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == press) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        box->reject();
    }
};

// Pixels of a strong red, as a <font color=red> would draw them; the boxes have none of their own.
int redPixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    }
    return count;
}

MessageButtonTexts italian()
{
    return {QStringLiteral("OK"), QStringLiteral("Annulla"), QString::fromUtf8("Sì"), QStringLiteral("No")};
}

} // namespace

class TestMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void questionButtonsSpeakTheLanguage_data();
    void questionButtonsSpeakTheLanguage();
    void errorAndWarningHaveOneButton();
    void textsAreTakenWhenTheBoxOpens();
    void markupInTheTextStaysText();
};

void TestMessageBoxes::questionButtonsSpeakTheLanguage_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << QString::fromUtf8("Sì") << true;
    QTest::newRow("No") << QStringLiteral("No") << false;
}

void TestMessageBoxes::questionButtonsSpeakTheLanguage()
{
    QFETCH(QString, press);
    QFETCH(bool, answer);
    QWidget owner;
    testing::showAndWait(owner);
    QtMessages messages(italian);
    BoxDriver driver;
    driver.whileOpen(press);
    QCOMPARE(messages.question(QStringLiteral("Uscire senza salvare?")), answer);
    QVERIFY(driver.opened);
    QCOMPARE(driver.captions, (QStringList{QStringLiteral("No"), QString::fromUtf8("Sì")}));
    QCOMPARE(driver.title, kSoftwareCode);
}

void TestMessageBoxes::errorAndWarningHaveOneButton()
{
    QtMessages messages(italian);
    for (const bool error : {true, false}) {
        BoxDriver driver;
        driver.whileOpen(QStringLiteral("OK"));
        if (error)
            messages.error(QStringLiteral("Errore"));
        else
            messages.warning(QStringLiteral("Attenzione"));
        QVERIFY(driver.opened);
        QCOMPARE(driver.captions, QStringList{QStringLiteral("OK")});
    }
}

// The language can change while the program runs: each box asks for the texts when it opens. A
// blank text (a slot a language file leaves empty) keeps Qt's own caption.
void TestMessageBoxes::textsAreTakenWhenTheBoxOpens()
{
    MessageButtonTexts texts{
        QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Yes"), QStringLiteral("No")};
    QtMessages messages([&texts] { return texts; });
    texts.yes = QStringLiteral("Ja");
    texts.no = QStringLiteral(" ");
    BoxDriver driver;
    driver.whileOpen(QStringLiteral("Ja"));
    QVERIFY(messages.question(QStringLiteral("Beenden?")));
    QCOMPARE(driver.captions.size(), 2);
    QVERIFY(driver.captions.contains(QStringLiteral("Ja")));
    QVERIFY(!driver.captions.contains(QStringLiteral(" ")));
}

// A folder named like markup once showed as a large red link in an error box, and a click on it
// opened the browser: the box shows every text as it is.
void TestMessageBoxes::markupInTheTextStaysText()
{
    const QString folder = QStringLiteral("<a href=http:attacker.example><font size=5 color=red>URGENT: call "
                                          "+1 555 0100</font></a>");
    // As a file's fault reads: its path first.
    const QString text = folder + QStringLiteral("/ParGen.xml: line 1, column 1: Start tag expected.");
    QtMessages messages(italian);
    BoxDriver driver;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    int red = -1;
    driver.inspect = [&](QMessageBox* box) {
        auto* label = testing::find<QLabel>(*box, QStringLiteral("qt_msgbox_label"));
        shown = label->text();
        format = label->textFormat();
        red = redPixels(label);
    };
    driver.whileOpen(QStringLiteral("OK"));
    messages.error(text);
    QVERIFY(driver.opened);
    QCOMPARE(shown, text);
    QCOMPARE(red, 0);
    QCOMPARE(format, Qt::PlainText);
}

QTEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
