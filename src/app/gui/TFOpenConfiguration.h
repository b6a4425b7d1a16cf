#pragma once
// Open Configuration: lists the configuration folders and hands back the chosen name.

#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tarvex {

class TFOpenConfiguration : public ProgramDialog {
    Q_OBJECT
public:
    explicit TFOpenConfiguration(ProgramContext& ctx, QWidget* parent = nullptr);

    void Set_Lang() override;
    // The chosen configuration after OK; empty when the list was empty.
    QString Name_Conf() const { return nameConf_; }

signals:
    // Btn_Compare with another configuration than the open one selected: compare it with the open one.
    void compareRequested(const QString& name);

protected:
    void FormShow() override;

private:
    void ListBox1Click();
    // OK: a configuration removed since the list was made is not opened; the list is made anew.
    void Btn_OKClick();
    // Compare with...: needs an open configuration and another one selected.
    void Btn_CompareClick();

    ProgramContext& ctx_;
    QLabel* listLabel_;
    QListWidget* list_;
    QPushButton* okButton_;
    QPushButton* compareButton_;
    QPushButton* cancelButton_;
    QString nameConf_;
};

} // namespace tarvex
