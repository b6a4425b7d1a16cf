#pragma once
// The Import BACnet EDE File window: lists the objects of an EDE file and lets the user choose
// which to read and which to write, and the slave address they belong to.

#include "bacnet/EdeFile.h"
#include "program/ProgramContext.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tarvex {

class Grid;
class RuleTableView;
class WindowHeader;

// Columns of the selection table.
namespace EdeCol {
enum : int { Number = 0, Import, Read, Write, Name, ObjectType, Instance, Description, Commandable, Count };
}

class TFImportEDEFile : public QDialog {
    Q_OBJECT
public:
    explicit TFImportEDEFile(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFImportEDEFile() override;

    void Set_Lang();

    // Set by the Set BACnet Access window before each showing.
    QString EDE_File;
    int App_BACnet_Type = 0;
    // The objects read at the last showing, with the user's marks.
    QList<TBACnet_Var> List_EDE_Var;

    // The address box text (kept between imports).
    QString address() const;
    // The selection table of the current showing.
    RuleTableView* table() const { return ACG; }
    Grid& grid() const;

    // Reads EDE_File into List_EDE_Var; returns the message for the user, empty when there is none.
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
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void newTable(int dataRows);
    void setTableTexts();
    void gridCellsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn);

    ProgramContext& ctx_;
    bool filling_ = false; // the window itself is changing cells

    WindowHeader* header_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QVBoxLayout* tableLayout_ = nullptr;
    QLabel* L_ID_IP = nullptr;
    QLineEdit* E_ID_IP = nullptr;
    RuleTableView* ACG = nullptr;
    QPushButton* Btn_Select_All = nullptr;
    QPushButton* Btn_Unselect_All = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};

} // namespace tarvex
