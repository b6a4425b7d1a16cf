#pragma once
// The Set Communication window: edits ParGen.xml of the open configuration.

#include "pargen/ParGenData.h"
#include "program/ProgramContext.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tarvex {

class TFParGen : public QDialog {
    Q_OBJECT
public:
    explicit TFParGen(ProgramContext& ctx, QWidget* parent = nullptr);

    // Writes every caption, hint and title from the language table.
    void Set_Lang();
    // Places the groups for the current BACnet type and collapse state and sizes the window.
    void Move_GroupBoxs();

    // The values of the fields, as OK would check and write them.
    ParGenData Get_Data() const;
    // True after any edit since the window was last filled.
    bool isChanged() const { return Is_Change; }
    // The expanded flag of a group (GB_BACnet_Type, GB_BACnet, GB_BACnet_Serial, GB_DALI).
    bool isGroupExpanded(const QGroupBox* box) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape behaves as the Cancel button.
    void reject() override;

private slots:
    void On_Change();
    void On_Click();
    void BACnetTypeChange();
    void Btn_GB_Collapse();
    void Btn_GB_Expande();
    void Btn_OKClick();
    void Btn_CancelClick();

private:
    struct Group {
        QGroupBox* box = nullptr;
        QToolButton* collapse = nullptr;
        QToolButton* expand = nullptr;
        bool expanded = true; // GB_..._Visible
        QList<QWidget*> controls; // everything inside the group but the two buttons
        QList<QWidget*> bacnetIpOnly; // rows shown in BACnet/IP mode only
    };

    void FormCreate();
    void FormShow();
    void FormActivate();
    void Put_Data(const ParGenData& data);

    Group& addGroup(const QString& name);
    Group* groupOfButton(QObject* button);
    QLabel* addLabel(Group& g, const QString& name, int x, int y, int w, int h);
    QLineEdit* addEdit(Group& g, const QString& name, int x, int y, int w);
    QComboBox* addList(Group& g, const QString& name, int x, int y, int w, const QStringList& items);
    QCheckBox* addCheck(Group& g, const QString& name, int x, int y, int w, int h);
    void addByteRow(Group& g, const QString& prefix, int y, QLineEdit* (&fields)[4]);
    int placeGroup(Group& g, int top, int expandedHeight, bool bacnetIp);

    ProgramContext& ctx_;
    bool Is_Change = false;

    Group gType_;
    Group gBACnet_;
    Group gSerial_;
    Group gDALI_;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

    QLabel* L_BACnet_Type_Type = nullptr;
    QComboBox* CB_BACnet_Type = nullptr;

    QLabel* L_BACnet_IP = nullptr;
    QLabel* L_BACnet_SM = nullptr;
    QLineEdit* E_IP[4] = {};
    QLineEdit* E_SM[4] = {};
    QLineEdit* E_GAT[4] = {};
    QCheckBox* CB_BACnetIP_EN_GAT = nullptr;
    QLabel* L_BACnet_Port = nullptr;
    QLineEdit* E_BACnetIP_Port = nullptr;
    QLabel* L_BACnet_Dev_Name = nullptr;
    QLineEdit* E_BACnet_Name_Station = nullptr;
    QLabel* L_BACnet_Dev_Ident = nullptr;
    QLineEdit* E_BACnet_Dev_Ide = nullptr;

    QLabel* L_BACnet_Serial_Baud = nullptr;
    QComboBox* CB_BACnet_Ser_Baud = nullptr;
    QLabel* L_BACnet_Serial_Parity = nullptr;
    QComboBox* CB_BACnet_Ser_Parity = nullptr;
    QLabel* L_BACnet_Serial_Dev_Name = nullptr;
    QLineEdit* E_BACnet_Ser_Name_Station = nullptr;
    QLabel* L_BACnet_Serial_MAC_Add = nullptr;
    QLineEdit* E_BACnet_Ser_ID = nullptr;
    QLabel* L_BACnetSer_MaxMaster = nullptr;
    QLineEdit* E_BACnet_Ser_MaxMaster = nullptr;
    QLabel* L_BACnetSer_MaxInfoFrames = nullptr;
    QLineEdit* E_BACnet_Ser_MaxInfoFrames = nullptr;
    QLabel* L_BACnet_Ser_Dev_Ide = nullptr;
    QLineEdit* E_BACnet_Ser_Dev_Ide = nullptr;
    QLabel* L_BACnet_Ser_Network = nullptr;
    QLineEdit* E_BACnet_Ser_Network = nullptr;

    QLabel* L_DALI_Console_Port = nullptr;
    QLineEdit* E_DALI_Console_Port = nullptr;
    QCheckBox* CB_DALI_En_DALI2 = nullptr;
    QCheckBox* CB_DALI_Disable_Scan = nullptr;

    QList<QLineEdit*> addressBytes_; // the '.' key walks through these in order
};

} // namespace tarvex
