#pragma once
// Driving windows as a person does: controls found by their objectName, clicked with the mouse,
// table cells filled through their own editors, message boxes answered in advance.

#include "support/ScriptedMessages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QPoint>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace tarvex::testing {

[[noreturn]] void missingControl(const QWidget& window, const QString& objectName);

// The control of that objectName below window. A missing control ends the test program with its
// name, so a renamed control cannot pass as a null pointer.
template <class T = QWidget> T* find(const QWidget& window, const QString& objectName)
{
    T* control = window.findChild<T*>(objectName);
    if (!control)
        missingControl(window, objectName);
    return control;
}

// A left click with the mouse, in the middle of the widget or at `at`.
void click(QWidget* widget);
void click(QWidget* widget, QPoint at);
// A click on the box of a check box, which reacts to clicks on its box and text only.
void clickCheckBox(QAbstractButton* box);

// Shows the window and waits until it stands on the screen and the messages of its showing came.
void showAndWait(QWidget& window);
// Shows the window as showAndWait() does and makes it the active one, as a person has it: its
// shortcuts work and the keys go to its focus.
void showActive(QWidget& window);

// Runs actions inside the modal loop of the dialog that the next step opens. A dialog still open
// afterwards is cancelled, so a failed check cannot leave the test waiting. The dialog is the
// timer's context: actions may use the caller's locals only when the dialog goes with them (a
// dialog that never opened would otherwise run them later, into a finished stack frame).
void whileOpen(QDialog* dialog, std::function<void()> actions);

// A click on the tab of the page at index, as a person turns to a page.
void clickTab(QTabWidget* pages, int index);

// A click on the cell as a person makes it: the cell scrolled into view, then the left button in
// its middle, long enough after any earlier click that the two make no double click.
void clickCell(QAbstractItemView* view, const QModelIndex& index, Qt::KeyboardModifiers modifiers = {});

// The editor open in the view's cells, or nullptr.
QWidget* cellEditor(const QAbstractItemView* view);

// Opens the cell's editor with a double click, which also makes the cell current. Returns the
// editor; a cell that opens none fails the test.
QWidget* openCellEditor(QAbstractItemView* view, const QModelIndex& index);

// Enters text into the cell through its own editor, as a user does: typed into a text or an
// editable list cell, picked with the keys from a fixed list; Enter then closes the editor.
void setCell(QAbstractItemView* view, const QModelIndex& index, const QString& text);

// Opens the list with a click and picks the item with the arrow keys and Enter.
void pick(QComboBox* combo, const QString& text);

// One window and its message boxes.
class WindowDriver {
public:
    WindowDriver(QWidget& window, ScriptedMessages& messages)
        : window_(window)
        , messages_(messages)
    { }

    template <class T = QWidget> T* find(const QString& objectName) const
    {
        return testing::find<T>(window_, objectName);
    }
    void click(const QString& objectName) const { testing::click(find(objectName)); }
    // The answer the next question box gets.
    void answerNext(bool yes) const { messages_.answerNext(yes); }

private:
    QWidget& window_;
    ScriptedMessages& messages_;
};

} // namespace tarvex::testing
