#pragma once
// Qt's own file dialog with captions in the language of the moment. A desktop that brings its own
// dialog shows that one, which speaks the desktop's language.

#include <QString>

#include <functional>

class QWidget;

namespace tarvex {

// Language table indices of the dialog's captions.
namespace FileDialogText {
enum : int {
    Open = 41,
    FileName = 42,
    FileType = 43,
    LookIn = 44,
    Save = 45,
    Replace = 46, // %s the file
    Cancel = 34, // the Cancel of the message boxes
};
} // namespace FileDialogText

struct FileDialogTexts {
    QString open;
    QString save;
    QString cancel;
    QString fileName;
    QString fileType;
    QString lookIn;

    // The captions from a language table's text(index).
    static FileDialogTexts from(const std::function<QString(int)>& text);
};

// The file to read, in folder (empty: the current one); empty when cancelled.
QString chooseFileToOpen(
    QWidget* parent, const QString& title, const QString& folder, const QString& filter, const FileDialogTexts& texts);

// The file to write, starting at suggested (a path). A name typed without ".suffix" gets it
// before anything else looks at the name. An existing file is chosen only when mayReplace(path)
// says yes; otherwise the dialog stays open. Empty when cancelled.
QString chooseFileToSave(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
    const QString& suffix, const FileDialogTexts& texts, const std::function<bool(const QString& path)>& mayReplace);

} // namespace tarvex
