#pragma once
// Undo and redo for the tables of one window, within one opening: every edit of the grids made
// through record() (typing, check boxes, pastes, cuts, row commands, imports) is one step,
// whatever the number of cells and tables it touched.

#include "tables/Grid.h"
#include "tables/GridRecorder.h"

#include <QList>
#include <QObject>
#include <QUndoStack>

#include <utility>

class QWidget;

namespace tarvex {

class TableHistory : public QObject {
    Q_OBJECT
public:
    explicit TableHistory(const QList<Grid*>& grids, QObject* parent = nullptr);

    // Runs change and makes what it did to the grids one step. With joinPrevious the change
    // belongs to the step before (a condition set because an event was picked).
    template <typename Change> void record(Change&& change, bool joinPrevious = false)
    {
        GridRecorder recorder(grids_);
        std::forward<Change>(change)();
        push(recorder.finish(), joinPrevious);
    }
    void push(GridEdit edit, bool joinPrevious = false);

    // Forgets every step: a new opening of the window starts with nothing to undo.
    void clear() { stack_.clear(); }
    QUndoStack& stack() { return stack_; }
    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    void undo() { stack_.undo(); }
    void redo() { stack_.redo(); }

    // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, anywhere in window; a text field that has the
    // focus takes them for its own text first.
    void addShortcuts(QWidget* window);

private:
    QList<Grid*> grids_;
    QUndoStack stack_;
};

} // namespace tarvex
