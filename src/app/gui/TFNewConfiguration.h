#pragma once
// New Configuration: asks for a name and creates the configuration's folder under PROJECTS.

#include "common/gui/ProgramDialog.h"
#include "program/ProgramContext.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvex {

class TFNewConfiguration : public ProgramDialog {
    Q_OBJECT
public:
    explicit TFNewConfiguration(ProgramContext& ctx, QWidget* parent = nullptr);

    void Set_Lang() override;
    // Creates and opens the configuration and closes with OK, or shows why not and stays open.
    void Btn_OKClick();

protected:
    void FormShow() override;

private:
    ProgramContext& ctx_;
    QLabel* nameLabel_;
    QLineEdit* nameEdit_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace tarvex
