#pragma once
// New Configuration: asks for a name and creates the configuration's folder under PROJECTS.

#include "program/ProgramContext.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvex {

class WindowHeader;

class TFNewConfiguration : public QDialog {
    Q_OBJECT
public:
    explicit TFNewConfiguration(ProgramContext& ctx, QWidget* parent = nullptr);

    void Set_Lang();
    // Creates and opens the configuration and closes with OK, or shows why not and stays open.
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    ProgramContext& ctx_;
    WindowHeader* header_;
    QLabel* L_Name;
    QLineEdit* E_New_Proj;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace tarvex
