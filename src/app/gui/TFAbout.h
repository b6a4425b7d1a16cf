#pragma once
// About: the program's identity in fixed English texts, and the way to the maker's home page.

#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"

class QLabel;
class QPushButton;

namespace tarvex {

class LinkLabel;

class TFAbout : public ProgramDialog {
    Q_OBJECT
public:
    explicit TFAbout(ProgramContext& ctx, QWidget* parent = nullptr);

    // The window's texts are the same in every language.
    void Set_Lang() override { }

    // Opens homePageUrl() in the default browser (the logo and the link label).
    void LL_WebLinkClick();

    // The program's logo, drawn rather than shipped, at the given edge length.
    static QPixmap logoPicture(int size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* logo_ = nullptr;
    LinkLabel* link_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

} // namespace tarvex
