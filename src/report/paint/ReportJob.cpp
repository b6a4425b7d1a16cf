#include "report/paint/ReportJob.h"

#include "report/ReportDocument.h"
#include "report/paint/ReportPages.h"

#include <QThread>

namespace tarvex {

ReportJob::ReportJob(
    const QString& configDir, const LanguageTable& lang, const QDateTime& when, PageHook pageHook, QObject* parent)
    : QObject(parent)
{
    thread_.reset(QThread::create([this, configDir, lang, when, pageHook = std::move(pageHook)] {
        const ReportDocument doc = buildReport(snapshotConfiguration(configDir, lang), lang, when);
        if (cancel_.load())
            return;
        const auto pageDrawn = [this, &pageHook](int done, int pages) {
            // Shown on the window's thread; dropped if the job is gone by then.
            QMetaObject::invokeMethod(
                this, [this, done, pages] { emit progress(done, pages); }, Qt::QueuedConnection);
            if (pageHook)
                pageHook(done);
        };
        QByteArray pdf = reportPdf(doc, {pageDrawn, &cancel_});
        if (!cancel_.load())
            pdf_ = std::move(pdf);
    }));
    thread_->setObjectName(QStringLiteral("Report"));
    // finished comes from the job's thread; the window hears it on its own.
    connect(thread_.get(), &QThread::finished, this, [this] {
        thread_->wait(); // finished is sent just before the thread ends
        emit finished();
    });
    thread_->start();
}

ReportJob::~ReportJob()
{
    cancel_ = true;
    thread_->wait();
}

void ReportJob::cancel()
{
    cancel_ = true;
}

} // namespace tarvex
