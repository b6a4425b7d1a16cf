#pragma once
// Names, paths and texts from files are shown as they are written. A label or a tool tip takes a
// text that looks like markup for rich text, so a folder named "<a href=...><font size=5
// color=red>URGENT" would show as a large red link that opens the browser: these functions keep
// it the plain text it is.

#include <QString>

class QWidget;

namespace tarvex {

// Every label below window that has not chosen its text format shows plain text. Windows whose
// labels carry names or texts from files call this once their controls are built.
void showLabelsAsPlainText(QWidget* window);

// A tool tip that shows text as it is: unchanged when Qt would show it as plain text anyway,
// otherwise escaped, with its line breaks and blanks kept.
QString plainToolTip(const QString& text);

} // namespace tarvex
