/*
 * Builds a new QMessageBox for each message and waits in exec() for the answer. error(), warning()
 * and question() share show(), which puts in the captions from the callback. choice() builds its
 * own box, since its buttons come from the caller and already carry their texts.
 */
#include "common/gui/QtMessages.h"

#include "common/constants.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tarvex {

namespace {

QWidget* owner()
{
    // An open modal dialog comes first, so that its messages stand over it. With no active window
    // either, the result is null and the box has no parent.
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

int show(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, const QtMessages::ButtonTexts& buttonTexts)
{
    QMessageBox box(icon, kSoftwareCode, text, buttons, owner());
    // Paths and names in a message are shown as they are, never as markup (a link, a font).
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    // Calling an empty std::function would throw.
    if (buttonTexts) {
        const MessageButtonTexts texts = buttonTexts();
        const std::pair<QMessageBox::StandardButton, QString> captions[] = {{QMessageBox::Ok, texts.ok},
            {QMessageBox::Cancel, texts.cancel}, {QMessageBox::Yes, texts.yes}, {QMessageBox::No, texts.no}};
        for (const auto& [which, caption] : captions) {
            // button() is null for a button this box lacks, so one table serves both the Ok and
            // the Yes/No boxes. A blank caption leaves Qt's own.
            if (QAbstractButton* button = box.button(which); button && !caption.trimmed().isEmpty())
                button->setText(caption);
        }
    }
    return box.exec();
}

} // namespace

QtMessages::QtMessages(ButtonTexts buttonTexts)
    : buttonTexts_(std::move(buttonTexts))
{ }

void QtMessages::error(const QString& text)
{
    show(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok, buttonTexts_);
}

void QtMessages::warning(const QString& text)
{
    show(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok, buttonTexts_);
}

bool QtMessages::question(const QString& text)
{
    // Anything but Yes counts as no.
    return show(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, buttonTexts_)
        == QMessageBox::Yes;
}

int QtMessages::choice(const QString& text, const QStringList& answers)
{
    QMessageBox box(QMessageBox::Question, kSoftwareCode, text, QMessageBox::NoButton, owner());
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& answer : answers)
        buttons.append(box.addButton(answer, QMessageBox::AcceptRole));
    if (buttons.isEmpty())
        return -1;
    // The last answer changes nothing: it is the default, and Escape takes it.
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.last()));
    box.setEscapeButton(buttons.last());
    box.exec();
    // indexOf gives -1 when no listed button was clicked, which becomes the last answer: 2 of
    // three.
    const qsizetype taken = buttons.indexOf(box.clickedButton());
    return int(taken < 0 ? buttons.size() - 1 : taken);
}

} // namespace tarvex
