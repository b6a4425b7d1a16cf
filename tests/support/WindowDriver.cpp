/*
 * Turns the steps of a window test into mouse and key events on the real widgets, so the widgets'
 * own handlers run. Cell entry goes from a double click to the editor it opens, then typed text or
 * arrow keys, then Enter and a wait until the editor is gone. A failed QVERIFY or QCOMPARE here
 * records the failure and leaves only the helper, so the calling test runs on.
 */
#include "support/WindowDriver.h"

#include "support/PersonInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

namespace tarvex::testing {

void missingControl(const QWidget& window, const QString& objectName)
{
    qFatal("no control %s in %s", qPrintable(objectName), window.metaObject()->className());
}

void click(QWidget* widget)
{
    QVERIFY(widget);
    click(widget, widget->rect().center());
}

void click(QWidget* widget, QPoint at)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

void clickCheckBox(QAbstractButton* box)
{
    QVERIFY(box);
    // The centre of a wide box can lie past its text: at 200 x 20 the click goes to (8, 10), not
    // (100, 10).
    click(box, QPoint(8, box->height() / 2));
}

void showAndWait(QWidget& window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
}

void showActive(QWidget& window)
{
    showAndWait(window);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void whileOpen(QDialog* dialog, std::function<void()> actions)
{
    // Call this before exec(): the zero timer fires once the dialog's loop runs. The lambda holds
    // its own copy of actions.
    QTimer::singleShot(0, dialog, [dialog, actions] {
        actions();
        // If the actions already closed the dialog, reject() would overwrite its result with
        // Rejected.
        if (dialog->isVisible())
            dialog->reject();
    });
}

void clickTab(QTabWidget* pages, int index)
{
    QVERIFY(pages);
    QTabBar* bar = pages->tabBar();
    QVERIFY(index >= 0 && index < bar->count());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void clickCell(QAbstractItemView* view, const QModelIndex& index, Qt::KeyboardModifiers modifiers)
{
    QVERIFY(index.isValid());
    // Scroll first: visualRect() gives viewport coordinates for the current scroll position.
    view->scrollTo(index);
    person::waitPastDoubleClick();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

QWidget* cellEditor(const QAbstractItemView* view)
{
    // Direct children only, so an editable combo box is returned itself and not the line edit
    // inside it.
    for (QWidget* child : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child))
            return child;
    }
    return nullptr;
}

QWidget* openCellEditor(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    person::doubleClick(view->viewport(), view->visualRect(index).center());
    QWidget* editor = cellEditor(view);
    // QVERIFY returns no value and cannot stand here, so the caller has to check for nullptr.
    if (!editor)
        QTest::qFail("the cell opens no editor", __FILE__, __LINE__);
    return editor;
}

namespace {

// Moves through the open list of a combo box with the arrow keys to the item, and takes it.
void pickFromList(QComboBox* combo, const QString& text)
{
    const int item = combo->findText(text, Qt::MatchExactly);
    QVERIFY2(item >= 0, qPrintable(text + QStringLiteral(" is not offered")));
    if (!combo->view()->isVisible())
        combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    QAbstractItemView* list = combo->view();
    int at = list->currentIndex().row();
    // With no current item the first Down gives the walk a starting row; from row 1 to item 3 it
    // then takes two more.
    if (at < 0) {
        QTest::keyClick(list, Qt::Key_Down);
        at = list->currentIndex().row();
    }
    for (; at < item; ++at)
        QTest::keyClick(list, Qt::Key_Down);
    for (; at > item; --at)
        QTest::keyClick(list, Qt::Key_Up);
    // Catches a walk that ended elsewhere, such as one that skipped a disabled item, before Enter
    // takes the wrong entry.
    QCOMPARE(list->currentIndex().row(), item);
    QTest::keyClick(list, Qt::Key_Return);
}

} // namespace

void pick(QComboBox* combo, const QString& text)
{
    QVERIFY(combo);
    click(combo);
    pickFromList(combo, text);
}

void setCell(QAbstractItemView* view, const QModelIndex& index, const QString& text)
{
    QWidget* editor = openCellEditor(view, index);
    if (!editor)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->isEditable()) {
        pickFromList(combo, text);
    } else {
        QLineEdit* line = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor);
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(combo ? static_cast<QWidget*>(combo) : line, Qt::Key_Return);
    }
    // The view may delete its editor later from the event loop; one left over would be found by
    // the next cellEditor().
    QTRY_VERIFY(!cellEditor(view));
}

} // namespace tarvex::testing
