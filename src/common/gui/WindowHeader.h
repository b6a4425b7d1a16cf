#pragma once
// The band at the top of every window: the software code in large grey type, the window's
// description below it (or beside it), on white. Its labels are L_SW_Code and L_SW_Desc.

#include <QColor>
#include <QWidget>

class QLabel;

namespace tarvex {

class WindowHeader : public QWidget {
    Q_OBJECT
public:
    // How a band laid out by its own layout holds its two labels.
    enum class Arrangement {
        Stacked, // the code above the description
        OneLine, // side by side, for a short window that keeps its height for a table
    };

    // A band for the top of a window's layout.
    explicit WindowHeader(QWidget* parent, Arrangement arrangement = Arrangement::Stacked);
    // A band at a fixed place, for a window whose controls stand at fixed positions; the label
    // rectangles are inside the band.
    WindowHeader(QWidget* parent, const QRect& band, const QRect& code, const QRect& description);

    void setDescription(const QString& text);

    // The look: a white band with a line of the palette's mid colour along its foot, and the
    // description in bold, unless changed here.
    void setLineColour(const QColor& colour); // an invalid colour: no line
    void setBandVisible(bool visible);
    void setDescriptionBold(bool bold);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createLabels();

    QLabel* code_ = nullptr;
    QLabel* description_ = nullptr;
    bool band_ = true;
    bool paletteLine_ = true;
    QColor line_;
};

} // namespace tarvex
