#pragma once
// The Update Device window: the device address, what to transfer, and Execute, which checks that
// the device answers, writes the job file and hands over to the update tool.

#include "common/xml.h"
#include "update/ReachabilityCheck.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvex {

struct ProgramContext;

class TFBoot : public QDialog {
    Q_OBJECT
public:
    // Starts a program and waits for it (program, parameter, hidden); Start_Program by default.
    using ToolStarter = std::function<void(const QString&, const QString&, bool)>;

    explicit TFBoot(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFBoot() override;

    int BACnetType = 0; // the configuration's BACnet type, for the job file
    int Form_Type = 1; // 1: update over Ethernet, the only mode this program has
    PingResult ping_res = PingResult::None; // outcome of the last echo attempt

    void setBACnetType(int type) { BACnetType = type; }
    void setFormType(int type) { Form_Type = type; }

    // Replacements for tests; the window does not own them. nullptr restores the default.
    void setEchoClient(EchoClient* client);
    void setCheckTiming(CheckTiming* timing);
    void setToolStarter(ToolStarter starter);

    void Set_Lang();
    void FormShow();
    // The reachability check of the address in the boxes; true when the device answered.
    bool Send_Ping();
    // Writes ProgramDir/Ethernet_Update.xml from the controls and BACnetType.
    SaveResult Compile_XML_Parameter_New_Boot();
    // The address as the four boxes hold it, joined with ".".
    QString deviceAddress() const;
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
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The "." key moves on to the next address box and is never typed; true when handled.
    bool KeyPress(QLineEdit* box, QKeyEvent* event);
    void setChecking(bool checking);

    ProgramContext& ctx_;
    std::unique_ptr<EchoClient> ownEcho_;
    std::unique_ptr<CheckTiming> ownTiming_;
    EchoClient* echo_ = nullptr;
    CheckTiming* timing_ = nullptr;
    ToolStarter starter_;
    bool checking_ = false;
    int lastOptionIndex_ = 0;
    bool lastReadBack_ = true;

    QFrame* headerPanel_ = nullptr;
    QFrame* addressPanel_ = nullptr;
    QFrame* optionsPanel_ = nullptr;
    QFrame* buttonsPanel_ = nullptr;
    QLabel* codeLabel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    QLabel* addressLabel_ = nullptr;
    std::array<QLineEdit*, 4> ip_{};
    QLabel* optionsLabel_ = nullptr;
    QComboBox* options_ = nullptr;
    QCheckBox* readBack_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* update_ = nullptr;
};

} // namespace tarvex
