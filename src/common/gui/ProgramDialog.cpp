/*
 * Runs the opening, placing and closing of a dialog. An opening passes through showEvent(), which
 * fills the controls, restores the size and places the window, then checks the place again from a
 * zero timer. Escape, the close box and leaveWithoutSaving() ask mayLeave() before the window
 * goes, and hideEvent() stores the size for the next opening. Places are worked out on the frame
 * rectangle, which is the client geometry widened by frameOf().
 */
#include "common/gui/ProgramDialog.h"

#include "common/gui/PlainText.h"
#include "common/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace tarvex {

ProgramDialog::ProgramDialog(const QString& objectName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
}

namespace {

QMargins marginsOf(const QWidget* w)
{
    // A frame starting at x 100 around a client area starting at 108 gives a left margin of 8.
    // While no frame is known both rectangles are equal, and the null margins send frameOf() to
    // another window.
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom());
}

// The frame the window system puts around the window. Until the window has been on the screen
// its frame is not known; that of a window already shown (the main window) stands in for it.
QMargins frameOf(const QWidget* window)
{
    const QMargins own = marginsOf(window);
    if (!own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && other->isWindow() && !marginsOf(other).isNull())
            return marginsOf(other);
    }
    return {};
}

} // namespace

void ProgramDialog::placeOnScreen()
{
    if (const QScreen* screen = this->screen()) {
        QRect frame = geometry().marginsAdded(frameOf(this));
        frame.moveCenter(screen->availableGeometry().center());
        // For a window, move() takes the corner of the frame, not that of the client area.
        move(frame.topLeft());
    }
    keepOnScreen();
}

void ProgramDialog::keepOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    QRect frame = geometry().marginsAdded(frameOf(this));
    // The later moves win, so left and top come last: a frame 1200 wide in a room from 0 to 999
    // first goes to left -200, then back to 0.
    if (frame.right() > room.right())
        frame.moveRight(room.right());
    if (frame.bottom() > room.bottom())
        frame.moveBottom(room.bottom());
    if (frame.left() < room.left())
        frame.moveLeft(room.left());
    if (frame.top() < room.top())
        frame.moveTop(room.top());
    if (frame.topLeft() != pos())
        move(frame.topLeft());
}

bool ProgramDialog::hasRememberedSize() const
{
    return rememberedSizes_ && rememberedSizes_->count(objectName()) > 0;
}

void ProgramDialog::takeRememberedSize()
{
    if (!hasRememberedSize())
        return;
    // The maximum is applied last, so it wins over the minimum.
    QSize size = rememberedSizes_->at(objectName()).expandedTo(minimumSize()).boundedTo(maximumSize());
    const QSize room = roomOnScreen();
    if (room.isValid()) {
        // A size kept on a larger screen: the window gets what this one has.
        setMinimumSize(minimumSize().boundedTo(room));
        // resize() cannot go below the minimum, which is why that was lowered first.
        size = size.boundedTo(room);
    }
    resize(size);
}

void ProgramDialog::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, as when minimising, and is no closing.
    if (rememberedSizes_ && !event->spontaneous())
        (*rememberedSizes_)[objectName()] = size();
    QDialog::hideEvent(event);
}

QSize ProgramDialog::roomOnScreen() const
{
    const QScreen* screen = this->screen();
    if (!screen)
        return {};
    return screen->availableGeometry().marginsRemoved(frameOf(this)).size();
}

WindowHeader* ProgramDialog::createHeader(WindowHeader::Arrangement arrangement)
{
    header_ = new WindowHeader(this, arrangement);
    return header_;
}

WindowHeader* ProgramDialog::createHeader(const QRect& band, const QRect& code, const QRect& description)
{
    header_ = new WindowHeader(this, band, code, description);
    return header_;
}

QVBoxLayout* ProgramDialog::createHeaderLayout()
{
    // Creating the layout on the window installs it there, and a window takes only one.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createHeader());
    return layout;
}

QVBoxLayout* ProgramDialog::createHeaderAndBody(int stretch)
{
    QVBoxLayout* layout = createHeaderLayout();
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 12);
    layout->addLayout(body, stretch);
    return body;
}

void ProgramDialog::showErrorsAfterShow(Messages& messages, const QStringList& texts)
{
    QStringList shown;
    for (const QString& text : texts) {
        if (!text.isEmpty())
            shown.append(text);
    }
    if (shown.isEmpty())
        return;
    // The timer keeps this pointer, so messages must still exist when it fires.
    Messages* boxes = &messages;
    // The window is the timer's context: a window deleted meanwhile drops it.
    QTimer::singleShot(0, this, [this, boxes, shown] {
        if (!isVisible())
            return;
        for (const QString& text : shown)
            boxes->error(text);
    });
}

bool ProgramDialog::mayLeave()
{
    if (!hasEdits())
        return true;
    // With no Messages set there is nobody to ask, and leaving is allowed.
    return !discardMessages_ || discardMessages_->question(discardQuestion());
}

void ProgramDialog::leaveWithoutSaving()
{
    if (mayLeave())
        reject();
}

void ProgramDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would answer Escape with reject(), which does not ask. The event is accepted even
    // when the user stays.
    if (event->matches(QKeySequence::Cancel)) {
        if (mayLeave())
            reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ProgramDialog::closeEvent(QCloseEvent* event)
{
    if (isVisible() && !mayLeave()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ProgramDialog::showEvent(QShowEvent* event)
{
    // A spontaneous show, such as a restore from minimised, must not fill the controls again over
    // the user's edits. The size is set before the place, because centring depends on it.
    if (!event->spontaneous()) {
        showLabelsAsPlainText(this);
        FormShow();
        takeRememberedSize();
        placeOnScreen();
        // Once the window system has framed the window, its frame is known for certain.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                keepOnScreen();
        });
    }
    QDialog::showEvent(event);
}

} // namespace tarvex
