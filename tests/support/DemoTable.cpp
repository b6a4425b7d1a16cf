#include "support/DemoTable.h"

#include "support/WindowDriver.h"

#include <QVBoxLayout>
#include <QtTest>

namespace tarvex::testing {

DemoTable::DemoTable()
{
    view = new RuleTableView(8, 6, settings, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    Grid& g = view->grid();
    g.setHeaders({"N", "Enable", "Dev/Sen", "Type", "Event / Value", "Mnemonic"});
    g.numberRows();
    g.setColumnKind(1, ColumnKind::CheckBox);
    g.setColumnKind(2, ColumnKind::PickList);
    g.setColumnKind(3, ColumnKind::PickList);
    g.setColumnKind(4, ColumnKind::PickListText);
    g.setItemsProvider([&g](int row, int column) -> QStringList {
        if (column == 2)
            return {"Device", "Sensor"};
        if (column == 3 && g.text(row, 2) == QLatin1String("Device"))
            return {"Switch", "Dimmer"};
        if (column == 3 && g.text(row, 2) == QLatin1String("Sensor"))
            return {"Light", "Occupancy", "Temperature"};
        if (column == 4)
            return {"Button Pressed", "Vacant"};
        return {};
    });
    view->setColumnWidths({32, 45, 90, 110, 120, 140});
    window.resize(620, 300);
    showActive(window);
    view->setFocus();
}

void DemoTable::click(int row, int column)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(row, column).center());
}

namespace {

ProgramSettings jumping()
{
    ProgramSettings settings;
    settings.jumpFieldTables = true;
    return settings;
}

} // namespace

WideTable::WideTable()
    : settings(jumping())
    , view(513, 22, settings)
{
    Grid& g = view.grid();
    g.numberRows();
    // Row 0 holds the headings and column 0 the row numbers, so texts start at 1. Each names its
    // own cell, such as "r5c3".
    for (int c = 1; c < 22; ++c) {
        g.setText(0, c, QStringLiteral("Col %1").arg(c));
        view.setColumnWidth(c, 80);
        for (int r = 1; r < 513; ++r)
            g.setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    // The 21 text columns need 1680 pixels, far more than this width.
    view.resize(500, 300);
}

} // namespace tarvex::testing
