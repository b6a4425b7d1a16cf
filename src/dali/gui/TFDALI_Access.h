#pragma once
// The DALI Access window: the 64 short addresses, the DALI-2 set-access rules and the function
// table of the open configuration, kept in DALI_Access.xml and DALI2_Access.xml.

#include "common/check.h"
#include "common/gui/ProgramDialog.h"
#include "dali/DaliAccessData.h"
#include "program/ProgramContext.h"
#include "tables/Grid.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace tarvex {

class RuleTableView;
class TableFileButtons;
class TableFindBar;
class TableHistory;

class TFDALI_Access : public ProgramDialog {
    Q_OBJECT
public:
    // FormCreate: builds the window once; every showing re-reads both files (FormShow).
    explicit TFDALI_Access(ProgramContext& ctx, QWidget* parent = nullptr);

    // Captions, hints, headers and page titles from the language table.
    void Set_Lang() override;
    // Rebuilds SelFunct, the Set Access function list, from the Functions table, and gives the
    // Set Access labels of each function changed since the opening that function's label.
    void refreshFunctionList();

    // The three tables (grid coordinates: row 0 the header, column 0 the number column).
    Grid& deviceGrid() { return devices_; }
    Grid& setAccessGrid() { return setAccess_; }
    Grid& functionGrid() { return functions_; }
    const QStringList& selFunct() const { return selFunct_; }
    bool doCopy() const { return doCopy_; }
    bool doCopyFun() const { return doCopyFun_; }

    // Undo and redo of the three tables, within one opening.
    TableHistory* history() const { return history_; }
    // The find field E_Find, above the table of the page shown once opened (Ctrl+F).
    TableFindBar* findBar() const { return findBar_; }
    // Export... and Import... of the table shown, beside the pages' tabs.
    TableFileButtons* tableFiles() const { return tableFiles_; }

    // The pages of PC_DALI, each with its table.
    enum Page { SelectDevicePage = 0, SetAccessPage = 1, FunctionsPage = 2 };

    // True when a table differs from what the window showed when it opened.
    bool isChanged() const;

    // Whether "Enable DALI 2" is on in the configuration's ParGen.xml, asked at each OK; saving
    // DALI-2 rules while it is off gets a warning. Without it, DALI 2 counts as on.
    void setDali2Enabled(std::function<bool()> dali2Enabled) { dali2Enabled_ = std::move(dali2Enabled); }

protected:
    void FormShow() override;
    // Escape and the close box: with changes, ask before they are dropped. Cancel drops them
    // without a question.
    bool hasEdits() override;
    QString discardQuestion() const override;
    void placeOnScreen() override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void Btn_OKClick();
    void Btn_CancelClick();
    void Btn_SelectAllClick();
    void Btn_ClearAllClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void PC_DALIChange(int index);
    // The table shown into a CSV file or an XLSX workbook, with the edits not yet saved; and back,
    // checked as OK checks, nothing changed on a refusal, one step of Undo.
    void Btn_Export_TableClick();
    void Btn_Import_TableClick();
    void ACGComboChange(int row, int column, const QString& text);

private:
    void buildPages();
    // The header, the pages and the button panel over the window's width and height.
    void placeChildren();
    void buildButtonPanel();
    void buildMenus();
    QPushButton* addButton(const char* name);
    void setButtonsForPage(int index);
    void setColumn(Grid& grid, int column, const QString& text);
    // The page shown.
    Page currentPage() const;
    // Ends an open cell editor so that its text reaches the grid.
    void commitEdits();
    // The table of the page shown.
    RuleTableView* currentTable() const;
    // At OK: for each table with rules below an empty key, asks to close the gap; Yes closes it,
    // No shows the empty row. True when no gap is left.
    bool closeGaps();
    // Shows the page and selects the cell of a failed check.
    void showFailedCell(const CheckFailure& failure);

    ProgramContext& ctx_;
    EditedFiles edited_; // DALI_Access.xml and DALI2_Access.xml as FormShow read them
    // The device table takes no part in the two table options (Enter, header double click).
    const ProgramSettings noTableOptions_{};

    Grid devices_;
    Grid setAccess_;
    Grid functions_;

    QTabWidget* pages_ = nullptr; // PC_DALI
    RuleTableView* deviceTable_ = nullptr; // ACG_DALI_Device
    RuleTableView* setAccessTable_ = nullptr; // ASG
    RuleTableView* functionTable_ = nullptr; // ACG
    QWidget* buttonPanel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* selectAllButton_ = nullptr;
    QPushButton* clearAllButton_ = nullptr;
    QPushButton* deleteRowButton_ = nullptr;
    QPushButton* insertRowButton_ = nullptr;
    QPushButton* copyRowButton_ = nullptr;
    QPushButton* pasteRowButton_ = nullptr;
    TableFileButtons* tableFiles_ = nullptr;
    QMenu* minMaxMenu_ = nullptr; // PM_MinMax
    QMenu* recallMenu_ = nullptr; // PM_Recall
    TableHistory* history_ = nullptr;
    TableFindBar* findBar_ = nullptr;

    QStringList setAccessHints_; // Hint
    QStringList functionHints_; // Hint_Fun
    QStringList selFunct_; // SelFunct: the function list of the Set Access table
    bool doCopy_ = false; // Do_Copy: a Set Access row was copied
    bool doCopyFun_ = false; // Do_Copy_Fun: a function row was copied
    // The tables as they were filled at the opening.
    QStringList shownDevices_, shownSetAccess_, shownFunctions_;
    // Each Functions row as the last refreshFunctionList saw it, and the rows that have changed
    // since the opening: only their labels are rewritten, so an untouched file stays as it is.
    QList<QStringList> seenFunctionRows_;
    QSet<int> changedFunctions_;
    // The device file's elements no table shows, as read: written back at OK.
    XmlKept otherDeviceElements_;
    DaliAccessData around_; // as read: its Dali2 fields, what the rules file holds around the rules
    std::function<bool()> dali2Enabled_;
};

} // namespace tarvex
