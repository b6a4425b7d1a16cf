#include "tables/gui/GridDelegate.h"

#include "tables/Grid.h"
#include "tables/gui/GridModel.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableLook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

#include <cmath>
#include <functional>

namespace tarvex {

namespace {

constexpr int kDropButtonWidth = 16;
constexpr int kListLines = 20;

const QStyle* styleOf(const QWidget* widget)
{
    return widget ? widget->style() : QApplication::style();
}

bool isListKind(ColumnKind kind)
{
    return kind == ColumnKind::PickList || kind == ColumnKind::PickListText;
}

// The editor of a list cell; it tells when its list closes.
class GridComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onListClosed;

    void hidePopup() override
    {
        const bool wasOpen = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (wasOpen && onListClosed)
            onListClosed();
    }
};

// A drop-down as wide as its widest entry (and never narrower than the cell), with its
// scroll bar when it holds more lines than it shows.
void fitListToItems(QComboBox* combo)
{
    QAbstractItemView* list = combo->view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (combo->count() > combo->maxVisibleItems())
        width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(width + 4);
}

} // namespace

GridDelegate::GridDelegate(Grid& grid, RuleTableView* view)
    : QStyledItemDelegate(view)
    , grid_(grid)
    , view_(view)
{ }

QRect GridDelegate::checkBoxRect(const QStyleOptionViewItem& option)
{
    const QStyle* style = styleOf(option.widget);
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
}

QRect GridDelegate::dropButtonRect(const QRect& cell)
{
    const int width = std::min(kDropButtonWidth, cell.width() / 2);
    return QRect(cell.right() - width, cell.top() + 2, width - 1, std::max(0, cell.height() - 4));
}

int GridDelegate::textMargin(const QWidget* widget)
{
    return styleOf(widget)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

int GridDelegate::cellWidthFor(int column, const QString& text, const QFont& font, const QWidget* widget) const
{
    // The text's real advance, rounded up, so that the painted text is never elided.
    const int advance = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    int width = advance + 2 * textMargin(widget) + 1; // the grid line takes one pixel of the column
    if (isListKind(grid_.columnKind(column)))
        width += kDropButtonWidth;
    return width;
}

bool GridDelegate::canOpenList(int row, int column) const
{
    return isListKind(grid_.columnKind(column)) && grid_.isEditable(row, column)
        && !grid_.itemsFor(row, column).isEmpty();
}

bool GridDelegate::showsDropButton(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isListKind(grid_.columnKind(index.column())))
        return false;
    const bool current = view_ && view_->currentIndex() == index;
    const bool hovered = option.state & QStyle::State_MouseOver;
    return (current || hovered) && canOpenList(GridModel::gridRow(index), index.column());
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
    // The style paints the cell (background, selection, focus); the text is placed here, with
    // the margins cellWidthFor counts, so a fitted column never elides.
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    const QStyle* style = styleOf(option.widget);
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

    const bool button = showsDropButton(option, index);
    const int margin = textMargin(option.widget);
    QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    if (button)
        textRect.setRight(dropButtonRect(option.rect).left() - margin);
    if (!text.isEmpty() && textRect.width() > 0) {
        const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (cell.state & QStyle::State_Active)                                ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        const bool selected = cell.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(cell.font).elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
    }
    if (button)
        paintDropButton(painter, option);
}

// A small raised button with a down arrow: it reads as "this cell has a list", never as a list
// that is open.
void GridDelegate::paintDropButton(QPainter* painter, const QStyleOptionViewItem& option) const
{
    const QRect rect = dropButtonRect(option.rect);
    if (rect.width() < 6 || rect.height() < 6)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, TableLook::headerTop());
    fill.setColorAt(1, TableLook::headerBottom());
    painter->fillPath(face, fill);
    painter->setPen(TableLook::headerBorder());
    painter->drawPath(face);
    painter->restore();

    QStyleOption arrow;
    arrow.initFrom(option.widget ? option.widget : view_);
    arrow.state = QStyle::State_Enabled;
    arrow.palette.setColor(QPalette::ButtonText, TableLook::headerText());
    arrow.palette.setColor(QPalette::WindowText, TableLook::headerText());
    const int size = std::min({rect.width() - 4, rect.height() - 4, 9});
    arrow.rect = QRect(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    styleOf(option.widget)->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, option.widget);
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
    const QStyle* style = styleOf(option.widget);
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

    auto* combo = new GridComboBox(parent);
    combo->setObjectName(QStringLiteral("GridComboEditor"));
    combo->setFrame(false);
    // A list of at most 20 lines that scrolls, in every style: some styles otherwise lay the
    // whole list over the screen, with the current entry over the cell.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    combo->setMaxVisibleItems(kListLines);
    const QStringList items = grid_.itemsFor(row, column);
    if (kind == ColumnKind::PickList) {
        // The list may name its items ("3 - Daylight lux"); the cell keeps the item ("3").
        const QStringList labels = grid_.itemLabelsFor(row, column);
        for (qsizetype i = 0; i < items.size(); ++i)
            combo->addItem(labels.value(i, items.at(i)), items.at(i));
    } else {
        combo->addItems(items);
    }
    fitListToItems(combo);
    if (kind == ColumnKind::PickListText) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // What the user types is what is stored: offer matches, never complete them silently.
        combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    }
    auto* self = const_cast<GridDelegate*>(this);
    connect(combo, &QComboBox::activated, self, [self, combo, row, column](int) {
        combo->setProperty("picked", true);
        emit self->commitData(combo);
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        emit self->itemPicked(row, column, self->grid_.text(row, column));
    });
    if (kind == ColumnKind::PickList) {
        // A pick list is only there to pick: when its list closes without a pick and the editor
        // keeps the focus (Escape), the cell is a plain cell again, and the next Escape is the
        // window's. An editor that lost the focus is being closed by the view already.
        combo->onListClosed = [self, combo] {
            QTimer::singleShot(0, combo, [self, combo] {
                if (!combo->property("picked").toBool() && combo->isVisible() && combo->hasFocus())
                    emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            });
        };
    }
    // A pick list is for picking, so its list opens with the editor, except when a typed key
    // opened it (the key picks the entry it starts). A list that takes text opens its list only
    // when asked: its drop button, F4 or Alt+Down.
    const RuleTableView::EditorStart start = view_ ? view_->editorStart() : RuleTableView::EditorStart::Other;
    const bool openList = start == RuleTableView::EditorStart::WithList
        || (kind == ColumnKind::PickList && start == RuleTableView::EditorStart::Other);
    if (openList && combo->count() > 0) {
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
    combo->setCurrentIndex(combo->isEditable()
            ? combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive)
            : combo->findData(text, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (combo->isEditable()) {
        combo->setEditText(text);
        // As in a text cell: the first key typed replaces the text.
        combo->lineEdit()->selectAll();
    }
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
        model->setData(index, combo->currentData().toString(), Qt::EditRole);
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
            view_->moveOnEnter(key);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace tarvex
