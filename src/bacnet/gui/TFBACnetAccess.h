#pragma once
// The Set BACnet Access window: edits the BACnet read and write rules of the open configuration
// (BACnet_Master_Access.xml) and imports rules from EDE files.

#include "bacnet/BACnetAccessData.h"
#include "bacnet/Dali2Inputs.h"
#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"
#include "tables/Grid.h"

#include <functional>
#include <optional>

class QPushButton;
class QTabWidget;

namespace tarvex {

class RuleTableView;
class TableFindBar;
class TableFileButtons;
class TableHistory;
class TFImportEDEFile;

class TFBACnetAccess : public ProgramDialog {
    Q_OBJECT
public:
    // Asks for an EDE file: (parent, start folder, filter) -> chosen path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;

    explicit TFBACnetAccess(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFBACnetAccess() override;

    // Writes every caption and heading from the language table.
    void Set_Lang() override;

    // A page of its own after the two tables, which the window then owns (the Data array page). Its
    // window title is its caption; onShown runs each time the user turns to it. The row buttons
    // act on the tables only: on such a page they are off.
    void addPage(QWidget* page, std::function<void()> onShown);
    // The question OK asks before it saves tables whose rules conflict in the internal data
    // array (empty: none); No shows the last page added (the Data array page).
    void setConflictQuestion(std::function<QString(const BACnetAccessData&)> question)
    {
        conflictQuestion_ = std::move(question);
    }
    QTabWidget* pages() const { return pages_; }

    // Replaces the open-file dialog (tests); an empty chooser restores the standard dialog.
    void setFileChooser(FileChooser chooser);
    // The folder the EDE file dialog starts in (the folder of the last chosen file, this run only).
    QString edeFolder() const { return edeFolder_; }

    // App_BACnet_Type: the configuration's BACnet type, read at each opening.
    int bacnetType() const { return appBACnetType_; }
    // Do_Copy_In_Read, Do_Copy_In_Write: a row of that table was copied since the window opened.
    bool rowCopied(BACnetTable table) const { return copied_[index(table)]; }

    Grid& readGrid() { return readGrid_; }
    Grid& writeGrid() { return writeGrid_; }
    RuleTableView* readTable() const { return readTable_; }
    RuleTableView* writeTable() const { return writeTable_; }
    TFImportEDEFile* importWindow() const { return importWindow_; }
    // Undo and redo of both tables, within one opening.
    TableHistory* history() const { return history_; }
    // The find field E_Find, above the table shown once opened (Ctrl+F).
    TableFindBar* findBar() const { return findBar_; }
    // Export... and Import... of the table shown, beside the pages' tabs.
    TableFileButtons* tableFiles() const { return tableFiles_; }
    // The tables as OK would check and write them.
    BACnetAccessData Get_Data() const;

    // True when a table differs from what the window showed when it opened.
    bool isChanged() const;

    // The EDE import of a file, as Import EDE does after the file dialog: the import window lists
    // it, and OK adds the chosen objects. A non-empty address goes into its address box.
    void importEdeFile(const QString& path, const QString& address = QString());
    // Shows the rule in row (1-based) of a table, its first cell taking the focus.
    void goToRule(BACnetTable table, int row);

    // readPropertyHint over a read table cell: the hint of the Property column, else empty.
    QString readCellHint(int row, int column) const;
    // The write table shows no hints.
    QString writeCellHint(int row, int column) const;

signals:
    // Scan Network and Verify: the windows of the BACnet/IP area, which the program start
    // connects.
    void scanNetworkRequested();
    void verifyRequested();

public slots:
    void Btn_OKClick();
    void Btn_CancelClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void Btn_Import_CSVClick();
    // The table shown into a CSV file or an XLSX workbook, with the edits not yet saved.
    void Btn_Export_TableClick();
    // The table shown replaced by the rows of such a file, checked as OK checks; nothing changes
    // when the file is refused, and Undo takes the import back as one step.
    void Btn_Import_TableClick();

protected:
    void FormShow() override;
    void placeOnScreen() override;
    // Escape and the close box: with changes, ask before they are dropped. Cancel drops them
    // without a question.
    bool hasEdits() override;
    QString discardQuestion() const override;

private:
    static int index(BACnetTable table) { return table == BACnetTable::Read ? 0 : 1; }
    void refreshPositionLists();
    void applyBACnetType();
    // The open-file dialog of the EDE import; empty when cancelled.
    QString chooseEdeFile(const QString& filter);
    // The table of the page shown; nullopt on a page that is no table.
    std::optional<BACnetTable> shownTable() const;
    void pageChanged(int index);
    RuleTableView* tableView(BACnetTable table) const;
    // The table shown and its current row, when that row is a data row: what the row buttons
    // work on.
    struct ChosenRow {
        BACnetTable table;
        RuleTableView* view;
        int row;
    };
    std::optional<ChosenRow> chosenDataRow() const;
    void showTable(BACnetTable table);
    // At OK: for each table with rules below an empty key, asks to close the gap; Yes closes it,
    // No shows the empty row. True when no gap is left.
    bool closeGaps();
    // After a refusal: shows the cell and gives it the focus.
    void showCell(RuleTableView* view, int row, int column);

    ProgramContext& ctx_;
    EditedFiles edited_; // BACnet_Master_Access.xml as FormShow read it
    Grid readGrid_;
    Grid writeGrid_;
    BACnetFileKept fileKept_; // what the file holds around its rules, written back at OK

    int appBACnetType_ = 0;
    bool copied_[2] = {false, false};
    QString edeFolder_;
    FileChooser fileChooser_;
    Dali2Inputs dali2_; // the DALI-2 rules' places, as FormShow read them
    std::function<QString(const BACnetAccessData&)> conflictQuestion_;
    QStringList shownRead_, shownWrite_; // the tables as they were filled at the opening

    QTabWidget* pages_ = nullptr; // PC_BACnet
    RuleTableView* readTable_ = nullptr; // ACG1
    RuleTableView* writeTable_ = nullptr; // ACG2
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* deleteRowButton_ = nullptr;
    QPushButton* insertRowButton_ = nullptr;
    QPushButton* copyRowButton_ = nullptr;
    QPushButton* pasteRowButton_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* scanButton_ = nullptr; // Btn_Scan_Network
    QPushButton* verifyButton_ = nullptr; // Btn_Verify
    TFImportEDEFile* importWindow_ = nullptr;
    TableHistory* history_ = nullptr;
    TableFindBar* findBar_ = nullptr;
    TableFileButtons* tableFiles_ = nullptr;
};

} // namespace tarvex
