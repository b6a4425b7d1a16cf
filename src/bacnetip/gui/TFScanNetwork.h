#pragma once
// The Scan Network window of Set BACnet Access: lists the BACnet/IP devices as they answer
// Who-Is, and reads the objects of one into an EDE file that the EDE import then lists.

#include "bacnetip/NetworkScan.h"
#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"

#include <QTemporaryDir>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace tarvex {

class TFScanNetwork : public ProgramDialog {
    Q_OBJECT
public:
    explicit TFScanNetwork(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFScanNetwork() override;

    void Set_Lang() override;

    // Before each showing: the configuration's BACnet type and port.
    void setConfiguration(int bacnetType, quint16 port);
    // How long a scan waits for answers (tests shorten it).
    void setWaitMs(int ms) { waitMs_ = ms; }
    BACnetClient& client() { return client_; }

    // After Read objects ended the window with OK: the EDE file of the objects and the device's
    // address, for the import.
    QString edeFile() const { return edeFile_; }
    QString deviceAddress() const { return deviceAddress_; }
    const QList<DeviceFound>& devices() const { return scan_.devices(); }
    bool busy() const { return scan_.running() || reader_.running(); }

public slots:
    void Btn_ScanClick();
    void Btn_CancelClick();
    void Btn_Read_ObjectsClick();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void addDevice(const DeviceFound& device);
    void scanEnded(bool cancelled);
    void readEnded(bool ok);
    void setBusy(bool busy);
    bool ensureBound();

    ProgramContext& ctx_;
    BACnetClient client_;
    NetworkScan scan_;
    DeviceObjectReader reader_;
    QTemporaryDir files_;
    int bacnetType_ = 0;
    quint16 port_ = 47808;
    int waitMs_ = 3000;
    QString edeFile_;
    QString deviceAddress_;
    int readingRow_ = -1;

    QLabel* addressesLabel_ = nullptr; // L_Scan_Addresses
    QLineEdit* addresses_ = nullptr; // E_Scan_Addresses
    QPushButton* scanButton_ = nullptr; // Btn_Scan
    QPushButton* cancelButton_ = nullptr; // Btn_Cancel_Scan
    QTableWidget* devicesTable_ = nullptr; // ASG_Devices
    QProgressBar* progress_ = nullptr; // PB_Scan
    QLabel* status_ = nullptr; // L_Scan_Status
    QPushButton* readButton_ = nullptr; // Btn_Read_Objects
    QPushButton* closeButton_ = nullptr; // Btn_Close
};

} // namespace tarvex
