#pragma once
// A rule table's columns declared once, as data: the model field each column shows, the attribute
// it is stored under, its heading, how it is edited, its fixed list, whether it is shown, its
// laid-out width, its colour group, its hint and the message of its check. The readers, the
// writers, the grids, the checks' messages, the CSV layouts, the headings, the report and the
// window's look all walk one such table, so a column is added in one place.

#include "tables/Grid.h"

#include <QLatin1String>
#include <QList>
#include <QStringList>

#include <array>
#include <cstddef>
#include <string_view>

namespace tarvex {

// The colour group of a column. Core names the group; the table look (tables/gui/TableLook.h)
// gives each group its colour, so core stays free of Qt Gui.
enum class ColumnGroup {
    None, // the table's own background
    Switch, // check boxes and the choices beside them
    Identity, // what the rule is about: address, object, property, sizes
    Route, // where a value travels: the destination cells
    Timing, // when it travels: poll time, on change, on timer
    Limit, // error counts
    Target, // the place in the device
    Plain, // free text such as the mnemonic
};

// One column. Row is the model row type; member is the field the column shows.
template <typename Row> struct RuleColumn {
    int column; // the grid column; the row number is column 0
    QString Row::*member; // nullptr only for a check box whose field is no text (a bool)
    QLatin1String attribute; // the attribute the field is stored under
    int heading; // language-table index of the heading
    ColumnKind kind;
    QStringList (*items)(); // the fixed list of a pick-list column, else nullptr
    bool hidden; // kept and saved, but not shown
    int width; // the laid-out width in pixels (widened where the font needs it)
    ColumnGroup group;
    int hint = -1; // language-table index of the heading's hint, -1 for none
    // Language-table index of the check's message when the cell's value is refused; -1 where the
    // column has none, or where its check tells apart several faults (the check names those).
    int fault = -1;
};

template <typename Row, std::size_t N> using ColumnTable = std::array<RuleColumn<Row>, N>;

// True when the table is column 1, 2, ... up to end - 1 in order (end being the column enum's
// Count, or the first column after the fields, such as a hidden column of kept attributes), and
// no field or attribute is listed twice. For static_assert.
template <typename Row, std::size_t N> constexpr bool columnsAreSound(const ColumnTable<Row, N>& table, int end)
{
    if (int(N) != end - 1)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i].column != int(i) + 1 || table[i].width <= 0)
            return false;
        if (table[i].member == nullptr && table[i].kind != ColumnKind::CheckBox)
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            if ((table[i].member != nullptr && table[j].member == table[i].member)
                || std::string_view(table[j].attribute.data(), std::size_t(table[j].attribute.size()))
                    == std::string_view(table[i].attribute.data(), std::size_t(table[i].attribute.size())))
                return false;
        }
    }
    return true;
}

// The fields in column order, for a row type's fields().
template <typename Row, std::size_t N> std::array<QString Row::*, N> columnMembers(const ColumnTable<Row, N>& table)
{
    std::array<QString Row::*, N> members{};
    for (std::size_t i = 0; i < N; ++i)
        members[i] = table[i].member;
    return members;
}

template <typename Row, std::size_t N> QStringList columnAttributes(const ColumnTable<Row, N>& table)
{
    QStringList names;
    names.reserve(qsizetype(N));
    for (const RuleColumn<Row>& c : table)
        names.append(c.attribute);
    return names;
}

// The helpers below take any column table: an array of column structs with the members they
// name (column, heading, hint, width, group, kind, items, hidden), so the DALI device table, whose
// cells are no attributes of rows, shares them with the rule tables.

// One property of every column from column 0 on: first (the row number's), then each column's.
template <typename T, typename Column, std::size_t N>
QList<T> columnList(const std::array<Column, N>& table, T first, T Column::*property)
{
    QList<T> list{first};
    list.reserve(qsizetype(N) + 1);
    for (const Column& c : table)
        list.append(c.*property);
    return list;
}

// The entry of grid column `column` (1 to N).
template <typename Column, std::size_t N>
constexpr const Column& columnAt(const std::array<Column, N>& table, int column)
{
    return table[std::size_t(column - 1)];
}

// The heading indices, the hint indices (column 0 has none: -1), the widths and the colour groups
// (column 0: None), from column 0 on.
template <typename Column, std::size_t N>
QList<int> columnHeadings(const std::array<Column, N>& table, int rowNumberHeading)
{
    return columnList(table, rowNumberHeading, &Column::heading);
}
template <typename Column, std::size_t N> QList<int> columnHints(const std::array<Column, N>& table)
{
    return columnList(table, -1, &Column::hint);
}
template <typename Column, std::size_t N>
QList<int> columnWidths(const std::array<Column, N>& table, int rowNumberWidth)
{
    return columnList(table, rowNumberWidth, &Column::width);
}
template <typename Column, std::size_t N> QList<ColumnGroup> columnGroups(const std::array<Column, N>& table)
{
    return columnList(table, ColumnGroup::None, &Column::group);
}

// The grid columns a reader of the table sees, column 0 first: every column but the hidden ones.
template <typename Column, std::size_t N> QList<int> shownColumns(const std::array<Column, N>& table)
{
    QList<int> columns{0};
    for (const Column& c : table) {
        if (!c.hidden)
            columns.append(c.column);
    }
    return columns;
}

// Kinds, fixed lists and hidden columns of the grid; column 0 is read-only.
template <typename Column, std::size_t N> void applyColumns(Grid& grid, const std::array<Column, N>& table)
{
    grid.setColumnKind(0, ColumnKind::ReadOnly);
    for (const Column& c : table) {
        grid.setColumnKind(c.column, c.kind);
        if (c.items)
            grid.setColumnItems(c.column, c.items());
        if (c.hidden)
            grid.setColumnHidden(c.column, true);
    }
}

} // namespace tarvex
