/*
 * Stops Qt from guessing the format of a text: labels are switched over, tool tips are escaped.
 */
#include "common/gui/PlainText.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace tarvex {

void showLabelsAsPlainText(QWidget* window)
{
    // Only labels that exist by now are found, at any depth.
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
    }
}

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace tarvex
