#include "report/paint/ReportWriter.h"

#include "common/constants.h"
#include "lang/LanguageTable.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace tarvex {

namespace {

constexpr int kResolution = 300; // dots per inch of the PDF's layout
constexpr qreal kMarginMm = 12;
constexpr qreal kBodyPointSize = 8;
constexpr qreal kFooterPointSize = 7;
// A heading this near the foot of a page (as a part of its height) goes to the next page.
constexpr qreal kHeadingRoom = 0.12;

// Qt's layout breaks pages anywhere; a heading alone at the foot of a page starts the next page
// instead. One pass in document order: moving a heading moves only what follows it, which the
// layout places anew when the next heading is looked at.
void keepHeadingsWithText(QTextDocument& text, qreal pageHeight)
{
    // The whole layout first: looking at blocks of a document laid out in part, and moving them,
    // leaves blocks behind at places where nothing draws them.
    text.pageCount();
    const qreal lowest = pageHeight * (1.0 - kHeadingRoom);
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.headingLevel() == 0 || (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        const qreal top = text.documentLayout()->blockBoundingRect(block).top();
        const qreal onPage = top - std::floor(top / pageHeight) * pageHeight;
        if (onPage > lowest) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
    }
}

// The PDF is made in memory, then saved like every other file the program writes.
QByteArray pdfBytes(const ReportDocument& doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Tarvex %1 (%2)").arg(kProgramVersion, kSoftwareCode));

    QTextDocument text;
    // Laid out for the writer, so fonts and tables are measured at its resolution.
    text.documentLayout()->setPaintDevice(&writer);
    QFont body = text.defaultFont();
    body.setPointSizeF(kBodyPointSize);
    text.setDefaultFont(body);
    text.setHtml(doc.html);

    QFont footerFont = body;
    footerFont.setPointSizeF(kFooterPointSize);
    const QFontMetricsF footerMetrics(footerFont, &writer);
    const QRectF paintRect = writer.pageLayout().paintRectPixels(kResolution);
    const qreal footerHeight = footerMetrics.height() * 2.5;
    const QSizeF bodySize(paintRect.width(), paintRect.height() - footerHeight);
    text.setPageSize(bodySize);
    keepHeadingsWithText(text, bodySize.height());
    const int pages = text.pageCount();

    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        const qreal top = page * bodySize.height();
        painter.translate(0, -top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, top, bodySize.width(), bodySize.height());
        text.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), 0));
        const qreal lineY = bodySize.height() + footerMetrics.height() * 0.8;
        painter.drawLine(QPointF(0, lineY), QPointF(bodySize.width(), lineY));
        painter.setPen(QColor(0x44, 0x44, 0x44));
        const QRectF footer(0, lineY + footerMetrics.height() * 0.3, bodySize.width(), footerMetrics.height() * 1.2);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, doc.footer);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, fillNumbers(doc.pageNumbers, {page + 1, pages}));
    }
    painter.end();
    return buffer.data();
}

} // namespace

SaveResult writeReport(const QString& path, const ReportDocument& doc)
{
    switch (reportFormatOf(path)) {
    case ReportFormat::Pdf:
        return saveFileAtomically(path, pdfBytes(doc), Replace::RegularFileOnly);
    case ReportFormat::Html:
        return writeHtmlReport(path, doc);
    case ReportFormat::Unknown:
        break;
    }
    return {false, QStringLiteral("a report is written as .pdf or .html")};
}

namespace {
QtMessageHandler previousHandler = nullptr;

// While the application starts, the platform's notes on the session ("XDG_RUNTIME_DIR not set")
// say nothing about the command's work; errors still come through.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        previousHandler(type, context, message);
}
} // namespace

std::unique_ptr<QCoreApplication> headlessPaintApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(startupMessages);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    return app;
}

} // namespace tarvex
