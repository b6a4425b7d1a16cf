#pragma once
// The Qt model over a Grid. Grid row 0 is the horizontal header; grid row r (r >= 1) is model
// row r - 1; grid column c is model column c, so column 0 is a real, read-only model column that
// the view paints like a header cell.

#include "tables/Grid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QVector>

#include <functional>

namespace tarvex {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Tooltip of a data cell (grid coordinates); empty text shows none.
    using CellHint = std::function<QString(int row, int column)>;

    explicit GridModel(Grid& grid, QObject* parent = nullptr);

    Grid* grid() const { return grid_; }
    static int gridRow(const QModelIndex& index) { return index.isValid() ? index.row() + 1 : -1; }
    QModelIndex indexOf(int gridRow, int column) const { return index(gridRow - 1, column); }

    // Background of a column's data cells; an invalid colour leaves the view's base colour.
    void setColumnColor(int column, const QColor& color);
    QColor columnColor(int column) const;
    // Hints of the header cells, in column order.
    void setHeaderHints(const QStringList& hints);
    void setCellHint(CellHint hint) { cellHint_ = std::move(hint); }
    // Runs each edit setData makes (so that the view can record it for undo); none: edits run as they are.
    using EditRecorder = std::function<void(const std::function<void()>& edit)>;
    void setEditRecorder(EditRecorder recorder) { editRecorder_ = std::move(recorder); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void gridCellsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn);

    QPointer<Grid> grid_;
    QVector<QColor> colors_;
    QStringList headerHints_;
    CellHint cellHint_;
    EditRecorder editRecorder_;
};

} // namespace tarvex
