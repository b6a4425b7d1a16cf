#pragma once
// A window button: named, never the default button (Enter in a table or a field must not press
// OK), with an optional standard icon.
#include <QPushButton>
#include <QStyle>

namespace tarvex {

inline QPushButton* makeDialogButton(
    QWidget* parent, const QString& name, QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumSize(104, 28);
    if (icon != QStyle::SP_CustomBase)
        button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

} // namespace tarvex
