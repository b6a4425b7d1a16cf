#pragma once
// The header every window shows: the software code in large grey type, the window's
// description below it, on a white band.

#include <QWidget>

class QLabel;

namespace tarvex {

// Styles a label as the header code (large grey type).
void styleHeaderCode(QLabel* label);
// Styles a label as the header description (bold).
void styleHeaderDescription(QLabel* label);

// Places a window in the middle of its screen (dialogs call it when they are shown).
void centreOnScreen(QWidget* window);

// A white band for the top of a dialog, meant to be the first item of its layout.
// Its labels are named L_SoftwareCode and L_Description.
class WindowHeader : public QWidget {
    Q_OBJECT
public:
    explicit WindowHeader(QWidget* parent = nullptr);
    void setDescription(const QString& text);
    QLabel* descriptionLabel() const { return description_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* code_;
    QLabel* description_;
};

} // namespace tarvex
