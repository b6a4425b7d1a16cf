#pragma once
// Site: every configuration of the PROJECTS folder in one list, worked on in the background: its
// address, instance, type, rules, status and last change, filled in as each one is done. A click
// on a status shows that configuration's messages below the list; a double click opens it.

#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"
#include "site/SiteSurvey.h"

#include <QFutureWatcher>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace tarvex {

class TFSite : public ProgramDialog {
    Q_OBJECT
public:
    // The list's columns.
    enum Column { NameColumn, AddressColumn, InstanceColumn, TypeColumn, RulesColumn, StatusColumn, LastChangeColumn };

    explicit TFSite(ProgramContext& ctx, QWidget* parent = nullptr);
    ~TFSite() override;

    void Set_Lang() override;
    // The configuration the user opened with a double click after the window closed with OK.
    QString chosenConfiguration() const { return chosen_; }
    // True until every configuration is shown with its status and the conflicts are known.
    bool working() const { return !finished_; }
    const SiteSurvey& survey() const { return survey_; }

protected:
    // Starts working on every configuration; the list fills as they finish.
    void FormShow() override;
    void reject() override;

private:
    void start();
    void stop();
    void configurationDone(int index);
    void allDone();
    void fillRow(int row);
    void showMessages(int row);
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column);
    void showProgress();

    ProgramContext& ctx_;
    QLabel* hintLabel_;
    QTableWidget* list_;
    QProgressBar* progress_;
    QLabel* summary_;
    QPlainTextEdit* messages_;
    QPushButton* refreshButton_;
    QPushButton* closeButton_;

    QStringList names_;
    QList<bool> done_;
    int doneCount_ = 0;
    bool finished_ = true;
    SiteSurvey survey_; // the configurations as they come; the conflicts once all are done
    QFutureWatcher<SiteConfiguration> watcher_;
    QString chosen_;
    int shownRow_ = -1; // the configuration whose messages the panel shows
};

} // namespace tarvex
