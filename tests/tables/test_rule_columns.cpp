// A rule table's column declaration: the compile-time guard that holds it to its column enum, and
// what a grid and a row type take from it.

#include "tables/RuleColumns.h"

#include <QtTest>

using namespace tarvex;

namespace {

struct DemoRow {
    QString Enable = QStringLiteral("Y");
    QString Name;
    QString State;
};

namespace DemoCol {
enum : int { Enable = 1, Name, State, Count };
}

QStringList stateNames()
{
    return {QStringLiteral("Open"), QStringLiteral("Closed")};
}

using C = RuleColumn<DemoRow>;
constexpr ColumnTable<DemoRow, 3> kDemo{{
    {DemoCol::Enable, &DemoRow::Enable, QLatin1String("Enable"), 11, ColumnKind::CheckBox, nullptr, false, 40,
        ColumnGroup::Switch},
    {DemoCol::Name, &DemoRow::Name, QLatin1String("Name"), 12, ColumnKind::Text, nullptr, true, 90, ColumnGroup::Plain},
    {DemoCol::State, &DemoRow::State, QLatin1String("State"), 13, ColumnKind::PickList, stateNames, false, 60,
        ColumnGroup::Target},
}};
static_assert(columnsAreSound(kDemo, DemoCol::Count));

// Each way a declaration can drift from its enum or repeat itself is refused at compile time.
constexpr ColumnTable<DemoRow, 2> kShort{{kDemo[0], kDemo[1]}};
static_assert(!columnsAreSound(kShort, DemoCol::Count)); // a column missing
constexpr ColumnTable<DemoRow, 3> kSwapped{{kDemo[0], kDemo[2], kDemo[1]}}; // out of enum order
static_assert(!columnsAreSound(kSwapped, DemoCol::Count));
constexpr ColumnTable<DemoRow, 3> kSameField{{kDemo[0], kDemo[1],
    {DemoCol::State, &DemoRow::Name, QLatin1String("State"), 13, ColumnKind::Text, nullptr, false, 60,
        ColumnGroup::Plain}}};
static_assert(!columnsAreSound(kSameField, DemoCol::Count));
constexpr ColumnTable<DemoRow, 3> kSameAttribute{{kDemo[0], kDemo[1],
    {DemoCol::State, &DemoRow::State, QLatin1String("Name"), 13, ColumnKind::Text, nullptr, false, 60,
        ColumnGroup::Plain}}};
static_assert(!columnsAreSound(kSameAttribute, DemoCol::Count));
constexpr ColumnTable<DemoRow, 3> kNoWidth{{kDemo[0], kDemo[1],
    {DemoCol::State, &DemoRow::State, QLatin1String("State"), 13, ColumnKind::Text, nullptr, false, 0,
        ColumnGroup::Plain}}};
static_assert(!columnsAreSound(kNoWidth, DemoCol::Count));
// A column without a text field is a check box (a bool field); a text column must name its field.
constexpr ColumnTable<DemoRow, 3> kBoolEnable{{{DemoCol::Enable, nullptr, QLatin1String("Enable"), 11,
                                                   ColumnKind::CheckBox, nullptr, false, 40, ColumnGroup::Switch},
    kDemo[1], kDemo[2]}};
static_assert(columnsAreSound(kBoolEnable, DemoCol::Count));
constexpr ColumnTable<DemoRow, 3> kNoField{{kDemo[0],
    {DemoCol::Name, nullptr, QLatin1String("Name"), 12, ColumnKind::Text, nullptr, false, 90, ColumnGroup::Plain},
    kDemo[2]}};
static_assert(!columnsAreSound(kNoField, DemoCol::Count));

} // namespace

class TestRuleColumns : public QObject {
    Q_OBJECT
private slots:
    void gridTakesKindsListsAndHiddenColumns();
    void listsFollowColumnOrder();
};

void TestRuleColumns::gridTakesKindsListsAndHiddenColumns()
{
    Grid grid(3, DemoCol::Count);
    applyColumns(grid, kDemo);
    QCOMPARE(grid.columnKind(0), ColumnKind::ReadOnly);
    QCOMPARE(grid.columnKind(DemoCol::Enable), ColumnKind::CheckBox);
    QCOMPARE(grid.columnKind(DemoCol::Name), ColumnKind::Text);
    QCOMPARE(grid.columnKind(DemoCol::State), ColumnKind::PickList);
    QCOMPARE(grid.columnItems(DemoCol::State), (QStringList{"Open", "Closed"}));
    QVERIFY(grid.columnItems(DemoCol::Name).isEmpty());
    QVERIFY(grid.isColumnHidden(DemoCol::Name));
    QVERIFY(!grid.isColumnHidden(DemoCol::Enable));
    QVERIFY(!grid.isColumnHidden(DemoCol::State));
}

void TestRuleColumns::listsFollowColumnOrder()
{
    // Column 0 (the row number) leads the headings, widths and groups.
    QCOMPARE(columnHeadings(kDemo, 10), (QList<int>{10, 11, 12, 13}));
    QCOMPARE(columnWidths(kDemo, 32), (QList<int>{32, 40, 90, 60}));
    QCOMPARE(columnGroups(kDemo),
        (QList<ColumnGroup>{ColumnGroup::None, ColumnGroup::Switch, ColumnGroup::Plain, ColumnGroup::Target}));
    QCOMPARE(columnAttributes(kDemo), (QStringList{"Enable", "Name", "State"}));
    // A reader of the table (the report) sees the row number and the shown columns only.
    QCOMPARE(shownColumns(kDemo), (QList<int>{0, DemoCol::Enable, DemoCol::State}));
    static_assert(columnAt(kDemo, DemoCol::State).heading == 13);

    DemoRow row;
    row.Name = QStringLiteral("Boiler");
    row.State = QStringLiteral("Open");
    const auto members = columnMembers(kDemo);
    QStringList texts;
    for (QString DemoRow::*m : members)
        texts.append(row.*m);
    QCOMPARE(texts, (QStringList{"Y", "Boiler", "Open"}));
}

QTEST_GUILESS_MAIN(TestRuleColumns)
#include "test_rule_columns.moc"
