/*
 * Takes a name for a new configuration and has createConfiguration make it under the program's
 * folders. Enter in the name box and the OK button both lead to Btn_OKClick, which closes the
 * dialog when creation succeeds and otherwise shows the reason and leaves the dialog open. The
 * name itself is not checked here: whatever was typed, even nothing, goes to createConfiguration.
 */
#include "app/gui/TFNewConfiguration.h"

#include "app/AppTexts.h"
#include "app/Configurations.h"
#include "common/gui/DialogButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

TFNewConfiguration::TFNewConfiguration(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFNewConfiguration"), parent)
    , ctx_(ctx)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(331, 162);

    QVBoxLayout* body = createHeaderAndBody(0);
    nameLabel_ = new QLabel(this);
    nameLabel_->setObjectName(QStringLiteral("L_Name"));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("E_New_Proj"));
    nameLabel_->setBuddy(nameEdit_);
    // Enter in the name box is the one way Enter confirms: the buttons are not default buttons,
    // so one key press cannot run OK twice.
    okButton_ = makeButton(this, QStringLiteral("Btn_OK"));
    cancelButton_ = makeButton(this, QStringLiteral("Btn_Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    body->addWidget(nameLabel_);
    body->addWidget(nameEdit_);
    body->addStretch();
    body->addLayout(buttons);

    connect(nameEdit_, &QLineEdit::returnPressed, this, &TFNewConfiguration::Btn_OKClick);
    connect(okButton_, &QPushButton::clicked, this, &TFNewConfiguration::Btn_OKClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    // Set_Lang writes to the header, the label, the box and both buttons, so it has to come after
    // they are made.
    Set_Lang();
}

void TFNewConfiguration::Set_Lang()
{
    using namespace NewConfigurationText;
    setWindowTitle(ctx_.text(Title));
    header()->setDescription(ctx_.text(Description));
    nameLabel_->setText(ctx_.text(Name));
    okButton_->setText(ctx_.text(Ok));
    cancelButton_->setText(ctx_.text(Cancel));
    nameEdit_->setToolTip(ctx_.text(NameHint));
    okButton_->setToolTip(ctx_.text(OkHint));
    cancelButton_->setToolTip(ctx_.text(CancelHint));
}

void TFNewConfiguration::FormShow()
{
    // Drops a name left from an earlier showing of the same dialog object.
    nameEdit_->clear();
    nameEdit_->setFocus();
}

void TFNewConfiguration::Btn_OKClick()
{
    QString reason;
    // A result of 0 means success; any other value is the number of the text to show, and reason
    // is appended to it. On failure the typed name stays in the box, so the user can correct it
    // and press OK again.
    const int failure = createConfiguration(ctx_.folders, nameEdit_->text(), &reason);
    if (failure != 0) {
        ctx_.messages->error(ctx_.text(failure) + reason);
        return;
    }
    accept();
}

} // namespace tarvex
