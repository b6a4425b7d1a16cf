#pragma once
// Software Options: the language, the internet options and the two table behaviours.
// The window edits ctx.settings only on OK; the caller then writes the settings file and
// applies the version-check timer rule.

#include "app/LanguageList.h"
#include "program/ProgramContext.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace tarvex {

class WindowHeader;

class TFOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFOptions(ProgramContext& ctx, QWidget* parent = nullptr);

    // The main window's Change_Language, run after a language was picked on the Language page.
    // Without one the window re-applies only its own texts.
    void setChangeLanguage(std::function<void()> changeLanguage);
    // The check behind Btn_Check_Update; checkForNewVersion() unless replaced.
    void setVersionCheck(std::function<bool()> versionCheck);

    void Set_Lang();
    void FormShow();

    QString languageInUse() const { return languageInUse_; }
    int shownPage() const { return showPage_; }

    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void Btn_OKClick();
    void Btn_PreviousClick();
    void Btn_NextClick();
    void LL_Check_UpdateLinkClick();
    // A click on the picture or the name of slot 1..6 of the page shown.
    void Language_Click(int slot);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLanguagePage(QWidget* page);
    void buildConnectionPage(QWidget* page);
    void buildSoftwarePage(QWidget* page);
    void showLanguagePage();
    void writeSelectedLanguage();
    void writePageLabel();
    void writeCheckResult();

    ProgramContext& ctx_;
    std::function<void()> changeLanguage_;
    std::function<bool()> versionCheck_;

    LanguageList languages_; // SL_Languages
    int showPage_ = 1; // Show_Page
    QString languageInUse_; // Language_In_Use
    bool newVersionFound_ = false;

    WindowHeader* header_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* tabLanguage_ = nullptr;
    QWidget* tabConnection_ = nullptr;
    QWidget* tabSoftware_ = nullptr;

    QLabel* selectedLanguage_ = nullptr;
    std::array<QLabel*, LanguageList::kSlotsPerPage> flags_{};
    std::array<QLabel*, LanguageList::kSlotsPerPage> names_{};
    QLabel* pageLabel_ = nullptr;
    QPushButton* btnPrevious_ = nullptr;
    QPushButton* btnNext_ = nullptr;

    QCheckBox* cbEnCon_ = nullptr;
    QCheckBox* cbUpdate_ = nullptr;
    QPushButton* btnCheckUpdate_ = nullptr;
    QLabel* llCheckUpdate_ = nullptr;

    QCheckBox* cbJumpTable_ = nullptr;
    QCheckBox* cbAutoSize_ = nullptr;

    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

} // namespace tarvex
