/*
 * Turns finished grid edits into steps on one undo stack. The grids already hold an edit when push
 * gets it, so the command skips the redo that QUndoStack makes while pushing. A joined edit is
 * merged into the step before it, and one undo then takes back both.
 */
#include "tables/gui/TableHistory.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoCommand>
#include <QWidget>

namespace tarvex {

namespace {

class GridEditCommand : public QUndoCommand {
public:
    GridEditCommand(GridEdit edit, bool join)
        : edit_(std::move(edit))
        , join_(join)
    { }

    // The edit is made when it is pushed; the first redo only marks that.
    void redo() override
    {
        if (done_)
            edit_.redo();
        done_ = true;
    }
    void undo() override { edit_.undo(); }
    // QUndoStack offers a merge only between commands with the same id, and never for -1. The cast
    // in mergeWith relies on this, so no other command class on this stack may return 1.
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* later = static_cast<const GridEditCommand*>(other);
        // The later edit decides. A pushed with join false and then B with true leave one step;
        // had B been false there would be two.
        if (!later->join_)
            return false;
        edit_.append(later->edit_);
        return true;
    }

private:
    GridEdit edit_;
    bool join_;
    bool done_ = false;
};

} // namespace

TableHistory::TableHistory(const QList<Grid*>& grids, QObject* parent)
    : QObject(parent)
    , grids_(grids)
{ }

void TableHistory::push(GridEdit edit, bool joinPrevious)
{
    // An empty edit on the stack would be an undo step that changes nothing, and would also
    // discard the steps waiting for redo.
    if (edit.isEmpty())
        return;
    // A joined change with nothing before it to join is a step of its own.
    stack_.push(new GridEditCommand(std::move(edit), joinPrevious && stack_.canUndo()));
}

void TableHistory::addShortcuts(QWidget* window)
{
    // The window owns both actions, while the connections end with this history object.
    auto* undo = new QAction(window);
    undo->setObjectName(QStringLiteral("A_Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setShortcutContext(Qt::WindowShortcut);
    connect(undo, &QAction::triggered, this, [this] { stack_.undo(); });
    auto* redo = new QAction(window);
    redo->setObjectName(QStringLiteral("A_Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setShortcutContext(Qt::WindowShortcut);
    connect(redo, &QAction::triggered, this, [this] { stack_.redo(); });
    window->addAction(undo);
    window->addAction(redo);
}

} // namespace tarvex
