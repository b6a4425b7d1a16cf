#include "app/gui/TFNewConfiguration.h"

#include "app/Configurations.h"
#include "common/gui/WindowHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tarvex {

TFNewConfiguration::TFNewConfiguration(ProgramContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , header_(new WindowHeader(this))
    , L_Name(new QLabel(this))
    , E_New_Proj(new QLineEdit(this))
    , Btn_OK(new QPushButton(this))
    , Btn_Cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("TFNewConfiguration"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(331, 162);

    L_Name->setObjectName(QStringLiteral("L_Name"));
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // Enter in the name box is the one way Enter confirms: the buttons are not default buttons,
    // so one key press cannot run OK twice.
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);
    L_Name->setBuddy(E_New_Proj);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 12);
    body->addWidget(L_Name);
    body->addWidget(E_New_Proj);
    body->addStretch();
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addLayout(body);

    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNewConfiguration::Btn_OKClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNewConfiguration::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

void TFNewConfiguration::Set_Lang()
{
    setWindowTitle(ctx_.text(100));
    header_->setDescription(ctx_.text(101));
    L_Name->setText(ctx_.text(102));
    Btn_OK->setText(ctx_.text(103));
    Btn_Cancel->setText(ctx_.text(104));
    E_New_Proj->setToolTip(ctx_.text(108));
    Btn_OK->setToolTip(ctx_.text(109));
    Btn_Cancel->setToolTip(ctx_.text(110));
}

void TFNewConfiguration::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFNewConfiguration::FormShow()
{
    centreOnScreen(this);
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNewConfiguration::Btn_OKClick()
{
    const int failure = createConfiguration(ctx_.folders, E_New_Proj->text());
    if (failure != 0) {
        ctx_.messages->error(ctx_.text(failure));
        return;
    }
    accept();
}

} // namespace tarvex
