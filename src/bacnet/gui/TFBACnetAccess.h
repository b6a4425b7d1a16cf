#pragma once
// The Set BACnet Access window: edits the BACnet read and write rules of the open configuration
// (BACnet_Master_Access.xml) and imports rules from EDE files.

#include "bacnet/BACnetAccessData.h"
#include "program/ProgramContext.h"
#include "tables/Grid.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace tarvex {

class RuleTableView;
class TFImportEDEFile;

class TFBACnetAccess : public QDialog {
    Q_OBJECT
public:
    // Asks for an EDE file: (parent, start folder, filter) -> chosen path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;

    explicit TFBACnetAccess(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFBACnetAccess() override;

    // Writes every caption and heading from the language table.
    void Set_Lang();

    // Replaces the open-file dialog (tests); an empty chooser restores the standard dialog.
    void setFileChooser(FileChooser chooser);
    // The folder the EDE file dialog starts in (the folder of the last chosen file, this run only).
    QString edeFolder() const { return edeFolder_; }

    int App_BACnet_Type() const { return appBACnetType_; }
    bool Do_Copy_In_Read() const { return doCopyInRead_; }
    bool Do_Copy_In_Write() const { return doCopyInWrite_; }

    Grid& readGrid() { return readGrid_; }
    Grid& writeGrid() { return writeGrid_; }
    RuleTableView* readTable() const { return ACG1; }
    RuleTableView* writeTable() const { return ACG2; }
    TFImportEDEFile* importWindow() const { return importWindow_; }
    // The tables as OK would check and write them.
    BACnetAccessData Get_Data() const;

    // Str_Hint_Read over a read table cell: the hint of the Property column, else empty.
    QString Str_Hint_Read(int row, int column) const;
    // Str_Hint_Write: the write table shows no hints.
    QString Str_Hint_Write(int row, int column) const;

public slots:
    void Btn_OKClick();
    void Btn_CancelClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void Btn_Import_CSVClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void Prepare_Devices_Position_Columns();
    void applyBACnetType();
    void placeWindow();
    bool readPageShown() const;
    RuleTableView* activeTable() const;

    ProgramContext& ctx_;
    Grid readGrid_;
    Grid writeGrid_;

    int appBACnetType_ = 0;
    bool doCopyInRead_ = false;
    bool doCopyInWrite_ = false;
    QString edeFolder_;
    FileChooser fileChooser_;
    QStringList dali2Positions_;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_Description = nullptr;
    QTabWidget* PC_BACnet = nullptr;
    QWidget* TS_Read = nullptr;
    QWidget* TS_Write = nullptr;
    RuleTableView* ACG1 = nullptr; // read table
    RuleTableView* ACG2 = nullptr; // write table
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_DelRow = nullptr;
    QPushButton* Btn_InsRow = nullptr;
    QPushButton* Btn_CopyRow = nullptr;
    QPushButton* Btn_PasteRow = nullptr;
    QPushButton* Btn_Import_CSV = nullptr;
    TFImportEDEFile* importWindow_ = nullptr;
};

} // namespace tarvex
