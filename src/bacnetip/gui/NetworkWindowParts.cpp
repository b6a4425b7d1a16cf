/*
 * Builds the shared blocks of the network windows and puts each at the end of the caller's
 * vertical layout, so the order of the calls is the order on screen. A block sits in a plain
 * widget of its own, which carries its margins. Qt's parent chain owns what is created here, so
 * callers keep the returned pointers but do not delete them.
 */
#include "bacnetip/gui/NetworkWindowParts.h"

#include "common/gui/DialogButton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvex {

QPushButton* networkWindowButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    QPushButton* b = makeButton(parent, QLatin1String(name), EnterKey::Ignores, icon);
    b->setMinimumSize(104, 28);
    return b;
}

QTableWidget* addResultTable(QWidget* window, QVBoxLayout* layout, const QString& name, int columns, QMargins margins)
{
    auto* table = new QTableWidget(0, columns, window);
    table->setObjectName(name);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* holder = new QWidget(window);
    auto* tableLayout = new QVBoxLayout(holder);
    tableLayout->setContentsMargins(margins);
    tableLayout->addWidget(table);
    // The holder gets stretch 1, while the progress part and the button row are added without any,
    // so extra window height goes to the table.
    layout->addWidget(holder, 1);
    return table;
}

ProgressPart addProgressPart(QWidget* window, QVBoxLayout* layout, const QString& barName, const QString& statusName)
{
    auto* state = new QWidget(window);
    auto* stateLayout = new QVBoxLayout(state);
    stateLayout->setContentsMargins(10, 6, 10, 0);
    ProgressPart part;
    part.bar = new QProgressBar(state);
    part.bar->setObjectName(barName);
    part.status = new QLabel(state);
    part.status->setObjectName(statusName);
    part.status->setWordWrap(true);
    stateLayout->addWidget(part.bar);
    stateLayout->addWidget(part.status);
    layout->addWidget(state);
    return part;
}

QHBoxLayout* addButtonRow(QWidget* window, QVBoxLayout* layout)
{
    auto* bottom = new QWidget(window);
    // As the layout of bottom, this row answers parentWidget() with bottom, which the windows use
    // as the parent of their buttons.
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(10, 6, 10, 8);
    buttons->setSpacing(8);
    layout->addWidget(bottom);
    return buttons;
}

} // namespace tarvex
