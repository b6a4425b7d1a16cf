#pragma once
// The report's pictures in a window: the internal data array as a strip of its places and the
// function chains, drawn by the same code as the PDF pages, at one pixel a point.

#include "report/ReportModel.h"

#include <QWidget>

namespace tarvex {

class ReportPictureView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPictureView(QWidget* parent = nullptr);

    void showPictures(const ReportDataStrip& strip, const ReportChains& chains);
    const ReportDataStrip& strip() const { return strip_; }
    const ReportChains& chains() const { return chains_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReportDataStrip strip_;
    ReportChains chains_;
};

} // namespace tarvex
