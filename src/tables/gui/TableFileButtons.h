#pragma once
// Export... and Import... of the table shown, as the corner of a window's pages: the table as a
// CSV file or an XLSX workbook for spreadsheets (tables/TableCsv.h), and back. The window does
// the export and the import; these buttons ask for the file, in the language of the moment, and
// remember its folder for the run.

#include "tables/TableCsv.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTabWidget;

namespace tarvex {

struct ProgramContext;

class TableFileButtons : public QWidget {
    Q_OBJECT
public:
    // Asks for a file: save or open, starting at suggested (a path); empty when cancelled.
    using Chooser = std::function<QString(bool save, const QString& suggested)>;

    // Placed in the top right corner of pages, beside the tabs.
    TableFileButtons(ProgramContext& ctx, QTabWidget* pages);

    QPushButton* exportButton() const { return export_; } // Btn_Export_Table
    QPushButton* importButton() const { return import_; } // Btn_Import_Table
    void setTexts();

    // Replaces the file dialogs (tests); an empty chooser restores them.
    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    // The file to export into, named name (without a folder) in the folder last used; an existing
    // file only when the user agrees to replace it.
    QString fileToSave(const QString& name);
    QString fileToOpen();
    // Writes the table made for path (from fileToSave); a failure is told in an error box.
    void saveTable(const QString& path, const TableFileWrite& written);
    // The file to import (fileToOpen) and its bytes, at most a workbook's largest size: nothing
    // when the user cancels, or after an error box that says why when it cannot be read.
    struct ChosenFile {
        QString path;
        QByteArray bytes;
    };
    std::optional<ChosenFile> fileToImport();
    // Tells in an error box why the table read from path was not taken.
    void refuseImport(const QString& path, const QString& why);
    // The folder of the last chosen file (the configuration folder until then).
    QString folder() const;

private:
    ProgramContext& ctx_;
    QPushButton* export_ = nullptr;
    QPushButton* import_ = nullptr;
    Chooser chooser_;
    QString folder_;
};

} // namespace tarvex
