#pragma once
// The Report button's flow, from the button to the file: it asks where (the save dialog, at a
// name beside the configuration), makes the report off the window's thread (ReportJob: the
// configuration read once, the report laid out and its PDF drawn page by page) while a bar
// counts the pages and a Cancel button can stop it, saves the PDF, says where it went and offers
// to open it. A cancelled report writes nothing; a failed write is shown with the system's
// reason. The window that has the button keeps its controls and only hands them over.

#include "program/ProgramContext.h"
#include "report/paint/ReportJob.h"

#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QProgressBar;
class QWidget;

namespace tarvex {

class ReportFlow : public QObject {
    Q_OBJECT
public:
    // Asks for the name of the report file: (parent, suggested path, filter) -> the chosen path,
    // empty when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)>;

    // The window's controls: the button that starts a report, disabled while one is made; the bar
    // that counts its pages and the button that stops it, shown only then. The flow is a child of
    // window, which parents the dialogs and message boxes.
    ReportFlow(ProgramContext& ctx, QWidget* window, QAbstractButton* startButton, QProgressBar* progress,
        QAbstractButton* cancelButton);

    // Replaces the save-file dialog (tests); empty restores the standard one.
    void setFileChooser(FileChooser chooser);
    // Called on the report's thread after each page it draws (tests hold the report there).
    void setPageHook(ReportJob::PageHook hook);

    // Asks where, then makes the report of the configuration in configDir, named configName. One
    // at a time: nothing happens while a report is being made.
    void start(const QString& configDir, const QString& configName);
    // Stops the report being made at its next page; it then writes nothing.
    void cancel();
    bool running() const { return job_ != nullptr; }

private:
    QString chooseFile(const QString& suggested);
    void showProgress(int done, int pages);
    void showRunning(bool running);
    void finished();

    ProgramContext& ctx_;
    QWidget* window_;
    QAbstractButton* startButton_;
    QProgressBar* progress_;
    QAbstractButton* cancelButton_;
    FileChooser fileChooser_;
    ReportJob::PageHook pageHook_;
    ReportJob* job_ = nullptr; // the report being made, a child of this flow
    QString path_; // where it goes
};

} // namespace tarvex
