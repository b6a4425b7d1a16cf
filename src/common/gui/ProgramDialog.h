#pragma once
// The frame every dialog of the program shares. A dialog is built once, at the start, and shown
// modally as often as the user opens it:
//   - creation: the constructor builds the controls and ends with Set_Lang();
//   - language: Set_Lang() writes every caption, hint and title from the language table; the
//     main window's Change_Language calls it on the dialogs that follow the language;
//   - show: every opening (not a show by the window system) runs FormShow(), which fills the
//     controls from the window's files or from defaults, then placeOnScreen(), then Qt's own
//     handling of the show;
//   - the header band (createHeader) and the buttons (makeButton, common/gui/DialogButton.h);
//   - what FormShow found wrong is shown once the window stands on the screen
//     (showErrorsAfterShow), so that the message boxes stand over it.

#include "common/gui/WindowHeader.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <map>

class QVBoxLayout;

namespace tarvex {

class Messages;

namespace DialogText {
enum : int {
    DiscardQuestion = 424, // the question of discardQuestion() in every window that edits a file
};
} // namespace DialogText

class ProgramDialog : public QDialog {
    Q_OBJECT
public:
    virtual void Set_Lang() = 0;

protected:
    ProgramDialog(const QString& objectName, QWidget* parent);

    // Fills the controls at each opening; nothing by default.
    virtual void FormShow() { }
    // Places the window at each opening, after FormShow: centred on its screen by default, and
    // inside the screen's available area.
    virtual void placeOnScreen();
    // Moves the window, frame included, inside the available area of its screen (the top-left
    // corner first, for a window larger than the screen). For a window that grows while open.
    void keepOnScreen();
    // For a resizable window: each opening takes the size kept in sizes under the objectName
    // (within the available area of its screen), and each closing keeps the size it had there.
    // sizes must outlive the window.
    void rememberSizeIn(std::map<QString, QSize>& sizes) { rememberedSizes_ = &sizes; }
    // Whether an opening found a size kept for this window.
    bool hasRememberedSize() const;
    // The largest client area for which the window's frame fits the available area of its screen.
    QSize roomOnScreen() const;

    // The window's header band, for the top of its layout, or at a fixed place.
    WindowHeader* createHeader(WindowHeader::Arrangement arrangement = WindowHeader::Arrangement::Stacked);
    WindowHeader* createHeader(const QRect& band, const QRect& code, const QRect& description);
    WindowHeader* header() const { return header_; }
    // The window's layout with the header band (createHeader) across its top, edge to edge: the
    // window's parts go below it, one above the other, with no space between them.
    QVBoxLayout* createHeaderLayout();
    // createHeaderLayout with one body below the header, within the dialogs' margins, which takes
    // the height left when stretch is 1: the layout to fill.
    QVBoxLayout* createHeaderAndBody(int stretch = 1);

    // Shows each text in an error box, one after the other, once the window is on the screen;
    // nothing when it has been closed meanwhile. Empty texts are left out.
    void showErrorsAfterShow(Messages& messages, const QStringList& texts);

    // One rule for leaving without saving: Cancel (connected to leaveWithoutSaving), Escape and
    // the title bar's close box all leave through mayLeave(). When hasEdits() says that something
    // differs from what the window opened with, each of them asks discardQuestion() first, and
    // No keeps the window and its edits; with no edit none of them asks. reject() called by the
    // program does not ask.
    void askBeforeDiscarding(Messages* messages) { discardMessages_ = messages; }
    virtual bool hasEdits() { return false; }
    virtual QString discardQuestion() const { return {}; }
    bool mayLeave();
    void leaveWithoutSaving();
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    void showEvent(QShowEvent* event) final;
    void hideEvent(QHideEvent* event) override;

private:
    WindowHeader* header_ = nullptr;
    Messages* discardMessages_ = nullptr;
    std::map<QString, QSize>* rememberedSizes_ = nullptr;

    void takeRememberedSize();
};

} // namespace tarvex
