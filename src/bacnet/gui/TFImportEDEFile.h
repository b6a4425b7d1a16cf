#pragma once
// The Import BACnet EDE File window: lists the objects of an EDE file and lets the user choose
// which to read and which to write, and the slave address they belong to. Lists of tens of
// thousands of objects are narrowed with the filter box; the marks of the objects it hides stay.

#include "bacnet/BACnetAccessData.h"
#include "bacnet/EdeFile.h"
#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tarvex {

class Grid;
class RuleTableView;

// Columns of the selection table.
namespace EdeCol {
enum : int {
    Number = 0, // the object's number in the list (not the row's: the filter hides rows)
    Import,
    Read,
    Write,
    Device, // the device object instance: one file may list the objects of several devices
    Keyname,
    Name,
    ObjectType, // "0 - Analog Input"
    Instance,
    Unit,
    Commandable,
    Description, // last: it takes the width that is left
    Count
};
}

class TFImportEDEFile : public ProgramDialog {
    Q_OBJECT
public:
    explicit TFImportEDEFile(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFImportEDEFile() override;

    void Set_Lang() override;

    // Set by the Set BACnet Access window before each showing: EDE_File, the file to list;
    // App_BACnet_Type, the configuration's BACnet type; and the rows its tables hold, against
    // which OK counts the chosen objects that are already there.
    void setEdeFile(const QString& path) { edeFile_ = path; }
    void setBACnetType(int type) { bacnetType_ = type; }
    void setTargetTables(const BACnetAccessData& tables) { targetTables_ = tables; }
    // List_EDE_Var: the objects read at the last showing, with the user's marks.
    const QList<EdeObject>& objects() const { return objects_; }
    // The device whose objects are shown and imported; -1: all devices. The choice is offered when
    // the file lists objects of more than one device, and OK then imports those of one device only.
    void chooseDevice(int deviceInstance);
    int chosenDevice() const;
    QList<int> devices() const { return devices_; }
    QComboBox* deviceChoice() const { return deviceBox_; }
    // The answer to OK's question: import only the objects that are not in the tables yet.
    bool onlyNewObjects() const { return onlyNew_; }

    // The address box text (kept between imports).
    QString address() const;
    void setAddress(const QString& address);
    // The selection table; row r shows object shownObject(r).
    RuleTableView* table() const { return objectsTable_; }
    Grid& grid() const;
    // The index in objects() of the object a table row shows; -1 for a row that shows none.
    int shownObject(int row) const;
    int shownCount() const { return int(shown_.size()); }

    // Reads the EDE file into the list; returns the message for the user, empty when there is none.
    QString Load_EDE_File();
    // The objects that pass the filter, one row each (an empty list: one empty row).
    void Show_Data_in_Grid();
    void Cancel_EDE_List_Vars();
    // Keeps the marks of the row's object in step with a check box of column 1, 2 or 3.
    void ACGCheckBoxClick(int column, int row, bool state);

public slots:
    // Mark or unmark the objects shown; hidden ones keep their marks.
    void Btn_Select_AllClick();
    void Btn_Unselect_AllClick();
    void Btn_OKClick();
    void Btn_CancelClick();

protected:
    void FormShow() override;

private:
    void setTableTexts();
    void fitColumns();
    void applyFilter();
    void fillDeviceChoice();
    void markShown(bool import);
    void gridCellsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn);

    ProgramContext& ctx_;
    QString edeFile_;
    int bacnetType_ = 0;
    BACnetAccessData targetTables_;
    QList<EdeObject> objects_;
    // Per object, the texts the list shows and the filter searches.
    QStringList typeLabels_;
    QStringList instances_;
    QStringList units_;
    QStringList deviceTexts_;
    QList<int> devices_; // every device of the list, in the order they first appear
    QList<int> shown_; // the objects the rows show, in list order
    bool onlyNew_ = false;
    bool filling_ = false; // the window itself is changing cells

    QLabel* addressLabel_ = nullptr; // L_ID_IP
    QLineEdit* addressEdit_ = nullptr; // E_ID_IP
    QLabel* filterLabel_ = nullptr; // L_Filter
    QLineEdit* filterEdit_ = nullptr; // E_Filter
    QLabel* shownLabel_ = nullptr; // L_Shown: "12 of 10000 objects shown"
    QLabel* deviceLabel_ = nullptr; // L_Device
    QComboBox* deviceBox_ = nullptr; // CB_Device: all devices, then each device
    RuleTableView* objectsTable_ = nullptr; // ACG
    QPushButton* selectAllButton_ = nullptr;
    QPushButton* unselectAllButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace tarvex
