// What the tables take from outside the editors (the rules of typing for pasted and imported
// values, a paste refused whole), the text they give the clipboard, and the record of an edit
// that undo and redo replay.

#include "lang/LanguageTable.h"
#include "tables/CellInput.h"
#include "tables/GridRecorder.h"
#include "tables/TableClipboard.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvex;

namespace {

// Columns: 1 check box, 2 text, 3 pick list (its items depend on column 2: "A" offers A1, A2),
// 4 hidden text, 5 list that accepts typing, 6 text. Five data rows; row 5 column 6 is locked.
struct Fixture {
    // Row 0 holds the headers and column 0 the row numbers, so 6 rows and 7 columns leave data
    // rows 1 to 5 and columns 1 to 6.
    Grid grid{6, 7};

    Fixture()
    {
        grid.setColumnKind(1, ColumnKind::CheckBox);
        grid.setColumnKind(3, ColumnKind::PickList);
        grid.setColumnKind(5, ColumnKind::PickListText);
        grid.setColumnItems(5, {"Open", "Closed"});
        grid.setColumnHidden(4, true);
        grid.setHeaders({"N", "Enable", "Kind", "Item", "Hidden", "State", "Mnemonic"});
        // The lambda captures this and reads column 2 at each call, so the items follow what the
        // row holds at that moment. The Fixture has to stay where it was built, or the pointer
        // would go stale.
        grid.setItemsProvider([this](int row, int column) {
            if (column == 3 && grid.text(row, 2) == QLatin1String("F"))
                return QStringList{"1 - Hall", "2 - Stairs", "12 - Lift"}; // a function list
            if (column == 3)
                return grid.text(row, 2) == QLatin1String("A") ? QStringList{"A1", "A2"} : QStringList{"B1"};
            return grid.columnItems(column);
        });
        grid.numberRows();
        grid.setLocked(5, 6, true);
    }

    // Includes the hidden column 4, which lands at index 3, so comparing whole rows also shows
    // whether a paste touched the hidden text.
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 1; c < grid.columnCount(); ++c)
            cells.append(grid.text(r, c));
        return cells;
    }
};

} // namespace

class TestTableEdits : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test function. The messages expected in the paste
    // tests depend on this reset.
    void initTestCase() { lang_.resetToDefaults(); }
    void cellInputRules_data();
    void cellInputRules();
    void pasteFillsRightAndDown();
    void pasteRefusedWhole_data();
    void pasteRefusedWhole();
    void copyText();
    void clearCellsLeavesLockedOnes();
    void recorderUndoRedo();
    void recordersNest();
    void editsJoin();

private:
    LanguageTable lang_;
};

void TestTableEdits::cellInputRules_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("stored");
    using R = CellRefusal;
    const struct {
        const char* name;
        int row;
        int column;
        const char* text;
        R refusal;
        // Compared only when the value is accepted; beside a refusal the empty string is a filler.
        const char* stored;
    } cases[] = {
        {"check box Y", 1, 1, " y ", R::None, "Y"},
        {"check box 1", 1, 1, "1", R::None, "Y"},
        {"check box x", 1, 1, "X", R::None, "Y"},
        {"check box true", 1, 1, "True", R::None, "Y"},
        {"check box N", 1, 1, "n", R::None, "N"},
        {"check box 0", 1, 1, "0", R::None, "N"},
        {"check box empty", 1, 1, "", R::None, "N"},
        {"check box false", 1, 1, "FALSE", R::None, "N"},
        {"check box other", 1, 1, "yes", R::NotCheckBoxValue, ""},
        {"list entry", 2, 3, "A2", R::None, "A2"},
        {"list entry in other case", 2, 3, " a1 ", R::None, "A1"},
        {"list of another row", 2, 3, "B1", R::NotInList, ""},
        {"a text the column holds elsewhere", 2, 3, "from the file", R::None, "from the file"},
        {"list emptied", 2, 3, "  ", R::None, ""},
        {"a number takes the entry it numbers", 3, 3, " 1 ", R::None, "1 - Hall"},
        {"12 is not 1", 3, 3, "12", R::None, "12 - Lift"},
        {"a number no entry has", 3, 3, "7", R::NotInList, ""},
        {"a part of a number is none", 3, 3, "-1", R::NotInList, ""},
        {"typed list takes any text", 1, 5, "ajar", R::None, "ajar"},
        {"text kept as it is", 1, 6, "  Größe; °C \"x\"", R::None, "  Größe; °C \"x\""},
        {"control character", 1, 6, "a\x01b", R::UnstorableCharacter, ""},
        {"locked cell", 5, 6, "new", R::NotEditable, ""},
        {"locked cell keeps its text", 5, 6, "", R::None, ""},
        {"number column", 1, 0, "9", R::NotEditable, ""},
        {"header row", 0, 2, "x", R::NotEditable, ""},
    };
    // The refusal travels as an int, which the test data can store without registering the enum.
    // The texts go through fromUtf8 because some literals hold characters outside ASCII.
    for (const auto& c : cases)
        QTest::newRow(c.name) << c.row << c.column << QString::fromUtf8(c.text) << int(c.refusal)
                              << QString::fromUtf8(c.stored);
}

void TestTableEdits::cellInputRules()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, refusal);
    QFETCH(QString, stored);
    Fixture f;
    f.grid.setText(1, 1, QStringLiteral("Y")); // so that an empty text is a change
    // Rows 2 and 3 get different lists in column 3: "A" offers A1 and A2, "F" the numbered
    // entries. So "1" becomes "1 - Hall" in row 3, while "12" has to take "12 - Lift" and not the
    // first entry that starts with 1.
    f.grid.setText(2, 2, QStringLiteral("A"));
    f.grid.setText(3, 2, QStringLiteral("F"));
    // No list offers this text. Row 4 holds it so that row 2 can take it as a value already in the
    // column.
    f.grid.setText(4, 3, QStringLiteral("from the file"));
    const CellInput input = cellInput(f.grid, row, column, text);
    QCOMPARE(int(input.refusal), refusal);
    if (input.accepted())
        QCOMPARE(input.text, stored);
}

// Values go over the shown columns only (hidden column 4 is passed by), a list sees the value
// pasted left of it in the same row, and column 0 as the anchor means column 1.
void TestTableEdits::pasteFillsRightAndDown()
{
    Fixture f;
    f.grid.setText(2, 4, QStringLiteral("hidden stays"));
    // The first line goes into columns 1, 2, 3, 5 and 6 of row 2. Its a2 can become A2 only once
    // "A" stands in column 2, since the empty cell before the paste offers B1 alone. The second
    // line has three values and leaves the later columns of row 3 as they were.
    const QList<QStringList> rows = clipboardRows(QStringLiteral("x\tA\ta2\tOpen\tfirst\n0\tB\tB1\n"));
    const PasteOutcome outcome = pasteRows(f.grid, {2, 0}, rows, lang_);
    QVERIFY(outcome.pasted);
    QCOMPARE(outcome.message, QString());
    QCOMPARE(f.row(2), (QStringList{"Y", "A", "A2", "hidden stays", "Open", "first"}));
    QCOMPARE(f.row(3), (QStringList{"N", "B", "B1", "", "", ""}));
    QCOMPARE(f.grid.text(2, 0), QStringLiteral("2"));
}

void TestTableEdits::pasteRefusedWhole_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Three rows from row 4 would need row 6, and the last one is row 5.
    QTest::newRow("below the last row")
        << 4 << 2 << "a\nb\nc"
        << "Nothing was pasted: the copied cells (rows: 3, columns: 1) do not fit into the table from row 4, column "
           "\"Kind\"";
    QTest::newRow("right of the last shown column")
        << 1 << 5 << "a\tb\tc"
        << "Nothing was pasted: the copied cells (rows: 1, columns: 3) do not fit into the table from row 1, column "
           "\"State\"";
    // The first pasted row would be valid, as "A" offers A1. In the second, "B" offers B1 alone,
    // so A2 fails after a whole row has passed, and that row must not stay in the grid either.
    QTest::newRow("value not in a pick-only list")
        << 1 << 2 << "A\tA1\nB\tA2"
        << "Nothing was pasted: row 2, column \"Item\" takes only a value of its list, not \"A2\"";
    QTest::newRow("check box") << 1 << 1 << "Y\nmaybe"
                               << "Nothing was pasted: row 2, column \"Enable\" is a check box and takes Y or N (also "
                                  "1 or 0, x or empty, true or false), not \"maybe\"";
    QTest::newRow("locked cell") << 4 << 6 << "a\nb"
                                 << "Nothing was pasted: row 5, column \"Mnemonic\" cannot be changed";
    QTest::newRow("control character") << 1 << 6 << QStringLiteral("ok\nbad\x07")
                                       << "Nothing was pasted: the text for row 2, column \"Mnemonic\" has a character "
                                          "the configuration file cannot store";
}

void TestTableEdits::pasteRefusedWhole()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Fixture f;
    f.grid.setText(1, 6, QStringLiteral("before"));
    // The list starts with data row 1, hence the r - 1 when it is read back below.
    QList<QStringList> before;
    for (int r = 1; r < f.grid.rowCount(); ++r)
        before.append(f.row(r));
    const PasteOutcome outcome = pasteRows(f.grid, {row, column}, clipboardRows(text), lang_);
    QVERIFY(!outcome.pasted);
    QCOMPARE(outcome.message, message);
    for (int r = 1; r < f.grid.rowCount(); ++r)
        QCOMPARE(f.row(r), before.at(r - 1));
}

// What spreadsheets read back into the same cells: tabs between, a line end after each row,
// check boxes as Y/N, and quotes around texts that hold a tab, a line end or a quote.
void TestTableEdits::copyText()
{
    Fixture f;
    f.grid.setText(1, 1, QStringLiteral("Y"));
    f.grid.setText(1, 6, QStringLiteral("two\tparts"));
    f.grid.setText(3, 2, QStringLiteral("say \"hi\""));
    f.grid.setText(3, 6, QStringLiteral("Größe °C"));
    // Rows 1 and 3 and columns 1, 2 and 6 are not adjacent, and the copy closes the gaps. The
    // check box of row 3 is not set in this test and still comes out as N.
    const QString text = copyCellsText(f.grid, {1, 3}, {1, 2, 6});
    QCOMPARE(text, QStringLiteral("Y\t\t\"two\tparts\"\nN\t\"say \"\"hi\"\"\"\tGröße °C\n"));
    // The final line end closes the second row and must not add an empty third one when the text
    // is read back.
    QCOMPARE(clipboardRows(text), (QList<QStringList>{{"Y", "", "two\tparts"}, {"N", "say \"hi\"", "Größe °C"}}));
}

void TestTableEdits::clearCellsLeavesLockedOnes()
{
    Fixture f;
    // Both rows are filled alike, and setText reaches the locked cell (5,6) as well, so the lock
    // alone accounts for the difference after clearing.
    for (int r : {4, 5}) {
        f.grid.setText(r, 1, QStringLiteral("Y"));
        f.grid.setText(r, 6, QStringLiteral("kept?"));
    }
    clearCells(f.grid, {{4, 1}, {4, 6}, {5, 6}, {5, 0}});
    QCOMPARE(f.grid.text(4, 1), QStringLiteral("N"));
    QCOMPARE(f.grid.text(4, 6), QString());
    QCOMPARE(f.grid.text(5, 6), QStringLiteral("kept?"));
    QCOMPARE(f.grid.text(5, 0), QStringLiteral("5"));
}

// One edit over two grids, locks included, taken back and made again with one repaint per grid.
void TestTableEdits::recorderUndoRedo()
{
    Grid a(4, 3);
    Grid b(4, 3);
    a.setText(1, 1, QStringLiteral("a1"));
    b.setText(2, 2, QStringLiteral("b2"));
    GridRecorder recorder({&a, &b});
    a.setText(1, 1, QStringLiteral("changed"));
    a.setText(1, 1, QStringLiteral("changed again"));
    a.setLocked(3, 2, true);
    b.setText(2, 2, QString());
    b.setText(3, 1, QStringLiteral("tmp"));
    b.setText(3, 1, QString()); // back as it was: no change
    const GridEdit edit = recorder.finish();
    // Changes count per cell, by first and last state: (1,1) of a was written twice and counts
    // once, and (3,1) of b drops out. What remains is (1,1) and the lock of (3,2) in a, and (2,2)
    // in b.
    QCOMPARE(edit.changes().size(), 3);
    a.setText(2, 1, QStringLiteral("after the edit")); // not recorded any more

    // The spies start after the recorded calls, so their counts below belong to undo alone. Grid a
    // gets two cells back, (1,1) and (3,2), in one signal.
    QSignalSpy spyA(&a, &Grid::cellsChanged);
    QSignalSpy spyB(&b, &Grid::cellsChanged);
    edit.undo();
    QCOMPARE(a.text(1, 1), QStringLiteral("a1"));
    QVERIFY(!a.isLocked(3, 2));
    QCOMPARE(b.text(2, 2), QStringLiteral("b2"));
    QCOMPARE(a.text(2, 1), QStringLiteral("after the edit"));
    QCOMPARE(spyA.size(), 1);
    QCOMPARE(spyB.size(), 1);
    edit.redo();
    QCOMPARE(a.text(1, 1), QStringLiteral("changed again"));
    QVERIFY(a.isLocked(3, 2));
    QCOMPARE(b.text(2, 2), QString());
}

// A refused paste reverts its own recorder; the window's recorder around it then sees no change.
void TestTableEdits::recordersNest()
{
    Fixture f;
    GridRecorder outer({&f.grid});
    f.grid.setText(1, 2, QStringLiteral("typed"));
    // "A" suits column 2, but the list it brings has no B1, so the paste fails at its second
    // value.
    const PasteOutcome refused = pasteRows(f.grid, {1, 2}, clipboardRows(QStringLiteral("A\tB1")), lang_);
    QVERIFY(!refused.pasted);
    QVERIFY(pasteRows(f.grid, {3, 2}, clipboardRows(QStringLiteral("A\tA1")), lang_).pasted);
    const GridEdit edit = outer.finish();
    QCOMPARE(edit.changes().size(), 3); // typed (1,2), pasted (3,2) and (3,3)
    edit.undo();
    QCOMPARE(f.grid.text(1, 2), QString());
    QCOMPARE(f.grid.text(3, 2), QString());
}

void TestTableEdits::editsJoin()
{
    Grid grid(3, 3);
    GridRecorder first({&grid});
    grid.setText(1, 1, QStringLiteral("event"));
    GridEdit edit = first.finish();
    GridRecorder second({&grid});
    grid.setText(1, 1, QStringLiteral("event, edited"));
    grid.setText(1, 2, QStringLiteral("condition"));
    // Joining keeps the oldest state before and the newest after: (1,1) goes from empty over
    // "event" to "event, edited" and stays one change, with (1,2) as the second. One undo then
    // takes both edits back.
    edit.append(second.finish());
    QCOMPARE(edit.changes().size(), 2);
    edit.undo();
    QCOMPARE(grid.text(1, 1), QString());
    QCOMPARE(grid.text(1, 2), QString());
    edit.redo();
    QCOMPARE(grid.text(1, 1), QStringLiteral("event, edited"));

    // A later edit that puts a cell back leaves no change for it.
    GridRecorder back({&grid});
    // The joined edit took (1,2) from empty to "condition". This one takes it back to empty, so
    // start and end agree and (1,1) is the one change left.
    grid.setText(1, 2, QString());
    edit.append(back.finish());
    QCOMPARE(edit.changes().size(), 1);
}

// The tests work on grids without widgets, so a QCoreApplication is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestTableEdits)
#include "test_table_edits.moc"
