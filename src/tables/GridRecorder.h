#pragma once
// Recording what an edit changed in one or more grids, so that it can be taken back and made
// again: the undo of the rule tables. A recorder notes the state of every cell before its first
// change; whatever changed the cells (typing, a paste, a row command, an import) is recorded
// alike, and a command whose effect spreads over several tables is still one edit.

#include "tables/Grid.h"

#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>

namespace tarvex {

struct CellChange {
    Grid* grid = nullptr;
    int row = 0;
    int column = 0;
    QString beforeText;
    QString afterText;
    bool beforeLocked = false;
    bool afterLocked = false;
};

// The cells one edit changed, with their state before and after.
class GridEdit {
public:
    bool isEmpty() const { return changes_.isEmpty(); }
    const QList<CellChange>& changes() const { return changes_; }

    // Every cell back to its state before the edit, one repaint per grid.
    void undo() const;
    // Every cell to its state after the edit.
    void redo() const;
    // Joins a later edit in: a cell both changed keeps the state before the first edit and takes
    // the state after the later one.
    void append(const GridEdit& later);

private:
    friend class GridRecorder;
    void apply(bool after) const;
    QList<CellChange> changes_;
};

// Records the changes made to the grids while it is attached. Recorders nest: an inner one (a
// paste that may be refused) and an outer one (the window's undo) both see every change.
class GridRecorder {
public:
    explicit GridRecorder(std::initializer_list<Grid*> grids);
    explicit GridRecorder(const QList<Grid*>& grids);
    ~GridRecorder();
    GridRecorder(const GridRecorder&) = delete;
    GridRecorder& operator=(const GridRecorder&) = delete;

    // Stops recording; the cells whose state differs from before, in the order first changed.
    GridEdit finish();
    // Stops recording and puts every changed cell back as it was.
    void revert();

private:
    friend class Grid;
    void cellAboutToChange(Grid& grid, int row, int column, const QString& text, bool locked);
    void detach();

    struct Attached {
        Grid* grid;
        GridRecorder* outer;
    };
    QList<Attached> attached_;
    QHash<quint64, qsizetype> seen_; // grid, row and column -> index in changes_
    QList<CellChange> changes_;
};

} // namespace tarvex
