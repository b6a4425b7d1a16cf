#pragma once
// One delegate for every cell of a rule table; the grid's column kind chooses the editor:
// text (line edit), pick list (drop-down, no typed text), pick list that accepts typed text,
// check box (painted centred, stored "Y"/"N", toggled by a click on the box or the space key).
// Column 0 is painted like a header cell.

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

    Grid& grid_;
    RuleTableView* view_;
};

} // namespace tarvex
