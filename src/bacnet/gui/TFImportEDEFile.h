#pragma once
// The Import BACnet EDE File window: lists the objects of an EDE file and lets the user choose
// which to read and which to write, and the slave address they belong to.

#include "bacnet/EdeFile.h"
#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tarvex {

class Grid;
class RuleTableView;

// Columns of the selection table.
namespace EdeCol {
enum : int { Number = 0, Import, Read, Write, Name, ObjectType, Instance, Description, Commandable, Count };
}

class TFImportEDEFile : public ProgramDialog {
    Q_OBJECT
public:
    explicit TFImportEDEFile(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFImportEDEFile() override;

    void Set_Lang() override;

    // Set by the Set BACnet Access window before each showing: EDE_File, the file to list, and
    // App_BACnet_Type, the configuration's BACnet type.
    void setEdeFile(const QString& path) { edeFile_ = path; }
    void setBACnetType(int type) { bacnetType_ = type; }
    // List_EDE_Var: the objects read at the last showing, with the user's marks.
    const QList<EdeObject>& vars() const { return vars_; }

    // The address box text (kept between imports).
    QString address() const;
    // The selection table of the current showing.
    RuleTableView* table() const { return objectsTable_; }
    Grid& grid() const;

    // Reads the EDE file into the list; returns the message for the user, empty when there is none.
    QString Load_EDE_File();
    // One row per listed object (at least one row).
    void Show_Data_in_Grid();
    void Cancel_EDE_List_Vars();
    // Keeps the marks of the row's object in step with a check box of column 1, 2 or 3.
    void ACGCheckBoxClick(int column, int row, bool state);

public slots:
    void Btn_Select_AllClick();
    void Btn_Unselect_AllClick();
    void Btn_OKClick();
    void Btn_CancelClick();

protected:
    void FormShow() override;

private:
    void newTable(int dataRows);
    void setTableTexts();
    void gridCellsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn);

    ProgramContext& ctx_;
    QString edeFile_;
    int bacnetType_ = 0;
    QList<EdeObject> vars_;
    bool filling_ = false; // the window itself is changing cells

    QVBoxLayout* layout_ = nullptr;
    QVBoxLayout* tableLayout_ = nullptr;
    QLabel* addressLabel_ = nullptr; // L_ID_IP
    QLineEdit* addressEdit_ = nullptr; // E_ID_IP
    RuleTableView* objectsTable_ = nullptr; // ACG
    QPushButton* selectAllButton_ = nullptr;
    QPushButton* unselectAllButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace tarvex
