/*
 * Puts an export and an import button in the corner of a tab widget and does the file side of
 * both: asking for a path, writing or reading the bytes, and reporting failures. Table contents
 * pass through as plain bytes, so building and parsing them is left to the caller. Both directions
 * share one remembered folder, so an import starts where the last export went.
 */
#include "tables/gui/TableFileButtons.h"

#include "common/files.h"
#include "common/gui/FileDialog.h"
#include "common/xlsx.h"
#include "program/ProgramContext.h"
#include "tables/TablesTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

namespace tarvex {

namespace {

// The patterns stay out of the texts, so that no translation can lose them.
QString fileFilter(const ProgramContext& ctx)
{
    return ctx.text(TableText::XlsxKind) + QStringLiteral(" (*.xlsx);;") + ctx.text(TableText::CsvKind)
        + QStringLiteral(" (*.csv)");
}

} // namespace

TableFileButtons::TableFileButtons(ProgramContext& ctx, QTabWidget* pages)
    : QWidget(pages)
    , ctx_(ctx)
{
    setObjectName(QStringLiteral("P_Table_File"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    export_ = new QPushButton(this);
    export_->setObjectName(QStringLiteral("Btn_Export_Table"));
    import_ = new QPushButton(this);
    import_->setObjectName(QStringLiteral("Btn_Import_Table"));
    for (QPushButton* b : {export_, import_}) {
        b->setAutoDefault(false); // Enter in a table presses nothing
        // A mouse click leaves the keyboard focus where it was, for instance in a table cell; Tab
        // still reaches the buttons.
        b->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(b);
    }
    pages->setCornerWidget(this, Qt::TopRightCorner);
    setTexts();
}

// Can be called again after a language change, since it replaces all four texts.
void TableFileButtons::setTexts()
{
    export_->setText(ctx_.text(TableText::ExportTable));
    import_->setText(ctx_.text(TableText::ImportTable));
    export_->setToolTip(ctx_.text(TableText::ExportHint));
    import_->setToolTip(ctx_.text(TableText::ImportHint));
}

QString TableFileButtons::folder() const
{
    // Until a first file is chosen, the configuration folder is looked up at each call, so a
    // change of it is followed.
    return folder_.isEmpty() ? ctx_.folders.activeConfigDir : folder_;
}

QString TableFileButtons::fileToSave(const QString& name)
{
    const QString suggested = QDir(folder()).filePath(name);
    // A set chooser_ replaces the whole dialog, including the question about replacing a file;
    // true asks for a save path, false for one to open. For "rules.csv" the dialog gets the suffix
    // "csv".
    const QString path = chooser_
        ? chooser_(true, suggested)
        : chooseFileToSave(window(), ctx_.text(TableText::ExportTable), suggested, fileFilter(ctx_),
            QFileInfo(name).suffix(), FileDialogTexts::from([this](int index) { return ctx_.text(index); }),
            [this](const QString& chosen) {
                return ctx_.messages->question(
                    fillTexts(ctx_.text(FileDialogText::Replace), {QDir::toNativeSeparators(chosen)}));
            });
    // An empty path means nothing was chosen and keeps the old folder. A chosen one is remembered
    // even if the write fails later.
    if (!path.isEmpty())
        folder_ = QFileInfo(path).absolutePath();
    return path;
}

QString TableFileButtons::fileToOpen()
{
    const QString path = chooser_
        ? chooser_(false, folder())
        : chooseFileToOpen(window(), ctx_.text(TableText::ImportTable), folder(), fileFilter(ctx_),
            FileDialogTexts::from([this](int index) { return ctx_.text(index); }));
    if (!path.isEmpty())
        folder_ = QFileInfo(path).absolutePath();
    return path;
}

void TableFileButtons::saveTable(const QString& path, const TableFileWrite& written)
{
    // When the table could not be built, the disk is not touched and its error takes the same
    // route as a failed write.
    const SaveResult saved = written.ok() ? saveFileAtomically(path, written.bytes) : SaveResult{false, written.error};
    if (!saved.ok)
        ctx_.messages->error(fillTexts(
            ctx_.text(TableText::ExportFailed), {QDir::toNativeSeparators(path) + QStringLiteral(": ") + saved.error}));
}

// An empty result needs no further message: either nothing was chosen or the read error has
// already been shown.
std::optional<TableFileButtons::ChosenFile> TableFileButtons::fileToImport()
{
    const QString path = fileToOpen();
    if (path.isEmpty())
        return std::nullopt;
    // The size limit for xlsx files applies to csv files too.
    const FileRead read = readRegularFile(path, kXlsxMaxFileBytes);
    if (read.ok())
        return ChosenFile{path, read.bytes};
    ctx_.messages->error(fillTexts(ctx_.text(TableText::ReadFailed),
        {QDir::toNativeSeparators(path) + QStringLiteral(": ")
            + (read.error.isEmpty() ? QStringLiteral("missing") : read.error)}));
    return std::nullopt;
}

void TableFileButtons::refuseImport(const QString& path, const QString& why)
{
    ctx_.messages->error(QDir::toNativeSeparators(path) + QStringLiteral(": ") + why);
}

} // namespace tarvex
