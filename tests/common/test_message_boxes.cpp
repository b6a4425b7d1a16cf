// The Qt message boxes: their buttons speak the language of the moment, and a click on one gives
// its answer.

#include "common/constants.h"
#include "common/gui/QtMessages.h"

#include <QAbstractButton>
#include <QApplication>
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
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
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

QTEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
