#pragma once
// Mouse and key input with the timing a person has, for the window tests: clicks that are not a
// double click, a double click as the window system delivers it, and typing into whatever widget
// holds the focus at each key.

#include <QApplication>
#include <QWidget>
#include <QtTest>

namespace tarvex::person {

// Longer than the double-click time: the next click is a click of its own.
inline void waitPastDoubleClick()
{
    QTest::qWait(QApplication::doubleClickInterval() + 100);
}

// Press, release, the second press as a double click, release.
inline void doubleClick(QWidget* widget, const QPoint& pos)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// Each key goes to the widget that has the focus when it is typed (an editor that the first key
// opened takes the next ones). False when no widget has the focus.
[[nodiscard]] inline bool type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return false;
        QTest::keyClick(target, c.toLatin1());
    }
    return true;
}

// A key as a person presses it: to the widget that has the focus.
[[nodiscard]] inline bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return false;
    QTest::keyClick(target, key, modifiers);
    return true;
}

} // namespace tarvex::person
