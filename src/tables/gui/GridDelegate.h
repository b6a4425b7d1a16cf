#pragma once
// One delegate for every cell of a rule table; the grid's column kind chooses the editor:
// text (line edit), pick list (drop-down, no typed text), pick list that accepts typed text,
// check box (painted centred, stored "Y"/"N", toggled by a click on the box or the space key).
// Column 0 is painted like a header cell.
//
// A list cell whose list can open shows a small drop button at its right edge while it is the
// current cell or under the pointer; a press on that button opens the list (RuleTableView).

#include <QStyledItemDelegate>

namespace tarvex {

class Grid;
class RuleTableView;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(Grid& grid, RuleTableView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The check box's square inside a cell rectangle.
    static QRect checkBoxRect(const QStyleOptionViewItem& option);
    // The drop button of a list cell, at the right edge of the cell rectangle.
    static QRect dropButtonRect(const QRect& cell);
    // The blank kept between a cell's edge and its text, on each side.
    static int textMargin(const QWidget* widget);
    // The column width that shows text whole in a cell of column (margins, grid line, and the
    // drop button of a list column included).
    int cellWidthFor(int column, const QString& text, const QFont& font, const QWidget* widget) const;

    // True when the cell is a list the user may open now: a list column, editable, with items.
    bool canOpenList(int row, int column) const;

signals:
    // The user picked an entry of a drop-down (grid coordinates); the cell already holds it.
    void itemPicked(int row, int column, const QString& text);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    void paintNumberCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintDropButton(QPainter* painter, const QStyleOptionViewItem& option) const;
    bool showsDropButton(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    Grid& grid_;
    RuleTableView* view_;
};

} // namespace tarvex
