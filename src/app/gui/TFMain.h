#pragma once
// The main window: the five steps, the configuration box, the version-check timer.
// It lives for the whole run; closing it writes Tarvex.xml and ends the program.

#include "program/ProgramContext.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace tarvex {

class LinkLabel;
class TFNewConfiguration;
class TFOpenConfiguration;

class TFMain : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate for the program at location: folders, settings, language, last configuration.
    TFMain(ProgramContext& ctx, const ProgramLocation& location, QWidget* parent = nullptr);
    ~TFMain() override;

    // The Step 1 windows (the program start sets them once they exist).
    void setConfigurationWindows(TFNewConfiguration* newConfiguration, TFOpenConfiguration* openConfiguration);

    // What the buttons open. The program start sets each once its window exists; a step button
    // without its hook still makes its configuration check, and nothing more.
    std::function<void()> onSetCommunication; // Btn_Prm_Gen, Step 2
    std::function<void()> onDaliAccess; // Btn_DALI_Access, Step 3
    std::function<void()> onSetBACnetAccess; // Btn_Set_BACnet_Access, Step 4
    std::function<void()> onUpdateDevice; // Btn_CreateBin, Step 5 (Update_Device)
    std::function<void()> onOptions; // Btn_Opz: Software Options; call optionsAccepted() after its OK
    std::function<void()> onInfo; // Btn_Info: About
    // Check_Version for the periodic check: true when the server reports a newer version.
    std::function<bool()> versionCheck = [] { return false; };

    // Change_Language calls Set_Lang of this window, then every registered client in the order
    // of registration.
    void registerLanguageClient(std::function<void()> setLang);
    void Change_Language();
    void Set_Lang();

    // Writes Tarvex.xml; a failure is shown as an error message. Returns whether it was written.
    bool Save_Setting();
    // After the Software Options window closed with OK: Save_Setting, then the timer rule.
    void optionsAccepted();
    // Timer_Update runs exactly while EnableInternet and EnableUpdate are both on. A running timer
    // keeps its time; a stopped one starts with its current period.
    void applyTimerRule();

    void Btn_Click(QAbstractButton* button);
    void Create_New_Project();
    void Open_Project();
    // The two lines of the configuration box, from the open configuration.
    void showConfigurationLabels();

    void Timer_UpdateTimer();
    void LL_UpdateLinkClick();

    QTimer* Timer_Update() const { return timer_; }

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose
    void paintEvent(QPaintEvent* event) override;

private:
    void FormCreate(const ProgramLocation& location);
    void layoutWindow();
    QPushButton* addStepButton(const char* name, int left, int top);
    QToolButton* addPictureButton(const char* name, int left, const QIcon& icon);
    QLabel* addLabel(const char* name, int left, int top, int width, int height);
    bool requireConfiguration();
    void placeHomeLink();

    ProgramContext& ctx_;
    TFNewConfiguration* newConfiguration_ = nullptr;
    TFOpenConfiguration* openConfiguration_ = nullptr;
    std::vector<std::function<void()>> languageClients_;

    QLabel* codeLabel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    LinkLabel* LL_Update = nullptr;
    QToolButton* Btn_Info = nullptr;
    QToolButton* Btn_Opz = nullptr;
    QToolButton* Btn_Close = nullptr;
    QLabel* L_Begin = nullptr;
    QFrame* configurationBox_ = nullptr;
    QLabel* configurationLine1_ = nullptr;
    QLabel* configurationLine2_ = nullptr;
    QLabel* L_Step[8] = {};
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Open = nullptr;
    QPushButton* Btn_Prm_Gen = nullptr;
    QPushButton* Btn_DALI_Access = nullptr;
    QPushButton* Btn_Set_BACnet_Access = nullptr;
    QPushButton* Btn_CreateBin = nullptr;
    LinkLabel* homeLink_ = nullptr;
    QFrame* separator_ = nullptr;
    QTimer* timer_ = nullptr;
};

} // namespace tarvex
