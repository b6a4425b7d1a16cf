#pragma once
// The commissioning report made off the window's thread: the configuration folder read, the
// report built and its PDF drawn on a thread of its own, page by page, so that the window goes on
// taking clicks; Cancel stops it between two pages. Nothing is written here: the window saves the
// finished PDF (writePdfReport), so a cancelled report leaves no file and an old one whole.

#include "lang/LanguageTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace tarvex {

class ReportJob : public QObject {
    Q_OBJECT
public:
    // Called on the job's thread after each page is drawn (tests hold the job there).
    using PageHook = std::function<void(int page)>;

    // Starts at once, with a copy of lang, so a change of language meanwhile does not reach it.
    ReportJob(const QString& configDir, const LanguageTable& lang, const QDateTime& when, PageHook pageHook = {},
        QObject* parent = nullptr);
    // Cancels and waits for the thread.
    ~ReportJob() override;

    void cancel();
    bool cancelled() const { return cancel_.load(); }
    // The PDF once finished; empty when cancelled.
    const QByteArray& pdf() const { return pdf_; }

signals:
    // pages is 0 while the configuration is read and the pages are laid out.
    void progress(int done, int pages);
    void finished();

private:
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> cancel_{false};
    QByteArray pdf_;
};

} // namespace tarvex
