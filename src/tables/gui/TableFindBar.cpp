/*
 * Searches one rule table for the typed text and moves that table's current cell to each match.
 * Typing, Enter and F3 all end in findNext, which starts from the table's own current cell, so no
 * search position is stored here. Its result goes through showMatch, which sets the flag, the
 * message and the field's colour together. A table must have been given with showFor before a
 * search can do anything.
 */
#include "tables/gui/TableFindBar.h"

#include "lang/LanguageTable.h"
#include "tables/TableFind.h"
#include "tables/TablesTexts.h"
#include "tables/gui/RuleTableView.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace tarvex {

TableFindBar::TableFindBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("P_Find"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 4);
    layout->setSpacing(6);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("L_Find"));
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("E_Find"));
    field_->setClearButtonEnabled(true);
    field_->setMinimumWidth(260);
    label_->setBuddy(field_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("L_Find_Status"));
    status_->setStyleSheet(QStringLiteral("color: #B00020;"));
    layout->addWidget(label_);
    layout->addWidget(field_);
    layout->addWidget(status_);
    layout->addStretch(1);
    // The filter sees keys before the line edit does, which is how eventFilter can take Enter, F3
    // and Escape away from it.
    field_->installEventFilter(this);
    // The current cell is searched too, so a growing text stays where it is while it still
    // matches: after "a" found a cell with "abc", typing "b" keeps that cell. textEdited is not
    // emitted for setText, so only the user's typing searches.
    connect(field_, &QLineEdit::textEdited, this, [this] { findNext(true, true); });
    hide();
}

void TableFindBar::setTexts(const LanguageTable& lang)
{
    label_->setText(lang.text(TableText::Find));
    field_->setToolTip(lang.text(TableText::FindHint));
    noMatchText_ = lang.text(TableText::FindNoMatch);
    // A no-match message already on show changes to the new language at once.
    if (noMatch_)
        status_->setText(noMatchText_);
}

void TableFindBar::showFor(RuleTableView* table)
{
    if (!table)
        return;
    table_ = table;
    // Above the table, in the layout that holds it.
    if (auto* box = qobject_cast<QBoxLayout*>(table->parentWidget() ? table->parentWidget()->layout() : nullptr)) {
        if (parentWidget() != table->parentWidget())
            setParent(table->parentWidget());
        // The bar leaves the layout before the table's index is taken. With the bar at 0 and the
        // table at 1, the table drops to 0 and the bar goes in at 0, above it again.
        box->removeWidget(this);
        box->insertWidget(box->indexOf(table), this);
    }
    open_ = true;
    // Must follow setParent, which hides a widget.
    show();
    showMatch(true);
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void TableFindBar::closeBar(bool focusTable)
{
    open_ = false;
    hide();
    if (focusTable && table_)
        table_->setFocus(Qt::OtherFocusReason);
}

bool TableFindBar::findNext(bool forward, bool includeCurrent)
{
    if (!table_)
        return false;
    const QString text = field_->text();
    // An empty field is not a miss: the result is false, but the error look is cleared.
    if (text.isEmpty()) {
        showMatch(true);
        return false;
    }
    FindOptions options;
    options.forward = forward;
    options.includeStart = includeCurrent;
    options.searchNumberColumn = table_->namesInNumberColumn();
    const CellPos found = findCell(table_->grid(), {table_->currentRow(), table_->currentColumn()}, text, options);
    // Row 0 is the header, so only rows from 1 on count as a match.
    const bool hit = found.row >= 1;
    if (hit) {
        table_->setCurrentCell(found.row, found.column);
        table_->scrollTo(table_->indexOf(found.row, found.column));
    }
    showMatch(hit);
    return hit;
}

void TableFindBar::showMatch(bool found)
{
    noMatch_ = !found;
    status_->setText(found ? QString() : noMatchText_);
    field_->setStyleSheet(found ? QString() : QStringLiteral("QLineEdit { background: #FFE4E4; }"));
}

bool TableFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ours = key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
        || key->key() == Qt::Key_F3;
    if (!ours)
        return QWidget::eventFilter(watched, event);
    // The window's own shortcuts and buttons must not see these keys while the field has them.
    event->accept();
    // Accepting the override makes Qt send the key as an ordinary KeyPress instead of firing a
    // shortcut. The work waits for that second event, otherwise one key would search twice.
    if (event->type() == QEvent::ShortcutOverride)
        return false;
    if (key->key() == Qt::Key_Escape)
        closeBar();
    else
        findNext(!(key->key() == Qt::Key_F3 && (key->modifiers() & Qt::ShiftModifier)), false);
    return true;
}

} // namespace tarvex
