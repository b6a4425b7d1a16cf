#pragma once
// Open Configuration: lists the configuration folders and hands back the chosen name.

#include "program/ProgramContext.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace tarvex {

class WindowHeader;

class TFOpenConfiguration : public QDialog {
    Q_OBJECT
public:
    explicit TFOpenConfiguration(ProgramContext& ctx, QWidget* parent = nullptr);

    void Set_Lang();
    // The chosen configuration after OK; empty when the list was empty.
    QString Name_Conf() const { return nameConf_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ListBox1Click();

    ProgramContext& ctx_;
    WindowHeader* header_;
    QLabel* L_List;
    QListWidget* ListBox1;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QString nameConf_;
};

} // namespace tarvex
