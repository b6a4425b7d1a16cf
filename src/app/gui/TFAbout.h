#pragma once
// About: the program's identity in fixed English texts, and the way to the maker's home page.

#include "program/ProgramContext.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarvex {

class LinkLabel;

class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(ProgramContext& ctx, QWidget* parent = nullptr);

    // Opens homePageUrl() in the default browser (the logo and the link label).
    void LL_WebLinkClick();

    // The program's logo, drawn rather than shipped, at the given edge length.
    static QPixmap logoPicture(int size);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* logo_ = nullptr;
    LinkLabel* link_ = nullptr;
    QPushButton* btnOK_ = nullptr;
};

} // namespace tarvex
