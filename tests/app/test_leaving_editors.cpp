// Leaving an editor without saving follows one rule in every editor: Cancel, Escape and the close
// box ask the same question when something differs from what the window opened with, No keeps
// the window and the edit, and with nothing changed none of them asks. Nothing is ever written.
#include "app/Configurations.h"
#include "app/gui/ProgramStart.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "dali/DaliGrids.h"
#include "dali/gui/TFDALI_Access.h"
#include "pargen/gui/TFParGen.h"
#include "support/PersonInput.h"
#include "support/ScriptedMessages.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"

#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Compared as a whole string for all three windows, so a different wording in one of them fails
// its rows.
const QString kQuestion = QStringLiteral("Do you want to exit without saving changes?");

} // namespace

class TestLeavingEditors : public QObject {
    Q_OBJECT
private slots:
    void oneRuleForCancelEscapeAndCloseBox_data();
    void oneRuleForCancelEscapeAndCloseBox();
};

// Three windows, three ways out and three kinds of edit make 27 rows, and the question is expected
// in the nine where typed text is still there.
void TestLeavingEditors::oneRuleForCancelEscapeAndCloseBox_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("edit"); // none, typed, taken back (typed, then erased again)
    QTest::addColumn<bool>("asks");

    for (const char* window : {"Set Communication", "DALI Access", "Set BACnet Access"}) {
        for (const char* how : {"Cancel", "Escape", "close box"}) {
            QTest::addRow("%s, %s, nothing changed", window, how) << window << how << "none" << false;
            QTest::addRow("%s, %s, after typing", window, how) << window << how << "typed" << true;
            // Here the window has been edited but matches its opening state again. A window that
            // merely remembered that a key was pressed would ask and fail this row.
            QTest::addRow("%s, %s, typed and taken back", window, how) << window << how << "taken back" << false;
        }
    }
}

void TestLeavingEditors::oneRuleForCancelEscapeAndCloseBox()
{
    QFETCH(QString, window);
    QFETCH(QString, how);
    QFETCH(QString, edit);
    QFETCH(bool, asks);

    QTemporaryDir dir;
    ScriptedMessages messages;
    ProgramStart program(dir.path(), &messages);
    ProgramContext& ctx = program.context();
    QCOMPARE(createConfiguration(ctx.folders, QStringLiteral("Plant")), 0);
    const QDir config(ctx.folders.activeConfigDir);
    // File names noted before any window is touched; the last comparison looks for files added or
    // removed on the way out.
    const QStringList before = config.entryList(QDir::Files);

    // The window, an edit made with the keyboard, and a look at whether the edit is still there.
    ProgramDialog* dialog = nullptr;
    // Each branch below fills these three, so the steps after the branches need not know which
    // window they drive.
    std::function<void()> typeEdit;
    std::function<void()> takeBack;
    std::function<QString()> edited;
    if (window == QLatin1String("Set Communication")) {
        TFParGen& w = program.setCommunication();
        dialog = &w;
        auto* port = find<QLineEdit>(w, QStringLiteral("E_DALI_Console_Port"));
        // QVERIFY returns from the function it stands in. Within these lambdas a failure is
        // recorded, but the test body carries on after the call.
        typeEdit = [port] {
            click(port);
            // The click may put the cursor anywhere in the text. End moves it behind the last
            // character, so the 7 is appended and one Backspace removes exactly that.
            QTest::keyClick(port, Qt::Key_End);
            QVERIFY(person::type(QStringLiteral("7")));
        };
        takeBack = [] { QVERIFY(person::press(Qt::Key_Backspace)); };
        edited = [port] { return port->text(); };
    } else if (window == QLatin1String("DALI Access")) {
        TFDALI_Access& w = program.daliAccess();
        dialog = &w;
        auto* pages = find<QTabWidget>(w, QStringLiteral("PC_DALI"));
        auto* table = find<RuleTableView>(w, QStringLiteral("ACG"));
        typeEdit = [pages, table] {
            clickTab(pages, TFDALI_Access::FunctionsPage);
            // The cell can be clicked once its page has come to the front, so the table's
            // visibility is awaited first.
            QTRY_VERIFY(table->isVisible());
            clickCell(table, table->indexOf(2, FunCol::Mnemonic));
            QVERIFY(person::type(QStringLiteral("Hall")));
            // The edit is read back from the grid and not from the cell's editor, so the entry is
            // finished with Return first.
            QVERIFY(person::press(Qt::Key_Return));
        };
        takeBack = [table] {
            clickCell(table, table->indexOf(2, FunCol::Mnemonic));
            QVERIFY(person::press(Qt::Key_Delete));
        };
        // w is itself a reference, so capturing it this way refers to the window and stays valid
        // after this block ends.
        edited = [&w] { return w.functionGrid().text(2, FunCol::Mnemonic); };
    } else {
        TFBACnetAccess& w = program.setBACnetAccess();
        dialog = &w;
        RuleTableView* table = w.readTable();
        typeEdit = [table] {
            clickCell(table, table->indexOf(1, ReadCol::Instance));
            QVERIFY(person::type(QStringLiteral("12")));
            QVERIFY(person::press(Qt::Key_Return));
        };
        takeBack = [table] {
            clickCell(table, table->indexOf(1, ReadCol::Instance));
            QVERIFY(person::press(Qt::Key_Delete));
        };
        edited = [&w] { return w.readGrid().text(1, ReadCol::Instance); };
    }

    showActive(*dialog);
    // Forgets whatever was shown while opening, so the counts below belong to leaving alone.
    messages.clear();
    QString typed;
    if (edit != QLatin1String("none")) {
        typeEdit();
        QTRY_VERIFY(!edited().isEmpty());
        typed = edited();
        if (edit == QLatin1String("taken back")) {
            takeBack();
            // Compared with the typed text and not with an empty one, because the port field goes
            // back to the text it had before the 7.
            QTRY_VERIFY(edited() != typed);
        }
    }

    auto leave = [&] {
        if (how == QLatin1String("Cancel"))
            click(find(*dialog, QStringLiteral("Btn_Cancel")));
        else if (how == QLatin1String("Escape"))
            QVERIFY(person::press(Qt::Key_Escape));
        else
            dialog->close();
    };
    if (asks) {
        // A row that asks leaves twice: first with No, which must keep both window and edit, then
        // with Yes further down.
        messages.answers = {false};
        leave();
        QCOMPARE(messages.texts(), QStringList{kQuestion});
        QCOMPARE(messages.shown.first().kind, ScriptedMessages::Kind::Question);
        QVERIFY(dialog->isVisible());
        QCOMPARE(edited(), typed);
        messages.clear();
        messages.answers = {true};
    }
    // Shared by both kinds of row: the second attempt, answered Yes, or the sole attempt, where no
    // message may appear.
    leave();
    QCOMPARE(messages.texts(), asks ? QStringList{kQuestion} : QStringList());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(config.entryList(QDir::Files), before);
}

QTEST_MAIN(TestLeavingEditors)
#include "test_leaving_editors.moc"
