/*
 * Runs one report at a time from the choice of a file to the saved PDF. start asks for the path
 * and creates a ReportJob, whose progress signals drive the bar and whose finished signal ends the
 * run. job_ marks a run in progress, and path_ holds the target until finished writes to it.
 * Cancelling just sets the job's flag; the controls return to their idle state when finished
 * arrives.
 */
#include "report/gui/ReportFlow.h"

#include "common/gui/FileDialog.h"
#include "lang/LanguageTable.h"
#include "report/ReportDestination.h"
#include "report/ReportTexts.h"
#include "report/paint/ReportWriter.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QProgressBar>
#include <QUrl>

#include <utility>

namespace tarvex {

ReportFlow::ReportFlow(ProgramContext& ctx, QWidget* window, QAbstractButton* startButton, QProgressBar* progress,
    QAbstractButton* cancelButton)
    : QObject(window)
    , ctx_(ctx)
    , window_(window)
    , startButton_(startButton)
    , progress_(progress)
    , cancelButton_(cancelButton)
{
    connect(cancelButton_, &QAbstractButton::clicked, this, &ReportFlow::cancel);
    showRunning(false);
}

void ReportFlow::setFileChooser(FileChooser chooser)
{
    fileChooser_ = std::move(chooser);
}

void ReportFlow::setPageHook(ReportJob::PageHook hook)
{
    pageHook_ = std::move(hook);
}

// An empty result means that the user gave up. A chooser that was set replaces the whole dialog,
// including the question about replacing a file.
QString ReportFlow::chooseFile(const QString& suggested)
{
    const QString filter = ctx_.text(ReportText::Filter);
    if (fileChooser_)
        return fileChooser_(window_, suggested, filter);
    return chooseFileToSave(window_, ctx_.text(ReportText::DialogTitle), suggested, filter, QStringLiteral("pdf"),
        FileDialogTexts::from([this](int index) { return ctx_.text(index); }), [this](const QString& chosen) {
            return ctx_.messages->question(
                fillTexts(ctx_.text(FileDialogText::Replace), {QDir::toNativeSeparators(chosen)}));
        });
}

void ReportFlow::start(const QString& configDir, const QString& configName)
{
    if (job_)
        return; // one at a time
    const QString chosen = chooseFile(suggestedReportPath(configDir, configName, ctx_.lang));
    if (chosen.isEmpty())
        return;
    path_ = pdfReportPath(chosen);
    // The job's thread starts in its constructor, but its signals reach this thread through the
    // event loop, so connecting afterwards misses none.
    job_ = new ReportJob(configDir, ctx_.lang, QDateTime::currentDateTime(), pageHook_, this);
    connect(job_, &ReportJob::progress, this, &ReportFlow::showProgress);
    connect(job_, &ReportJob::finished, this, &ReportFlow::finished);
    showProgress(0, 0);
    showRunning(true);
}

void ReportFlow::cancel()
{
    if (job_)
        job_->cancel();
}

void ReportFlow::showProgress(int done, int pages)
{
    if (pages == 0) {
        // A range of 0 to 0 makes Qt show a busy bar.
        progress_->setRange(0, 0); // reading and laying out: no count yet
        progress_->setFormat(ctx_.text(ReportText::Preparing));
        return;
    }
    progress_->setRange(0, pages);
    progress_->setValue(done);
    progress_->setFormat(fillNumbers(ctx_.text(ReportText::Writing), {done, pages}));
}

void ReportFlow::showRunning(bool running)
{
    progress_->setVisible(running);
    cancelButton_->setVisible(running);
    startButton_->setEnabled(!running);
}

void ReportFlow::finished()
{
    // Clearing job_ first lets a new report start while a message box below is open. The job
    // itself stays valid in this method, since deleteLater waits for the return to the event loop.
    ReportJob* job = std::exchange(job_, nullptr);
    job->deleteLater(); // it is sending this signal
    showRunning(false);
    // Cancel may come after the last page was drawn, when the job already holds a PDF; the flag
    // still wins and nothing is written.
    if (job->cancelled())
        return;
    const SaveResult written = writePdfReport(path_, job->pdf());
    if (!written.ok) {
        ctx_.messages->error(reportNotWrittenMessage(path_, written.error, ctx_.lang));
        return;
    }
    // Say where it went, and offer to open it there.
    if (ctx_.messages->question(reportSavedQuestion(path_, ctx_.lang)))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path_));
}

} // namespace tarvex
