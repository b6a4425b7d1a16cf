// The frame every dialog shares: the opening sequence, the errors shown after it, the header
// band and the buttons.

#include "common/constants.h"
#include "common/gui/DialogButton.h"
#include "common/gui/ProgramDialog.h"
#include "support/ScriptedMessages.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace tarvex;
using tarvex::testing::ScriptedMessages;

namespace {

// A dialog that records its openings and can report errors from FormShow.
class ProbeDialog : public ProgramDialog {
public:
    explicit ProbeDialog(Messages& messages)
        : ProgramDialog(QStringLiteral("Probe"), nullptr)
        , messages_(messages)
    {
        resize(200, 100);
        createHeader()->setDescription(QStringLiteral("Probe window"));
        // A virtual call in a constructor reaches this class's own override, so the count stands
        // at 1 before the first show, which everyOpeningFillsThenPlaces relies on.
        Set_Lang();
    }
    void Set_Lang() override { ++languageRuns; }

    int languageRuns = 0;
    int openings = 0;
    // Holds the value filled_ had at the latest placement, so true means that FormShow had run
    // before placeOnScreen.
    bool placedAfterFill = false;
    QStringList errorsToReport;

protected:
    void FormShow() override
    {
        ++openings;
        // Never set back, so only the first opening proves the order; on a second show the flag is
        // already true.
        filled_ = true;
        showErrorsAfterShow(messages_, errorsToReport);
    }
    void placeOnScreen() override
    {
        // Taken before the base class moves the window, so it tells what was filled when placing
        // began.
        placedAfterFill = filled_;
        ProgramDialog::placeOnScreen();
    }

private:
    // Only a reference: the Messages object must outlive the dialog, so the tests declare it
    // first.
    Messages& messages_;
    bool filled_ = false;
};

} // namespace

class TestWindowFrame : public QObject {
    Q_OBJECT
private slots:
    void everyOpeningFillsThenPlaces();
    void errorsComeOnceTheWindowStands();
    void errorsOfAWindowClosedMeanwhileAreDropped();
    void headerBandLabels();
    void enterKey_data();
    void enterKey();
};

void TestWindowFrame::everyOpeningFillsThenPlaces()
{
    ScriptedMessages messages;
    ProbeDialog dialog(messages);
    QCOMPARE(dialog.objectName(), QStringLiteral("Probe"));
    QCOMPARE(dialog.languageRuns, 1);
    QCOMPARE(dialog.openings, 0);
    dialog.show();
    QCOMPARE(dialog.openings, 1);
    QVERIFY(dialog.placedAfterFill);
    dialog.hide();
    dialog.show();
    QCOMPARE(dialog.openings, 2);
}

void TestWindowFrame::errorsComeOnceTheWindowStands()
{
    ScriptedMessages messages;
    ProbeDialog dialog(messages);
    // Three strings go in and two are expected out: the empty one in the middle must be skipped
    // and not open a blank box.
    dialog.errorsToReport = {QStringLiteral("first"), QString(), QStringLiteral("second")};
    dialog.show();
    QVERIFY(messages.shown.isEmpty()); // not while the window is still being shown
    // Runs the event loop until the texts match or the wait times out. The errors need that loop,
    // as show() has already returned without them.
    QTRY_COMPARE(messages.texts(), (QStringList{"first", "second"}));
    QCOMPARE(messages.shown.first().kind, ScriptedMessages::Kind::Error);

    // Nothing to report: nothing shown.
    messages.clear();
    dialog.errorsToReport.clear();
    dialog.hide();
    dialog.show();
    // That nothing comes can only be seen after the event loop has had time to deliver it; a check
    // straight after show() would pass in any case.
    QTest::qWait(20);
    QVERIFY(messages.shown.isEmpty());
}

void TestWindowFrame::errorsOfAWindowClosedMeanwhileAreDropped()
{
    ScriptedMessages messages;
    {
        ProbeDialog dialog(messages);
        dialog.errorsToReport = {QStringLiteral("late")};
        dialog.show();
        // Hidden before the event loop runs, so the error is still pending when the window goes.
        // The wait that follows would bring it up if it were not dropped.
        dialog.hide();
        QTest::qWait(20);
        QVERIFY(messages.shown.isEmpty());
    }
    {
        // On the heap so that it can be deleted while its error is pending. What was queued must
        // then neither show the text nor touch the dead dialog.
        auto* dialog = new ProbeDialog(messages);
        dialog->errorsToReport = {QStringLiteral("gone")};
        dialog->show();
        delete dialog;
        QTest::qWait(20);
        QVERIFY(messages.shown.isEmpty());
    }
}

void TestWindowFrame::headerBandLabels()
{
    ScriptedMessages messages;
    ProbeDialog dialog(messages);
    const auto* code = testing::find<QLabel>(dialog, QStringLiteral("L_SW_Code"));
    const auto* description = testing::find<QLabel>(dialog, QStringLiteral("L_SW_Desc"));
    QCOMPARE(code->text(), kSoftwareCode);
    QCOMPARE(description->text(), QStringLiteral("Probe window"));
    QVERIFY(code->font().bold() && description->font().bold());
}

void TestWindowFrame::enterKey_data()
{
    QTest::addColumn<EnterKey>("enter");
    QTest::addColumn<bool>("pressedWhenElsewhere");
    QTest::addColumn<bool>("pressedWhenFocused");
    QTest::newRow("ignores") << EnterKey::Ignores << false << false;
    QTest::newRow("presses") << EnterKey::Presses << true << true;
    // The row that tells the two columns apart: Enter in the line edit must leave this button
    // alone, Enter on the button itself must press it.
    QTest::newRow("presses when focused") << EnterKey::PressesWhenFocused << false << true;
}

// Enter in a line edit, then on the button itself, in a dialog whose default button is another
// one unless it is this one.
void TestWindowFrame::enterKey()
{
    QFETCH(EnterKey, enter);
    QFETCH(bool, pressedWhenElsewhere);
    QFETCH(bool, pressedWhenFocused);
    ScriptedMessages messages;
    ProbeDialog dialog(messages);
    auto* field = new QLineEdit(&dialog);
    field->setGeometry(10, 70, 80, 22);
    QPushButton* button = makeButton(&dialog, QStringLiteral("Btn_Probe"), enter);
    button->setGeometry(100, 70, 40, 22);
    // Takes the opposite role, so exactly one of the two is made with EnterKey::Presses. In the
    // "ignores" row an Enter in the field has this one to go to, and the count for Btn_Probe must
    // stay 0.
    QPushButton* other = makeButton(
        &dialog, QStringLiteral("Btn_Other"), enter == EnterKey::Presses ? EnterKey::Ignores : EnterKey::Presses);
    other->setGeometry(150, 70, 40, 22);
    QCOMPARE(button->objectName(), QStringLiteral("Btn_Probe"));
    int presses = 0;
    connect(button, &QPushButton::clicked, &dialog, [&presses] { ++presses; });
    testing::showAndWait(dialog);

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(presses, pressedWhenElsewhere ? 1 : 0);

    // Starts again from zero, so a press counted from the line edit cannot pass for one on the
    // button.
    presses = 0;
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(presses, pressedWhenFocused ? 1 : 0);
}

// Makes a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestWindowFrame)
#include "test_window_frame.moc"
