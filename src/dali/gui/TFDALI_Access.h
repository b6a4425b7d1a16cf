#pragma once
// The DALI Access window: the 64 short addresses, the DALI-2 set-access rules and the function
// table of the open configuration, kept in DALI_Access.xml and DALI2_Access.xml.

#include "program/ProgramContext.h"
#include "tables/Grid.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace tarvex {

class RuleTableView;

class TFDALI_Access : public QDialog {
    Q_OBJECT
public:
    // FormCreate: builds the window once; every showing re-reads both files (FormShow).
    explicit TFDALI_Access(ProgramContext& ctx, QWidget* parent = nullptr);

    // Captions, hints, headers and page titles from the language table.
    void Set_Lang();
    // Rebuilds SelFunct, the Set Access function list, from the Functions table.
    void Compile_Function();

    // The three tables (grid coordinates: row 0 the header, column 0 the number column).
    Grid& deviceGrid() { return devices_; }
    Grid& setAccessGrid() { return setAccess_; }
    Grid& functionGrid() { return functions_; }
    const QStringList& selFunct() const { return SelFunct; }
    bool doCopy() const { return Do_Copy; }
    bool doCopyFun() const { return Do_Copy_Fun; }

    // Page indexes of PC_DALI.
    enum Page { SelectDevicePage = 0, SetAccessPage = 1, FunctionsPage = 2 };

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void Btn_OKClick();
    void Btn_SelectAllClick();
    void Btn_ClearAllClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void PC_DALIChange(int index);
    void ACGComboChange(int row, int column, const QString& text);

private:
    void FormCreate();
    void FormShow();
    void buildTitlePanel();
    void buildPages();
    void buildButtonPanel();
    void buildMenus();
    QPushButton* addButton(const char* name);
    void setButtonsForPage(int index);
    void setColumn(Grid& grid, int column, const QString& text);
    // The table of the active rule page, or nullptr on "Select Device".
    RuleTableView* activeRuleTable() const;
    // Ends an open cell editor so that its text reaches the grid.
    void commitEdits();

    ProgramContext& ctx_;
    // The device table takes no part in the two table options (Enter, header double click).
    const ProgramSettings noTableOptions_{};

    Grid devices_;
    Grid setAccess_;
    Grid functions_;

    QWidget* titlePanel_ = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QTabWidget* PC_DALI = nullptr;
    QWidget* TS_Select_Device = nullptr;
    QWidget* TS_Set_Access = nullptr;
    QWidget* TS_Functions = nullptr;
    RuleTableView* ACG_DALI_Device = nullptr;
    RuleTableView* ASG = nullptr;
    RuleTableView* ACG = nullptr;
    QWidget* buttonPanel_ = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_SelectAll = nullptr;
    QPushButton* Btn_ClearAll = nullptr;
    QPushButton* Btn_DelRow = nullptr;
    QPushButton* Btn_InsRow = nullptr;
    QPushButton* Btn_CopyRow = nullptr;
    QPushButton* Btn_PasteRow = nullptr;
    QMenu* PM_MinMax = nullptr;
    QMenu* PM_Recall = nullptr;

    QStringList Hint;
    QStringList Hint_Fun;
    QStringList SelFunct;
    bool Do_Copy = false;
    bool Do_Copy_Fun = false;
};

} // namespace tarvex
