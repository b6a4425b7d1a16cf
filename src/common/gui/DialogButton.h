#pragma once
// The one way the windows make their push buttons.
#include <QPushButton>
#include <QStyle>

namespace tarvex {

// What the Enter key does to a button of a dialog.
enum class EnterKey {
    Ignores, // never pressed by Enter: Enter in a table or a field must not press OK
    Presses, // the dialog's default button: Enter anywhere in the dialog presses it
    PressesWhenFocused, // pressed by Enter while it has the focus; elsewhere Enter presses the default
};

// A named button, with a standard icon unless icon is SP_CustomBase.
inline QPushButton* makeButton(QWidget* parent, const QString& name, EnterKey enter = EnterKey::Ignores,
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    switch (enter) {
    case EnterKey::Ignores:
        button->setAutoDefault(false);
        break;
    case EnterKey::Presses:
        button->setDefault(true);
        break;
    case EnterKey::PressesWhenFocused:
        break;
    }
    if (icon != QStyle::SP_CustomBase)
        button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

} // namespace tarvex
