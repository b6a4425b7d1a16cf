#pragma once
// The Verify window of Set BACnet Access: every enabled rule read from its slave, with a progress
// bar and Cancel, and the results in a table; a double click goes to the rule.

#include "bacnetip/RuleVerify.h"
#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"

#include <optional>
#include <utility>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace tarvex {

class TFVerifyRules : public ProgramDialog {
    Q_OBJECT
public:
    // The columns of the results table.
    enum Column { RuleColumn, SlaveColumn, ObjectColumn, StatusColumn, ValueColumn, ColumnCount };

    explicit TFVerifyRules(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFVerifyRules() override;

    void Set_Lang() override;

    // Before each showing: the rules as the tables hold them, the BACnet type and the port.
    void setRules(const BACnetAccessData& rules, int bacnetType, quint16 port);
    BACnetClient& client() { return client_; }
    RuleVerifier& verifier() { return verifier_; }
    QTableWidget* results() const { return table_; }

    // After a double click ended the window with OK: the rule to show.
    std::optional<std::pair<BACnetTable, int>> chosenRule() const { return chosen_; }

public slots:
    void Btn_CancelClick();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void showVerdict(int index);
    void ended(bool cancelled);
    QString statusText(VerifyStatus status) const;

    ProgramContext& ctx_;
    BACnetClient client_;
    RuleVerifier verifier_;
    BACnetAccessData rules_;
    int bacnetType_ = 0;
    quint16 port_ = 47808;
    int done_ = 0;
    std::optional<std::pair<BACnetTable, int>> chosen_;

    QTableWidget* table_ = nullptr; // ASG_Verify
    QProgressBar* progress_ = nullptr; // PB_Verify
    QLabel* status_ = nullptr; // L_Verify_Status
    QPushButton* cancelButton_ = nullptr; // Btn_Cancel_Verify
    QPushButton* closeButton_ = nullptr; // Btn_Close
};

} // namespace tarvex
