/*
 * Runs Qt's file dialog for one file to read or write and returns its path, or an empty string
 * when the user cancels. Both functions set the accept mode first and then call label, which reads
 * that mode to pick the caption of the accept button. Saving loops on one dialog until a path is
 * free, its replacement is agreed to, or the user gives up.
 */
#include "common/gui/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include <utility>

namespace tarvex {

FileDialogTexts FileDialogTexts::from(const std::function<QString(int)>& text)
{
    using namespace FileDialogText;
    // Filled by position: the order must stay that of the fields in FileDialogTexts.
    return {text(Open), text(Save), text(Cancel), text(FileName), text(FileType), text(LookIn)};
}

namespace {

void label(QFileDialog& dialog, const FileDialogTexts& texts)
{
    const bool save = dialog.acceptMode() == QFileDialog::AcceptSave;
    const std::pair<QFileDialog::DialogLabel, QString> labels[]
        = {{QFileDialog::Accept, save ? texts.save : texts.open}, {QFileDialog::Reject, texts.cancel},
            {QFileDialog::FileName, texts.fileName}, {QFileDialog::FileType, texts.fileType},
            {QFileDialog::LookIn, texts.lookIn}};
    // A text a language file leaves blank keeps Qt's own caption.
    for (const auto& [which, caption] : labels) {
        if (!caption.trimmed().isEmpty())
            dialog.setLabelText(which, caption);
    }
}

} // namespace

QString chooseFileToOpen(
    QWidget* parent, const QString& title, const QString& folder, const QString& filter, const FileDialogTexts& texts)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    label(dialog, texts);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString chooseFileToSave(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
    const QString& suffix, const FileDialogTexts& texts, const std::function<bool(const QString& path)>& mayReplace)
{
    // Splits the suggestion into the folder to start in and the name to offer; a relative path
    // counts from the current directory.
    const QFileInfo start(suggested);
    QFileDialog dialog(parent, title, start.absolutePath(), filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own question would ask in English: the caller asks in the user's language.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(start.fileName());
    label(dialog, texts);
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        QString path = dialog.selectedFiles().first();
        // Asked about the file that will be written, not about the name as typed.
        const QString ending = QLatin1Char('.') + suffix;
        // With the suffix "csv", "list" becomes "list.csv", "list.CSV" stays as it is and
        // "list.txt" becomes "list.txt.csv".
        if (!suffix.isEmpty() && !path.endsWith(ending, Qt::CaseInsensitive))
            path += ending;
        // mayReplace is called only for a path that exists, and must hold a function then, as
        // calling an empty std::function throws.
        if (!QFileInfo::exists(path) || mayReplace(path))
            return path;
        // After a refusal the dialog opens again with the completed name, ending included.
        dialog.selectFile(QFileInfo(path).fileName());
    }
    return QString();
}

} // namespace tarvex
