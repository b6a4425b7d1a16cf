#pragma once
// The parts that the network windows (Scan Network, Verify) are built of, one below the other
// under the header band: a table of what came back, the progress with its status line, and a row
// of buttons at the bottom.

#include <QMargins>
#include <QStyle>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace tarvex {

// A button of these windows: never pressed by Enter, with a standard icon, at least 104 x 28.
QPushButton* networkWindowButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon);

// A table of whole rows that cannot be edited, one row chosen at a time, taking the height left,
// inside the margins; added to the window's layout.
QTableWidget* addResultTable(QWidget* window, QVBoxLayout* layout, const QString& name, int columns, QMargins margins);

// The progress bar with the status line below it, which wraps; added to the window's layout.
struct ProgressPart {
    QProgressBar* bar = nullptr;
    QLabel* status = nullptr;
};
ProgressPart addProgressPart(QWidget* window, QVBoxLayout* layout, const QString& barName, const QString& statusName);

// The row of buttons at the bottom, added to the window's layout: the buttons go into the row
// returned, their parent the row's widget.
QHBoxLayout* addButtonRow(QWidget* window, QVBoxLayout* layout);

} // namespace tarvex
