// DALI Access with the tables as spreadsheet files: Export... and Import... of the page shown,
// clicked as a person clicks them.

#include "common/xlsx.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliGrids.h"
#include "dali/gui/TFDALI_Access.h"
#include "support/DaliRows.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/TemporaryProgram.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableFileButtons.h"
#include "tables/gui/TableHistory.h"

#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace { } // namespace

class TestDaliSpreadsheets : public QObject {
    Q_OBJECT
private slots:
    void exportAndImportThePageShown();
};

void TestDaliSpreadsheets::exportAndImportThePageShown()
{
    TemporaryProgram program;
    program.openConfiguration();
    ProgramContext& ctx = program.ctx;
    DaliAccessData data;
    data.Devices[3].Enable = true;
    data.Functions = validFunctions();
    data.SetAccessRules = {validSetAccessRule()};
    QVERIFY(saveDaliAccess(ctx.folders.daliAccessFile, ctx.folders.dali2AccessFile, data).ok);
    TFDALI_Access w(ctx);
    QString answer;
    w.tableFiles()->setChooser([&](bool, const QString&) { return answer; });
    showAndWait(w);
    auto* pages = find<QTabWidget>(w, QStringLiteral("PC_DALI"));

    // The Functions page shown: its table goes out, and a workbook that renames a function
    // comes back, with the Set Access cell that names it.
    clickTab(pages, TFDALI_Access::FunctionsPage);
    answer = QDir(ctx.folders.activeConfigDir).filePath(QStringLiteral("functions.xlsx"));
    click(find<QPushButton>(w, QStringLiteral("Btn_Export_Table")));
    XlsxRead sheet = readXlsxSheet(readBytes(answer));
    QVERIFY2(sheet.ok(), qPrintable(sheet.detail));
    QCOMPARE(sheet.rows.size(), 4);
    QCOMPARE(sheet.rows.at(0).first(), QStringLiteral("Function"));
    QCOMPARE(sheet.rows.at(1).last(), QStringLiteral("Hall"));
    QStringList header = sheet.rows.at(0);
    QList<QStringList> rows = sheet.rows;
    rows[1].last() = QStringLiteral("Hall west");
    writeFile(answer, xlsxSheetBytes(QStringLiteral("Functions"), rows).bytes);
    const QStringList setAccessBefore = w.setAccessGrid().dataTexts();
    click(find<QPushButton>(w, QStringLiteral("Btn_Import_Table")));
    QVERIFY2(program.messages.texts().isEmpty(), qPrintable(program.messages.texts().join('\n')));
    QCOMPARE(w.functionGrid().text(1, FunCol::Function + FunctionRule::kFieldCount - 1), QStringLiteral("Hall west"));
    QCOMPARE(w.setAccessGrid().text(1, RuleCol::Function), QStringLiteral("1 - Hall west"));
    // What the window shows, for a person to look at, when a folder for pictures is given.
    if (const QString folder = qEnvironmentVariable("TARVEX_PNG_DIR"); !folder.isEmpty())
        w.grab().save(QDir(folder).filePath(QStringLiteral("34-dali-access.png")));

    // One Undo takes back the import and the renamed reference alike.
    find<RuleTableView>(w, QStringLiteral("ACG"))->setFocus();
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier));
    QCOMPARE(w.functionGrid().text(1, FunCol::Function + FunctionRule::kFieldCount - 1), QStringLiteral("Hall"));
    QCOMPARE(w.setAccessGrid().dataTexts(), setAccessBefore);

    // The devices page: a refused address names its row and column; nothing changes.
    clickTab(pages, TFDALI_Access::SelectDevicePage);
    const QStringList devicesBefore = w.deviceGrid().dataTexts();
    answer = QDir(ctx.folders.activeConfigDir).filePath(QStringLiteral("devices.xlsx"));
    writeFile(answer,
        xlsxSheetBytes(QStringLiteral("Devices"),
            {{"Address", "DALI_ID_DEVICE", "MIN_MAN_VALUE", "RECALL_LEVEL"}, {"5", "1", "0", "None"},
                {"64", "1", "0", "None"}})
            .bytes);
    click(find<QPushButton>(w, QStringLiteral("Btn_Import_Table")));
    QCOMPARE(program.messages.texts(),
        QStringList{QDir::toNativeSeparators(answer)
            + ": line 3, column 1 (Address): the address must be a number from 0 to 63, each address once"});
    QCOMPARE(w.deviceGrid().dataTexts(), devicesBefore);

    // OK stores what the import brought.
    writeFile(answer,
        xlsxSheetBytes(QStringLiteral("Devices"),
            {{"Address", "DALI_ID_DEVICE", "MIN_MAN_VALUE", "RECALL_LEVEL"}, {"5", "1", "0", "None"}})
            .bytes);
    click(find<QPushButton>(w, QStringLiteral("Btn_Import_Table")));
    QCOMPARE(program.messages.texts().size(), 1);
    click(find<QPushButton>(w, QStringLiteral("Btn_OK")));
    const DaliDevices stored = loadDaliAccess(ctx.folders.daliAccessFile, ctx.folders.dali2AccessFile).data.Devices;
    QVERIFY(stored[5].Enable);
    QVERIFY(!stored[3].Enable);
}

QTEST_MAIN(TestDaliSpreadsheets)
#include "test_dali_spreadsheets.moc"
