#pragma once
// Compare Configurations: the differences of a configuration against the open one, grouped as the
// comparison groups them (communication, DALI devices, set-access rules, functions, BACnet read
// and write rules, device images). The comparison runs off the window's thread.

#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"
#include "site/ConfigurationDiff.h"

#include <QFutureWatcher>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace tarvex {

class TFCompare : public ProgramDialog {
    Q_OBJECT
public:
    explicit TFCompare(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFCompare() override;

    void Set_Lang() override;
    // What the next opening compares: the open configuration (A) and the chosen one (B), by name.
    void setConfigurations(const QString& openName, const QString& chosenName);
    bool working() const { return !done_; }
    const ConfigurationDiff& differences() const { return diff_; }

protected:
    void FormShow() override;

private:
    void compared();
    void fillTree();
    void showDescription();

    ProgramContext& ctx_;
    QLabel* countLabel_;
    QTreeWidget* tree_;
    QPushButton* closeButton_;
    QString openName_;
    QString chosenName_;
    ConfigurationDiff diff_;
    bool done_ = false;
    QFutureWatcher<ConfigurationDiff> watcher_;
};

} // namespace tarvex
