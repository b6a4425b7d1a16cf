#pragma once
// The Update Device window: the device address, what to transfer, and Execute, which checks that
// the device answers, writes the job file and hands over to the update tool.

#include "common/gui/ProgramDialog.h"
#include "common/xml.h"
#include "update/ReachabilityCheck.h"
#include "update/UpdateTool.h"

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tarvex {

struct ProgramContext;

class TFBoot : public ProgramDialog {
    Q_OBJECT
public:
    // Starts a program and waits for it (program, parameter, hidden); runAndWait by default.
    using ToolStarter = std::function<ToolRun(const QString&, const QString&, bool)>;

    // Form_Type: how the update reaches the device; over Ethernet is the one way this program has.
    enum class FormType { Ethernet = 1 };

    explicit TFBoot(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFBoot() override;

    // Set by the main window before each opening: the configuration's BACnet type (BACnetType),
    // for the job file, and the window's mode.
    void setBACnetType(int type) { bacnetType_ = type; }
    int bacnetType() const { return bacnetType_; }
    void setFormType(FormType type) { formType_ = type; }
    // The open configuration, whose images the update sends, and the converter address those
    // images carry (dotted). Execute asks before it sends the configuration to another address.
    void setConfiguration(const QString& name, const QString& converterAddress);
    // ping_res: the outcome of the last echo attempt.
    PingResult pingResult() const { return pingResult_; }

    // Replacements for tests; the window does not own them. nullptr restores the default.
    void setEchoClient(EchoClient* client);
    void setCheckTiming(CheckTiming* timing);
    void setToolStarter(ToolStarter starter);

    void Set_Lang() override;
    // The reachability check of the address in the boxes; true when the device answered.
    bool pingDevice();
    // Writes ProgramDir/Ethernet_Update.xml from the controls and BACnetType.
    SaveResult writeJobFile();
    // The address as the four boxes hold it, joined with "." (what LastIPAddress keeps).
    QString deviceAddress() const;
    // The address the echo and the job file use: deviceAddress() written plainly when the window
    // accepts it (plainIPv4), as typed otherwise.
    QString targetAddress() const;
    bool isChecking() const { return checking_; }
    // The option and Read Back choice of the last update that was started; the window lives for
    // the whole run, so they are kept until the program ends, and never stored.
    int lastOptionIndex() const { return lastOptionIndex_; }
    bool lastReadBack() const { return lastReadBack_; }

public slots:
    void Btn_UpdateClick();
    void Btn_CancelClick();
    void reject() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The "." key moves on to the next address box and is never typed; true when handled.
    bool KeyPress(QLineEdit* box, QKeyEvent* event);
    void setChecking(bool checking);
    void showConfigurationName();
    // True unless the update would send the configuration to an address other than its
    // converter's and the user answers No.
    bool sendsToTheConverter();
    // True unless the option sends firmware, the firmware file is missing and the user answers No.
    bool firmwareIsThere();
    // Below the buttons: how the tool ended and what it printed; hidden again at each opening.
    void showToolEnd(const ToolRun& run);
    void hideToolEnd();

    ProgramContext& ctx_;
    std::unique_ptr<EchoClient> ownEcho_;
    std::unique_ptr<CheckTiming> ownTiming_;
    EchoClient* echo_ = nullptr;
    CheckTiming* timing_ = nullptr;
    ToolStarter starter_;
    int bacnetType_ = 0;
    FormType formType_ = FormType::Ethernet;
    PingResult pingResult_ = PingResult::None;
    QString echoError_; // what the system said when the last check could not even send
    bool checking_ = false;
    int lastOptionIndex_ = 0;
    bool lastReadBack_ = true;

    QString converterAddress_;
    QFrame* configurationPanel_ = nullptr;
    QLabel* configurationLabel_ = nullptr;
    QLabel* configurationName_ = nullptr;
    QFrame* addressPanel_ = nullptr;
    QFrame* optionsPanel_ = nullptr;
    QFrame* buttonsPanel_ = nullptr;
    QLabel* addressLabel_ = nullptr;
    std::array<QLineEdit*, 4> ip_{};
    QLabel* optionsLabel_ = nullptr;
    QComboBox* options_ = nullptr;
    QCheckBox* readBack_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* update_ = nullptr;
    QFrame* resultPanel_ = nullptr;
    QLabel* result_ = nullptr;
    QLabel* outputLabel_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
    bool resultShown_ = false;
    ToolRun lastRun_;
};

} // namespace tarvex
