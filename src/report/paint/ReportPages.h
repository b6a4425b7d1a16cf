#pragma once
// The report's PDF, drawn page by page with a QPainter from its model: the pages are laid out
// first (rows and pictures measured, never broken across a page), then drawn one after the other.

#include "report/ReportDocument.h"

#include <QByteArray>

#include <atomic>
#include <functional>

namespace tarvex {

struct ReportProgress {
    // After each page is drawn: the pages done and the pages in all. May be called on any thread.
    std::function<void(int done, int pages)> pageDrawn;
    // Set from elsewhere to stop: reportPdf then returns nothing.
    const std::atomic<bool>* cancel = nullptr;
};

// The PDF in memory: the first page with the title, the summary and the contents with page
// numbers; the sections on A4 portrait pages, the rule tables on landscape pages with their
// headings repeated on every page, and the sign-off on the last page. Empty when cancelled.
// Needs a QGuiApplication (fonts); runs on any thread.
QByteArray reportPdf(const ReportDocument& doc, const ReportProgress& progress = {});

} // namespace tarvex
