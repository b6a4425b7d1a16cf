#pragma once
// The main window: the five steps, the configuration box, the version-check timer.
// It lives for the whole run; closing it writes Tarvex.xml and ends the program.

#include "program/ProgramContext.h"
#include "report/gui/ReportFlow.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAbstractButton;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class QToolButton;

namespace tarvex {

class LinkLabel;
class WindowHeader;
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

    // Asks for the name of the report file: (parent, suggested path, filter) -> the chosen path,
    // empty when cancelled.
    using FileChooser = ReportFlow::FileChooser;
    // Replaces the save-file dialog of the Report button (tests); empty restores the standard one.
    void setReportFileChooser(FileChooser chooser);
    // Called on the report's thread after each page it draws (tests hold the report there).
    void setReportPageHook(std::function<void(int page)> hook);

    // isNewerVersion for the periodic check: true when the server reports a newer version.
    // Without one the check finds nothing. It runs on a thread of its own, on a copy taken when
    // the query starts.
    void setVersionCheck(std::function<bool()> versionCheck);

    // Change_Language: Set_Lang of this window, then languageChanged, whose receivers run in the
    // order they were connected.
    void Change_Language();
    void Set_Lang();

    // Writes Tarvex.xml: asks first when another program has changed it since the start (No: it is
    // not written, Declined), keeps a file the start could not read beside it (a failure to keep:
    // not written, CannotKeep); a failed write is shown as an error message. When closing, the
    // question offers Overwrite, Close without saving (Skipped) and Stay open (Declined).
    EditedFiles::Go Save_Setting(bool closing = false);
    // After the Software Options window closed with OK: Save_Setting, then the timer rule.
    void optionsAccepted();
    // Timer_Update runs exactly while EnableInternet and EnableUpdate are both on. A running timer
    // keeps its time; a stopped one starts with its current period.
    void applyTimerRule();

    void Btn_Click(QAbstractButton* button);
    void Create_New_Project();
    void Open_Project();
    // The Report button: the open configuration's commissioning report through ReportFlow, with
    // its pages counted in PB_Report and Btn_Report_Cancel to stop it.
    void Write_Report();
    void Btn_Report_CancelClick();
    bool reportRunning() const { return reportFlow_->running(); }
    // Opens the configuration of that name, as Open Configuration does after OK (the Site window).
    void openConfigurationNamed(const QString& name);
    // The two lines of the configuration box, from the open configuration.
    void showConfigurationLabels();

    // Starts the version check on a thread of its own and returns at once: the window stays free
    // while the server is slow or silent. The update link shows the answer when it arrives, and the
    // timer goes on with the later period. A tick while a query runs does nothing.
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick();

    QTimer* Timer_Update() const { return timer_; }

signals:
    // What the buttons open. A step button makes its configuration check first, and sends
    // nothing when no configuration is open.
    void setCommunicationRequested(); // Btn_Prm_Gen, Step 2
    void daliAccessRequested(); // Btn_DALI_Access, Step 3
    void setBACnetAccessRequested(); // Btn_Set_BACnet_Access, Step 4
    void updateDeviceRequested(); // Btn_CreateBin, Step 5 (Update_Device)
    void siteRequested(); // Btn_Site: the Site window, with or without an open configuration
    void optionsRequested(); // Btn_Opz: Software Options; call optionsAccepted() after its OK
    void infoRequested(); // Btn_Info: About
    // Change_Language has written this window's texts; the other windows follow.
    void languageChanged();

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose

private:
    void FormCreate(const ProgramLocation& location);
    void layoutWindow();
    QPushButton* addStepButton(const char* name, int left, int top);
    QToolButton* addPictureButton(const char* name, int left, const QIcon& icon);
    QLabel* addLabel(const char* name, int left, int top, int width, int height);
    bool requireConfiguration();
    void placeHomeLink();
    void versionCheckAnswered(bool newer);
    void stopVersionQuery();

    ProgramContext& ctx_;
    TFNewConfiguration* newConfiguration_ = nullptr;
    TFOpenConfiguration* openConfiguration_ = nullptr;
    std::function<bool()> versionCheck_;

    WindowHeader* header_ = nullptr;
    LinkLabel* updateLink_ = nullptr;
    QToolButton* infoButton_ = nullptr;
    QToolButton* optionsButton_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QLabel* beginLabel_ = nullptr;
    QFrame* configurationBox_ = nullptr;
    QLabel* configurationLine1_ = nullptr;
    QLabel* configurationLine2_ = nullptr;
    QLabel* stepLabels_[8] = {};
    QPushButton* newButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* setCommunicationButton_ = nullptr;
    QPushButton* daliAccessButton_ = nullptr;
    QPushButton* setBACnetAccessButton_ = nullptr;
    QPushButton* updateDeviceButton_ = nullptr;
    LinkLabel* homeLink_ = nullptr;
    QFrame* separator_ = nullptr;
    QPushButton* reportButton_ = nullptr; // Btn_Report, below the separator
    QPushButton* siteButton_ = nullptr; // Btn_Site, beside it
    QTimer* timer_ = nullptr;
    std::unique_ptr<QThread> versionQuery_; // while a periodic query runs
    QProgressBar* reportProgress_ = nullptr; // PB_Report, while a report is made
    QPushButton* reportCancelButton_ = nullptr; // Btn_Report_Cancel
    ReportFlow* reportFlow_ = nullptr; // what the Report button starts, a child of this window
};

} // namespace tarvex
