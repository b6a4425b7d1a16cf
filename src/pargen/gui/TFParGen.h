#pragma once
// The Set Communication window: edits ParGen.xml of the open configuration.

#include "common/check.h"
#include "common/gui/ProgramDialog.h"
#include "pargen/ParGenData.h"
#include "program/ProgramContext.h"

#include <QHash>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace tarvex {

class CollapsibleGroup;

class TFParGen : public ProgramDialog {
    Q_OBJECT
public:
    explicit TFParGen(ProgramContext& ctx, QWidget* parent = nullptr);

    // Writes every caption, hint and title from the language table.
    void Set_Lang() override;
    // Places the groups for the current BACnet type and collapse state and sizes the window. A
    // window taller than its screen has room for scrolls its groups; OK and Cancel stay in view.
    void Move_GroupBoxs();

    // The values of the fields, as OK would check and write them.
    ParGenData Get_Data() const;
    // True when a value differs from what the window was last filled with.
    bool isChanged() const;
    // Counts the rules of the configuration's BACnet tables whose slave address does not fit a
    // BACnet type. With it, OK asks before saving a new type that leaves such rules.
    void setRulesWithUnfitAddress(std::function<qsizetype(int bacnetType)> count) { unfitRules_ = std::move(count); }
    // The expanded flag of a group (GB_BACnet_Type, GB_BACnet, GB_BACnet_Serial, GB_DALI).
    bool isGroupExpanded(const QGroupBox* box) const;

protected:
    void FormShow() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool hasEdits() override;
    QString discardQuestion() const override;

private slots:
    void On_Change();
    void On_Click();
    void Btn_OKClick();
    void Btn_CancelClick();

private:
    void FormActivate();
    void Put_Data(const ParGenData& data);
    // After a failed check: the field of the refused value takes the focus, its group unfolded
    // and scrolled into view.
    void showFailedField(const CheckFailure& failure);
    // True when the type is unchanged, leaves every BACnet rule valid, or the user keeps it anyway.
    bool typeChangeKeepsRules(const ParGenData& data);

    CollapsibleGroup* addGroup(const QString& name);
    QLabel* addLabel(QWidget* group, const QString& name, int x, int y, int w, int h);
    QLineEdit* addEdit(QWidget* group, const QString& name, int x, int y, int w);
    QComboBox* addList(QWidget* group, const QString& name, int x, int y, int w, const QStringList& items);
    QCheckBox* addCheck(QWidget* group, const QString& name, int x, int y, int w, int h);
    void addByteRow(QWidget* group, const QString& prefix, int y, QLineEdit* (&fields)[4]);
    QList<CollapsibleGroup*> groups() const;

    ProgramContext& ctx_;
    EditedFiles edited_; // ParGen.xml as FormShow read it
    bool isChange_ = false; // Is_Change
    ParGenData openedData_; // the values as the window was filled
    ParGenKept kept_; // what the file holds that the window does not show, written back at OK
    std::function<qsizetype(int)> unfitRules_;

    CollapsibleGroup* typeGroup_ = nullptr;
    CollapsibleGroup* addressGroup_ = nullptr; // BACnet (BACnet/IP) or Ethernet Update (the others)
    CollapsibleGroup* serialGroup_ = nullptr;
    CollapsibleGroup* daliGroup_ = nullptr;
    QList<QWidget*> bacnetIpOnly_; // rows of the address group shown in BACnet/IP mode only

    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;

    QLabel* typeLabel_ = nullptr;
    QComboBox* type_ = nullptr;

    QLabel* ipLabel_ = nullptr;
    QLabel* subnetLabel_ = nullptr;
    QLineEdit* ip_[4] = {};
    QLineEdit* subnet_[4] = {};
    QLineEdit* gateway_[4] = {};
    QCheckBox* gatewayEnabled_ = nullptr;
    QLabel* portLabel_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLabel* deviceNameLabel_ = nullptr;
    QLineEdit* deviceName_ = nullptr;
    QLabel* deviceIdLabel_ = nullptr;
    QLineEdit* deviceId_ = nullptr;

    QLabel* baudLabel_ = nullptr;
    QComboBox* baud_ = nullptr;
    QLabel* parityLabel_ = nullptr;
    QComboBox* parity_ = nullptr;
    QLabel* serialNameLabel_ = nullptr;
    QLineEdit* serialName_ = nullptr;
    QLabel* macLabel_ = nullptr;
    QLineEdit* mac_ = nullptr;
    QLabel* maxMasterLabel_ = nullptr;
    QLineEdit* maxMaster_ = nullptr;
    QLabel* maxInfoFramesLabel_ = nullptr;
    QLineEdit* maxInfoFrames_ = nullptr;
    QLabel* serialDeviceIdLabel_ = nullptr;
    QLineEdit* serialDeviceId_ = nullptr;
    QLabel* networkLabel_ = nullptr;
    QLineEdit* network_ = nullptr;

    QLabel* consolePortLabel_ = nullptr;
    QLineEdit* consolePort_ = nullptr;
    QCheckBox* dali2_ = nullptr;
    QCheckBox* disableScan_ = nullptr;

    QList<QLineEdit*> addressBytes_; // the '.' key walks through these in order
    QScrollArea* groupsArea_ = nullptr; // the groups, below the header
    QWidget* groupsPane_ = nullptr;
    QHash<QString, QWidget*> fieldOfKey_; // the control that shows each ParGen.xml key
};

} // namespace tarvex
