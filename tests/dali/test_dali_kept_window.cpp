// DALI Access and the attributes of a rule that no column shows: a function copied to another
// row carries its own, and the hidden columns that hold them never show.
#include "dali/DaliAccessFiles.h"
#include "dali/DaliColumns.h"
#include "dali/gui/TFDALI_Access.h"
#include "support/DaliRows.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/TemporaryProgram.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// A click on a cell, as a person makes one, that makes its row the current one.
void clickCell(RuleTableView* table, int row, int column)
{
    testing::clickCell(table, table->indexOf(row, column));
    QCOMPARE(table->currentRow(), row);
}

// Turns to the page, which must then be the current one.
void turnTo(QTabWidget* pages, int index)
{
    clickTab(pages, index);
    QCOMPARE(pages->currentIndex(), index);
}

void savePicture(QWidget& window, const QString& name)
{
    if (const QString folder = qEnvironmentVariable("TARVEX_PNG_DIR"); !folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name));
}

} // namespace

class TestDaliKeptWindow : public QObject {
    Q_OBJECT
private slots:
    void copiedFunctionCarriesItsAttributes();
};

void TestDaliKeptWindow::copiedFunctionCarriesItsAttributes()
{
    TemporaryProgram program;
    program.openConfiguration();
    const QString rules = program.ctx.folders.dali2AccessFile;
    QVERIFY(saveDali2Rules(rules, validFunctions(), {validSetAccessRule()}).ok);
    QByteArray bytes = readBytes(rules);
    bytes.replace("Mnemonic=\"Stairs\"/>", "Mnemonic=\"Stairs\" Note=\"n &amp; m\"/>");
    bytes.insert(bytes.lastIndexOf("\"/>") + 1, " Event=\"Short Press\"");
    QVERIFY(writeFile(rules, bytes));

    TFDALI_Access w(program.ctx);
    showActive(w);
    auto* pages = find<QTabWidget>(w, QStringLiteral("PC_DALI"));
    auto* setAccess = find<RuleTableView>(w, QStringLiteral("ASG"));
    auto* functions = find<RuleTableView>(w, QStringLiteral("ACG"));
    // No column the grids hide takes room on the screen; the last shown one reaches the edge.
    for (RuleTableView* view : {setAccess, functions}) {
        for (int c = 0; c < view->grid().columnCount(); ++c) {
            if (view->grid().isColumnHidden(c))
                QCOMPARE(view->horizontalHeader()->sectionSize(c), 0);
        }
    }
    turnTo(pages, 1);
    setAccess->scrollTo(setAccess->indexOf(1, RuleCol::Mnemonic));
    savePicture(w, QStringLiteral("27g-dali-set-access-right-end.png"));

    // Function 3 copied to the free row 4 with the row buttons.
    turnTo(pages, 2);
    clickCell(functions, 3, FunCol::Mnemonic);
    click(find<QPushButton>(w, QStringLiteral("Btn_CopyRow")));
    clickCell(functions, 4, FunCol::Mnemonic);
    click(find<QPushButton>(w, QStringLiteral("Btn_PasteRow")));
    QCOMPARE(functions->grid().text(4, FunCol::Mnemonic), QStringLiteral("Stairs"));
    savePicture(w, QStringLiteral("27g-dali-functions-right-end.png"));

    person::waitPastDoubleClick();
    click(find<QPushButton>(w, QStringLiteral("Btn_OK")));
    QVERIFY2(!w.isVisible(), qPrintable(program.messages.texts().join('\n')));
    const QByteArray saved = readBytes(rules);
    QCOMPARE(attributesAfterMnemonic(saved, QStringLiteral("DALI2_Functions_Rules")),
        QStringList({"Hall|", "|", "Stairs|Note=n & m;", "Stairs|Note=n & m;"}));
    QCOMPARE(
        attributesAfterMnemonic(saved, QStringLiteral("DALI2_SetAccess_Rules")), QStringList({"|Event=Short Press;"}));
}

QTEST_MAIN(TestDaliKeptWindow)
#include "test_dali_kept_window.moc"
