/*
 * A recorder puts itself into each grid's recorder_ pointer and keeps the state of a cell the
 * first time the grid reports a change to it. finish() detaches, reads the present state as the
 * "after" side and hands the real differences over as a GridEdit. Undo and redo write those states
 * back through the grid's own setters, so views are signalled and a recorder attached at that time
 * records the replay as well.
 */
#include "tables/GridRecorder.h"

#include <QPair>

#include <algorithm>

namespace tarvex {

void GridEdit::apply(bool after) const
{
    QList<Grid*> grids;
    for (const CellChange& c : changes_) {
        if (!grids.contains(c.grid))
            grids.append(c.grid);
    }
    for (Grid* grid : grids) {
        // Ends with each pass of the loop, so a grid signals before the next one is written.
        Grid::Batch batch(*grid);
        for (const CellChange& c : changes_) {
            if (c.grid != grid)
                continue;
            grid->setText(c.row, c.column, after ? c.afterText : c.beforeText);
            grid->setLocked(c.row, c.column, after ? c.afterLocked : c.beforeLocked);
        }
    }
}

void GridEdit::undo() const
{
    apply(false);
}

void GridEdit::redo() const
{
    apply(true);
}

void GridEdit::append(const GridEdit& later)
{
    using Key = QPair<Grid*, quint64>;
    // Row in the high 32 bits, column in the low 32, with the grid beside them: row 2, column 3
    // gives (2 << 32) + 3.
    auto key = [](const CellChange& c) { return Key(c.grid, (quint64(quint32(c.row)) << 32) | quint32(c.column)); };
    QHash<Key, qsizetype> index;
    for (qsizetype i = 0; i < changes_.size(); ++i)
        index.insert(key(changes_.at(i)), i);
    for (const CellChange& c : later.changes_) {
        const auto found = index.constFind(key(c));
        if (found != index.constEnd()) {
            // Only the after side is replaced: "A" to "B" joined with "B" to "C" becomes "A" to
            // "C".
            CellChange& first = changes_[*found];
            first.afterText = c.afterText;
            first.afterLocked = c.afterLocked;
        } else {
            index.insert(key(c), changes_.size());
            changes_.append(c);
        }
    }
    // A cell the later edit put back as it was is no change at all.
    changes_.removeIf(
        [](const CellChange& c) { return c.beforeText == c.afterText && c.beforeLocked == c.afterLocked; });
}

GridRecorder::GridRecorder(std::initializer_list<Grid*> grids)
    : GridRecorder(QList<Grid*>(grids))
{ }

GridRecorder::GridRecorder(const QList<Grid*>& grids)
{
    for (Grid* grid : grids) {
        // A grid listed twice must be skipped: its recorder_ is already this one, which would
        // become its own outer recorder and call itself without end.
        if (!grid
            || std::any_of(attached_.cbegin(), attached_.cend(), [grid](const Attached& a) { return a.grid == grid; }))
            continue;
        attached_.append({grid, grid->recorder_});
        grid->recorder_ = this;
    }
}

GridRecorder::~GridRecorder()
{
    detach();
}

void GridRecorder::detach()
{
    // Recorders nest, so the innermost detaches first and each grid gets its outer one back.
    for (const Attached& a : attached_)
        a.grid->recorder_ = a.outer;
    // With the list empty a second detach does nothing, so the destructor is harmless after
    // finish(). The grids must outlive an attached recorder.
    attached_.clear();
}

void GridRecorder::cellAboutToChange(Grid& grid, int row, int column, const QString& text, bool locked)
{
    qsizetype g = 0;
    while (g < attached_.size() && attached_.at(g).grid != &grid)
        ++g;
    if (g == attached_.size())
        return;
    // Grid index from bit 48, row from bit 24, column below: grid 1, row 2, column 3 gives (1 <<
    // 48) + (2 << 24) + 3. Keys are distinct while rows and columns stay below 2^24.
    const quint64 key = (quint64(g) << 48) | (quint64(quint32(row)) << 24) | quint64(quint32(column));
    if (!seen_.contains(key)) {
        seen_.insert(key, changes_.size());
        changes_.append(CellChange{&grid, row, column, text, QString(), locked, false});
    }
    // Passed on even when this recorder already knows the cell, because the outer one keeps its
    // own first state.
    if (GridRecorder* outer = attached_.at(g).outer)
        outer->cellAboutToChange(grid, row, column, text, locked);
}

GridEdit GridRecorder::finish()
{
    detach();
    GridEdit edit;
    edit.changes_.reserve(changes_.size());
    for (CellChange& c : changes_) {
        c.afterText = c.grid->text(c.row, c.column);
        c.afterLocked = c.grid->isLocked(c.row, c.column);
        if (c.afterText != c.beforeText || c.afterLocked != c.beforeLocked)
            edit.changes_.append(std::move(c));
    }
    changes_.clear();
    seen_.clear();
    return edit;
}

void GridRecorder::revert()
{
    // finish() has already given the grids back to their outer recorders, so those see the
    // restoring writes too and find no net change.
    finish().undo();
}

} // namespace tarvex
