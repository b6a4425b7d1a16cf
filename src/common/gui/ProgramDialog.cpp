#include "common/gui/ProgramDialog.h"

#include "common/messages.h"

#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace tarvex {

ProgramDialog::ProgramDialog(const QString& objectName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
}

void ProgramDialog::placeOnScreen()
{
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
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

void ProgramDialog::showErrorsAfterShow(Messages& messages, const QStringList& texts)
{
    QStringList shown;
    for (const QString& text : texts) {
        if (!text.isEmpty())
            shown.append(text);
    }
    if (shown.isEmpty())
        return;
    Messages* boxes = &messages;
    // The window is the timer's context: a window deleted meanwhile drops it.
    QTimer::singleShot(0, this, [this, boxes, shown] {
        if (!isVisible())
            return;
        for (const QString& text : shown)
            boxes->error(text);
    });
}

void ProgramDialog::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        FormShow();
        placeOnScreen();
    }
    QDialog::showEvent(event);
}

} // namespace tarvex
