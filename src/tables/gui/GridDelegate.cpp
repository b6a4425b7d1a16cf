#include "tables/gui/GridDelegate.h"

#include "tables/Grid.h"
#include "tables/gui/GridModel.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableLook.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace tarvex {

GridDelegate::GridDelegate(Grid& grid, RuleTableView* view)
    : QStyledItemDelegate(view)
    , grid_(grid)
    , view_(view)
{ }

QRect GridDelegate::checkBoxRect(const QStyleOptionViewItem& option)
{
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int column = index.column();
    if (column == 0) {
        paintNumberCell(painter, option, index);
        return;
    }
    if (grid_.isCheckBoxColumn(column)) {
        paintCheckBox(painter, option, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);

    // A small arrow on the current cell tells a drop-down from a text cell.
    const ColumnKind kind = grid_.columnKind(column);
    if ((kind == ColumnKind::PickList || kind == ColumnKind::PickListText) && (option.state & QStyle::State_HasFocus)
        && grid_.isEditable(GridModel::gridRow(index), column)) {
        QStyleOptionViewItem arrow(option);
        const int size = std::min(option.rect.height() - 6, 9);
        arrow.rect = QRect(option.rect.right() - size - 4, option.rect.center().y() - size / 2, size, size);
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, option.widget);
    }
}

void GridDelegate::paintNumberCell(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool current = view_ && view_->currentIndex().isValid() && view_->currentIndex().row() == index.row();
    painter->save();
    TableLook::paintHeaderCell(painter, option.rect, current);
    painter->setPen(TableLook::headerText());
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(3, 0, -3, 0), Qt::AlignCenter | Qt::TextSingleLine,
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, option.rect.width() - 6));
    painter->restore();
}

void GridDelegate::paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

    QStyleOptionButton box;
    box.rect = checkBoxRect(option);
    box.palette = option.palette;
    box.direction = option.direction;
    const bool editable = grid_.isEditable(GridModel::gridRow(index), index.column());
    box.state = (editable ? QStyle::State_Enabled : QStyle::State_None)
        | (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                 : QStyle::State_Off);
    if (!editable)
        box.palette.setCurrentColorGroup(QPalette::Disabled);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

bool GridDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const int column = index.column();
    if (!grid_.isCheckBoxColumn(column) || !grid_.isEditable(GridModel::gridRow(index), column))
        return QStyledItemDelegate::editorEvent(event, model, option, index);

    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QRect hit = checkBoxRect(option).adjusted(-3, -3, 3, 3);
        if (mouse->button() != Qt::LeftButton || !hit.contains(mouse->position().toPoint()))
            return false;
        if (event->type() != QEvent::MouseButtonRelease)
            return true; // the release toggles; a double click opens nothing
        toggle = true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
    }
    default:
        break;
    }
    if (!toggle)
        return false;
    const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = GridModel::gridRow(index);
    const int column = index.column();
    if (!grid_.isEditable(row, column))
        return nullptr;
    const ColumnKind kind = grid_.columnKind(column);
    if (kind == ColumnKind::CheckBox || kind == ColumnKind::ReadOnly)
        return nullptr;
    if (kind == ColumnKind::Text)
        return QStyledItemDelegate::createEditor(parent, option, index);

    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("GridComboEditor"));
    combo->setFrame(false);
    combo->setMaxVisibleItems(20);
    combo->addItems(grid_.itemsFor(row, column));
    if (kind == ColumnKind::PickListText) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // What the user types is what is stored: offer matches, never complete them silently.
        combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    }
    auto* self = const_cast<GridDelegate*>(this);
    connect(combo, &QComboBox::activated, self, [self, combo, row, column](int) {
        emit self->commitData(combo);
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        emit self->itemPicked(row, column, self->grid_.text(row, column));
    });
    if (kind == ColumnKind::PickList && combo->count() > 0) {
        // A list cell is for picking: open the list as soon as editing starts.
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible())
                combo->showPopup();
        });
    }
    return combo;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString text = index.data(Qt::EditRole).toString();
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (combo->isEditable())
        combo->setEditText(text);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // A list that shows nothing picked keeps the cell's text (it may be a value no longer offered).
    if (combo->isEditable())
        model->setData(index, combo->currentText(), Qt::EditRole);
    else if (combo->currentIndex() >= 0)
        model->setData(index, combo->currentText(), Qt::EditRole);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

bool GridDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && view_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view_->jumpsOnEnter()) {
            auto* widget = static_cast<QWidget*>(editor);
            emit commitData(widget);
            emit closeEditor(widget, QAbstractItemDelegate::NoHint);
            view_->Enter_Next_Cell(key);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace tarvex
