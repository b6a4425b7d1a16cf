/*
 * Checks the row routines of the tables on in-memory grids: copy and paste, delete and insert, the
 * rule-row variants that carry cell locks, the cell Enter leads to, and the change signal. Most
 * tests are table-driven: Qt Test runs the _data slot first and then the test once for each of its
 * rows. A test fills a Grid, calls the routine and compares whole rows as joined text, so a stray
 * write to a neighbouring cell shows up. Questions and errors go to a ScriptedMessages, which
 * answers from a list and records what was shown.
 */
#include "lang/LanguageTable.h"
#include "program/ProgramSettings.h"
#include "support/ScriptedMessages.h"
#include "tables/RowRoutines.h"
#include "tables/TableBehaviour.h"

#include <QtTest>

using namespace tarvex;
using tarvex::testing::ScriptedMessages;

namespace {

// These texts are compared character by character with what the routines show, so their odd
// wording and punctuation are part of the expectation.
const QString kInUse = QStringLiteral("Row Already used. Do you want to overwrite the values?");
const QString kMismatch = QStringLiteral("Error in the Copy values!!! Copy a valid row before Paste it");
const QString kNotCopied = QStringLiteral("Error!!! Copy a valid row before Paste it");

// Data columns of a row joined by "|" (column 0 left out).
QString rowText(const Grid& g, int row)
{
    // Hidden columns are included, so a test can see whether a routine touched them. An empty row
    // of a four-column grid reads "||".
    QStringList cells;
    for (int c = 1; c < g.columnCount(); ++c)
        cells.append(g.text(row, c));
    return cells.join(QLatin1Char('|'));
}

void setRow(Grid& g, int row, const QString& joined)
{
    // Empty parts are kept and written as empty text: "N||||Y|" gives six cells, with N in column
    // 1 and Y in column 5. Columns beyond the given parts keep their text, and surplus parts are
    // ignored.
    const QStringList cells = joined.split(QLatin1Char('|'));
    for (int c = 1; c < g.columnCount() && c - 1 < cells.size(); ++c)
        g.setText(row, c, cells.at(c - 1));
}

// The locked data columns of a row, as digits ("" when none), e.g. "1 4".
QString lockText(const Grid& g, int row)
{
    // Column 0 is not looked at, so a lock on the row number would go unnoticed here.
    QStringList cols;
    for (int c = 1; c < g.columnCount(); ++c)
        if (g.isLocked(row, c))
            cols.append(QString::number(c));
    return cols.join(QLatin1Char(' '));
}

// 6 rows, columns: 1 check box, 2 text, 3 hidden text; row r holds "<letter><column>".
std::unique_ptr<Grid> lettersGrid()
{
    // Row 0 is the header, which leaves data rows 1 to 5. Row 3 holds "c1", "c2" and "c3"; even
    // the check-box column gets a letter, so a moved row can be told from a newly made one in
    // every column.
    auto g = std::make_unique<Grid>(6, 4);
    g->setColumnKind(1, ColumnKind::CheckBox);
    g->setColumnHidden(3, true);
    g->numberRows();
    for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 4; ++c)
            g->setText(r, c, QString(QChar('a' + r - 1)) + QString::number(c));
    return g;
}

} // namespace

class TestRows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the tests, which rely on the language table it fills.
    void initTestCase();
    void paste_data();
    void paste();
    void pasteShape_data();
    void pasteShape();
    void deleteInsert_data();
    void deleteInsert();
    void ruleRowsMoveLocks_data();
    void ruleRowsMoveLocks();
    void rulePaste_data();
    void rulePaste();
    void rulePasteAfterPlainCopy();
    void enterNextCell_data();
    void enterNextCell();
    void batchSignalsOnce();

private:
    // Shared by all tests and only read after initTestCase(), so their order does not matter.
    LanguageTable lang_;
};

void TestRows::initTestCase()
{
    lang_.resetToDefaults();
    // Ties the literal above to the default table: a changed default text fails here first, not as
    // a puzzling mismatch in a paste test.
    QCOMPARE(lang_.text(kTextNothingCopied), kNotCopied);
}

// Columns: 1 check box, 2 text, 3 pick list, 4 hidden text, 5 check box, 6 text.
// Row 3 is copied and pasted into row 7.
void TestRows::paste_data()
{
    // target is row 7 before the paste and after is the same row afterwards, both with the hidden
    // column 4. answers are the replies to question boxes, and messages the texts expected to be
    // shown, in order.
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("after");

    // The fourth part is empty because the copy leaves out hidden column 4, so "secret" from row 3
    // must not turn up here.
    const QString pasted = QStringLiteral("Y|10.0.0.1|Analog Input||N|Mn3");
    const auto ok = int(PasteResult::Pasted);
    QTest::newRow("empty row: copy, no question") << "|||||" << true << QList<bool>() << ok << QStringList() << pasted;
    // A ticked check box does not make a row count as used; only text in the other shown columns
    // does.
    QTest::newRow("only check boxes set: free") << "N||||Y|" << true << QList<bool>() << ok << QStringList() << pasted;
    QTest::newRow("blank-only text: free") << "| \t ||||" << true << QList<bool>() << ok << QStringList() << pasted;
    // "old" stands in hidden column 4: it raises no question, and it survives the paste.
    QTest::newRow("hidden column neither checked nor written")
        << "|||old||" << true << QList<bool>() << ok << QStringList() << "Y|10.0.0.1|Analog Input|old|N|Mn3";
    QTest::newRow("in use, Yes overwrites")
        << "N|x||||" << true << QList<bool>{true} << ok << QStringList{kInUse} << pasted;
    // Declined must leave the whole row as it was, not just the cell that raised the question.
    QTest::newRow("pick list cell in use, No keeps")
        << "||Binary Value|||" << true << QList<bool>{false} << int(PasteResult::Declined) << QStringList{kInUse}
        << "||Binary Value|||";
    // The copied flag decides here, although the clipboard does hold row 3: the paste reports the
    // error and writes nothing.
    QTest::newRow("not copied") << "|||||" << false << QList<bool>() << int(PasteResult::NotCopied)
                                << QStringList{kNotCopied} << "|||||";
}

void TestRows::paste()
{
    QFETCH(QString, target);
    QFETCH(bool, copied);
    QFETCH(QList<bool>, answers);
    QFETCH(int, result);
    QFETCH(QStringList, messages);
    QFETCH(QString, after);

    Grid g(9, 7);
    g.setColumnKind(1, ColumnKind::CheckBox);
    g.setColumnKind(3, ColumnKind::PickList);
    g.setColumnKind(5, ColumnKind::CheckBox);
    g.setColumnHidden(4, true);
    // "secret" sits in the hidden column, where both a copy that takes it and a paste that writes
    // it would show.
    setRow(g, 3, QStringLiteral("Y|10.0.0.1|Analog Input|secret|N|Mn3"));
    setRow(g, 7, target);

    RowClipboard clip;
    clip.checkBoxMarks = {true, false}; // left alone by the plain copy
    copyGridRow(g, 3, clip);
    // Five cells for six data columns: the hidden one takes no place in the clipboard, so later
    // cells move up.
    QCOMPARE(clip.cells, (QStringList{"Y", "10.0.0.1", "Analog Input", "N", "Mn3"}));
    QCOMPARE(clip.checkBoxMarks, (QList<bool>{true, false}));

    ScriptedMessages box;
    box.answers = answers;
    // Compared as int because the data column stores the result as int.
    QCOMPARE(int(pasteGridRow(g, 7, copied, clip, box, lang_)), result);
    QCOMPARE(box.texts(), messages);
    // Only the overwrite text may come as a question; the other messages have to be errors, which
    // ask for no answer.
    for (const auto& shown : box.shown)
        QCOMPARE(shown.kind, shown.text == kInUse ? ScriptedMessages::Kind::Question : ScriptedMessages::Kind::Error);
    QCOMPARE(rowText(g, 7), after);
    // The source row must come through unchanged, hidden cell included.
    QCOMPARE(rowText(g, 3), QStringLiteral("Y|10.0.0.1|Analog Input|secret|N|Mn3"));
}

// The copy comes from one table, the paste goes into another; only shown columns count.
void TestRows::pasteShape_data()
{
    // The column counts include the row-number column 0, so 10 columns with none hidden give 9
    // copied cells.
    QTest::addColumn<int>("sourceColumns");
    QTest::addColumn<int>("sourceHidden");
    QTest::addColumn<int>("targetColumns");
    QTest::addColumn<int>("targetHidden");
    QTest::addColumn<bool>("pasted");

    QTest::newRow("10 shown into 12 shown") << 10 << 0 << 12 << 0 << false;
    QTest::newRow("12 shown into 10 shown") << 12 << 0 << 10 << 0 << false;
    // 15 columns less 3 hidden leave 12, as many as the target shows, so the paste goes through
    // despite the different totals.
    QTest::newRow("same shown count, other total") << 15 << 3 << 12 << 0 << true;
    // 18 less 3 is 15 shown, against 14 in the target: one column hidden in between is enough to
    // refuse the paste.
    QTest::newRow("same table, one more column hidden") << 18 << 3 << 18 << 4 << false;
}

void TestRows::pasteShape()
{
    QFETCH(int, sourceColumns);
    QFETCH(int, sourceHidden);
    QFETCH(int, targetColumns);
    QFETCH(int, targetHidden);
    QFETCH(bool, pasted);

    Grid source(4, sourceColumns);
    Grid target(4, targetColumns);
    // Hides columns from the last but one leftwards: of 15 columns with 3 hidden, these are 13, 12
    // and 11. Column 1 and the last column stay shown, and the check at the end reads column 1.
    for (int i = 0; i < sourceHidden; ++i)
        source.setColumnHidden(sourceColumns - 2 - i, true);
    for (int i = 0; i < targetHidden; ++i)
        target.setColumnHidden(targetColumns - 2 - i, true);
    for (int c = 1; c < sourceColumns; ++c)
        source.setText(2, c, QStringLiteral("v%1").arg(c));

    RowClipboard clip;
    copyGridRow(source, 2, clip);
    ScriptedMessages box;
    const PasteResult result = pasteGridRow(target, 1, true, clip, box, lang_);
    QCOMPARE(result, pasted ? PasteResult::Pasted : PasteResult::WrongShape);
    QCOMPARE(box.texts(), pasted ? QStringList() : QStringList{kMismatch});
    // A refused paste must not have written even its first cell.
    QCOMPARE(target.text(1, 1).isEmpty(), !pasted);
}

void TestRows::deleteInsert_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("rows"); // rows 1..5 afterwards

    const QStringList unchanged{"a1|a2|a3", "b1|b2|b3", "c1|c2|c3", "d1|d2|d3", "e1|e2|e3"};
    // Rows below move up by one and the last row becomes empty; the table keeps its size.
    QTest::newRow("delete row 1") << "delete" << 1 << QStringList{"b1|b2|b3", "c1|c2|c3", "d1|d2|d3", "e1|e2|e3", "||"};
    QTest::newRow("delete middle") << "delete" << 3
                                   << QStringList{"a1|a2|a3", "b1|b2|b3", "d1|d2|d3", "e1|e2|e3", "||"};
    QTest::newRow("delete last only empties it")
        << "delete" << 5 << QStringList{"a1|a2|a3", "b1|b2|b3", "c1|c2|c3", "d1|d2|d3", "||"};
    // The mark ticks column 1 of the new row. Row 5 with its "e" cells falls off the end, since
    // the table does not grow.
    QTest::newRow("insert row 1 with mark")
        << "insert+mark" << 1 << QStringList{"Y||", "a1|a2|a3", "b1|b2|b3", "c1|c2|c3", "d1|d2|d3"};
    QTest::newRow("insert row 1 without mark")
        << "insert" << 1 << QStringList{"||", "a1|a2|a3", "b1|b2|b3", "c1|c2|c3", "d1|d2|d3"};
    QTest::newRow("insert last row") << "insert" << 5
                                     << QStringList{"a1|a2|a3", "b1|b2|b3", "c1|c2|c3", "d1|d2|d3", "||"};
    QTest::newRow("delete header row: nothing") << "delete" << 0 << unchanged;
    QTest::newRow("insert without current row: nothing") << "insert+mark" << -1 << unchanged;
    // Row 6 equals the row count, one past the last valid row 5.
    QTest::newRow("delete past the end: nothing") << "delete" << 6 << unchanged;
}

void TestRows::deleteInsert()
{
    QFETCH(QString, op);
    QFETCH(int, row);
    QFETCH(QStringList, rows);

    auto g = lettersGrid();
    g->setHeaders({"N", "Enable", "Name", "Hidden"});
    // Any op other than "delete" inserts, and only "insert+mark" asks for the mark.
    if (op == QLatin1String("delete"))
        deleteGridRow(row, *g);
    else
        insertGridRow(row, *g, op == QLatin1String("insert+mark"));

    QStringList after;
    for (int r = 1; r < 6; ++r)
        after.append(rowText(*g, r));
    QCOMPARE(after, rows);
    // The numbers in column 0 belong to the position and must not travel with the moved rows.
    for (int r = 1; r < 6; ++r)
        QCOMPARE(g->text(r, 0), QString::number(r));
    // Row 0 holds the headings, which must survive every case, including the one that names row 0
    // itself.
    QCOMPARE(rowText(*g, 0), QStringLiteral("Enable|Name|Hidden"));
}

// A Set Access shaped table: 256 rules, 12 data columns, check boxes in columns 1 and 7.
// Every rule row holds "r<row>" in column 2; row 12 has a lock in column 4.
void TestRows::ruleRowsMoveLocks_data()
{
    // The ops run in order on one grid, then each probe row is compared with the text and the
    // locks at the same position. A fresh row reads "Y  N", with two spaces because column 2 is
    // empty.
    QTest::addColumn<QStringList>("ops"); // "d<row>" delete, "i<row>" insert
    QTest::addColumn<QList<int>>("probeRows");
    QTest::addColumn<QStringList>("texts"); // column 1, 2, 7 of each probe row
    QTest::addColumn<QStringList>("locks");

    QTest::newRow("delete 256 only empties, ticks, locks")
        << QStringList{"d256"} << QList<int>{255, 256} << QStringList{"N r255 Y", "Y  N"}
        << QStringList{"", "1 2 3 4 5 6 7 8 9 10 11 12"};
    // The first delete moves r12 and its lock to row 11, the second to row 10. The blank locked
    // row made at 256 moves up to 255 while a second one appears at 256, and r256 ends in row 254.
    QTest::newRow("delete 10 twice locks 255 and 256")
        << QStringList{"d10", "d10"} << QList<int>{10, 254, 255, 256}
        << QStringList{"N r12 Y", "N r256 Y", "Y  N", "Y  N"}
        << QStringList{"4", "", "1 2 3 4 5 6 7 8 9 10 11 12", "1 2 3 4 5 6 7 8 9 10 11 12"};
    // The delete leaves row 256 fully locked, so the empty lock text shows that the insert clears
    // the locks of the row it makes.
    QTest::newRow("insert at 256 empties, ticks, unlocks")
        << QStringList{"d256", "i256"} << QList<int>{256} << QStringList{"Y  N"} << QStringList{""};
    QTest::newRow("insert moves rows and locks down")
        << QStringList{"i5"} << QList<int>{5, 6, 13, 256} << QStringList{"Y  N", "N r5 Y", "N r12 Y", "N r255 Y"}
        << QStringList{"", "", "4", ""};
    // After d1, r256 stands in row 255 and row 256 is blank and locked. The insert at 200 pushes
    // r256 back to 256 and the locked row out, so no lock remains there.
    QTest::newRow("insert drops the locked last row")
        << QStringList{"d1", "i200"} << QList<int>{200, 255, 256} << QStringList{"Y  N", "N r255 Y", "N r256 Y"}
        << QStringList{"", "", ""};
}

void TestRows::ruleRowsMoveLocks()
{
    QFETCH(QStringList, ops);
    QFETCH(QList<int>, probeRows);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, locks);

    Grid g(257, 13);
    g.setColumnKind(1, ColumnKind::CheckBox);
    g.setColumnKind(7, ColumnKind::CheckBox);
    g.numberRows();
    // The boxes are set the opposite way to a fresh row, which has column 1 ticked and column 7
    // clear, so moved and new rows differ in both.
    for (int r = 1; r <= 256; ++r) {
        g.setChecked(r, 1, false);
        g.setText(r, 2, QStringLiteral("r%1").arg(r));
        g.setChecked(r, 7, true);
    }
    // A single lock on a known cell shows whether locks travel with their row.
    g.setLocked(12, 4, true);

    for (const QString& op : ops) {
        // The number follows the one-letter op: "d256" gives row 256.
        const int row = op.mid(1).toInt();
        if (op.startsWith(QLatin1Char('d')))
            deleteRuleRow(g, row, true);
        else
            insertRuleRow(g, row, true);
    }
    for (qsizetype i = 0; i < probeRows.size(); ++i) {
        const int r = probeRows.at(i);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(g.text(r, 1), g.text(r, 2), g.text(r, 7)), texts.at(i));
        QCOMPARE(lockText(g, r), locks.at(i));
        QCOMPARE(g.text(r, 0), QString::number(r));
    }
}

// copyRuleRow of row 2 ("Y", "Sensor", ..., "N" in check-box column 3), pasted into row 5.
void TestRows::rulePaste_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("after");

    const QString pasted = QStringLiteral("Y|Sensor|N|Mn");
    // The ticked box in column 1 does not count as use, so no answer is prepared and the paste
    // goes through.
    QTest::newRow("ticked box only: no question")
        << "Y|||" << true << QList<bool>() << int(PasteResult::Pasted) << pasted;
    QTest::newRow("empty target") << "|||" << true << QList<bool>() << int(PasteResult::Pasted) << pasted;
    // With No, the row keeps its text and also its ticked column 3.
    QTest::newRow("text in use, No") << "N|Device|Y|" << true << QList<bool>{false} << int(PasteResult::Declined)
                                     << "N|Device|Y|";
    QTest::newRow("text in use, Yes") << "N|Device|Y|" << true << QList<bool>{true} << int(PasteResult::Pasted)
                                      << pasted;
    QTest::newRow("not copied") << "|||" << false << QList<bool>() << int(PasteResult::NotCopied) << "|||";
}

void TestRows::rulePaste()
{
    QFETCH(QString, target);
    QFETCH(bool, copied);
    QFETCH(QList<bool>, answers);
    QFETCH(int, result);
    QFETCH(QString, after);

    Grid g(7, 5);
    g.setColumnKind(1, ColumnKind::CheckBox);
    g.setColumnKind(2, ColumnKind::PickList);
    g.setColumnKind(3, ColumnKind::CheckBox);
    // The check-box cells are untidy on purpose: " y " has to be copied as "Y" and the empty one
    // as "N".
    setRow(g, 2, QStringLiteral(" y |Sensor||Mn"));
    setRow(g, 5, target);
    // The lock lies on a cell the paste writes: with Yes, "Device" in column 2 becomes "Sensor"
    // although it is locked.
    g.setLocked(5, 2, true);

    RowClipboard clip;
    copyRuleRow(g, 2, clip);
    QCOMPARE(clip.cells, (QStringList{"Y", "Sensor", "N", "Mn"}));
    // One mark for each copied cell, true where the cell came from a check box: here columns 1 and
    // 3.
    QCOMPARE(clip.checkBoxMarks, (QList<bool>{true, false, true, false}));

    ScriptedMessages box;
    box.answers = answers;
    QCOMPARE(int(pasteRuleRow(g, 5, copied, clip, box, lang_)), result);
    QCOMPARE(rowText(g, 5), after);
    // Pasted or refused, the target keeps its own lock; a paste carries values only.
    QCOMPARE(lockText(g, 5), QStringLiteral("2"));
}

void TestRows::rulePasteAfterPlainCopy()
{
    Grid setAccess(257, 13);
    setAccess.setColumnKind(1, ColumnKind::CheckBox);
    Grid functions(251, 8);
    setAccess.setText(1, 2, QStringLiteral("Device"));
    functions.setText(1, 1, QStringLiteral("Set Out"));

    RowClipboard clip;
    // The order matters: the rule copy fills cells and marks, then the plain copy replaces the
    // cells and leaves the marks of the earlier row behind.
    copyRuleRow(setAccess, 1, clip);
    copyGridRow(functions, 1, clip);
    // 8 columns less the row number give 7 cells, while a row of setAccess takes 12.
    QCOMPARE(clip.cells.size(), 7);

    ScriptedMessages box;
    // The marks left from the rule copy must not make the 7 cells pass for a rule row.
    QCOMPARE(pasteRuleRow(setAccess, 3, true, clip, box, lang_), PasteResult::WrongShape);
    QCOMPARE(box.texts(), QStringList{kMismatch});
    // 12 empty data cells joined give 11 bars, so nothing was written.
    QCOMPARE(rowText(setAccess, 3), QStringLiteral("|||||||||||"));
}

// 4 rows (3 data rows), columns 1, 2, 4 shown, column 3 hidden.
void TestRows::enterNextCell_data()
{
    // row and column are the current cell before the key. Where the key is not consumed, the next
    // cell is expected to equal the current one.
    QTest::addColumn<bool>("jump");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");

    QTest::newRow("option off") << false << int(Qt::Key_Return) << 1 << 1 << false << 1 << 1;
    QTest::newRow("other key") << true << int(Qt::Key_Tab) << 1 << 1 << false << 1 << 1;
    QTest::newRow("right") << true << int(Qt::Key_Return) << 1 << 1 << true << 1 << 2;
    QTest::newRow("keypad enter skips hidden column") << true << int(Qt::Key_Enter) << 2 << 2 << true << 2 << 4;
    QTest::newRow("last column: next row") << true << int(Qt::Key_Return) << 1 << 4 << true << 2 << 1;
    // From the last cell the jump wraps to the first data row, not to header row 0.
    QTest::newRow("last cell: row 1") << true << int(Qt::Key_Return) << 3 << 4 << true << 1 << 1;
    // Column 0 is no place to jump from, yet the key still counts as handled.
    QTest::newRow("number column: consumed, stays") << true << int(Qt::Key_Return) << 2 << 0 << true << 2 << 0;
    QTest::newRow("no current cell: consumed, stays") << true << int(Qt::Key_Return) << -1 << -1 << true << -1 << -1;
}

void TestRows::enterNextCell()
{
    QFETCH(bool, jump);
    QFETCH(int, key);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, consumed);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);

    // Data rows 1 to 3 and columns 1 to 4, so (3, 4) is the last cell.
    Grid g(4, 5);
    g.setColumnHidden(3, true);
    ProgramSettings settings;
    settings.jumpFieldTables = jump;
    const EnterResult r = nextCellOnEnter(g, {row, column}, key, settings);
    QCOMPARE(r.consumed, consumed);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(r.next, (CellPos{nextRow, nextColumn}));
}

// Views repaint from the signal; a row routine over a big table must not send one per cell.
void TestRows::batchSignalsOnce()
{
    Grid g(513, 22);
    for (int r = 1; r < 513; ++r)
        g.setText(r, 5, QString::number(r));
    // The spy starts after the fill, so the signals of the 512 setText() calls stay out of the
    // count.
    QSignalSpy spy(&g, &Grid::cellsChanged);
    insertGridRow(3, g, true);
    QCOMPARE(spy.size(), 1);
    const QList<QVariant> args = spy.takeFirst();
    // The first and third arguments are the first and last changed row: an insert at 3 shifts
    // everything from there to the last row, 512.
    QCOMPARE(args.at(0).toInt(), 3);
    QCOMPARE(args.at(2).toInt(), 512);
    // takeFirst() has emptied the spy, so a count of 0 means that a delete outside the table sends
    // no signal at all.
    deleteGridRow(600, g);
    QCOMPARE(spy.size(), 0);
}

// Runs with a QCoreApplication and no GUI, so what these tests call has to work without widgets.
QTEST_GUILESS_MAIN(TestRows)
#include "test_rows.moc"
