#pragma once
// Software Options: the language, the internet options and the two table behaviours.
// The window edits ctx.settings only on OK; the caller then writes the settings file and
// applies the version-check timer rule.

#include "app/LanguageList.h"
#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace tarvex {

class TFOptions : public ProgramDialog {
    Q_OBJECT
public:
    explicit TFOptions(ProgramContext& ctx, QWidget* parent = nullptr);

    // The check behind Btn_Check_Update; checkForNewVersion() unless replaced.
    void setVersionCheck(std::function<bool()> versionCheck);

    void Set_Lang() override;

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

signals:
    // A language was picked on the Language page and loaded into the table: the main window's
    // Change_Language follows. With nothing connected, the window re-applies its own texts.
    void languageChosen();

protected:
    void FormShow() override;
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
    std::function<bool()> versionCheck_;

    LanguageList languages_; // SL_Languages
    int showPage_ = 1; // Show_Page
    QString languageInUse_; // Language_In_Use
    bool newVersionFound_ = false;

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
