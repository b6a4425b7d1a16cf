#include "app/gui/TFOpenConfiguration.h"

#include "app/Configurations.h"
#include "common/gui/WindowHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tarvex {

TFOpenConfiguration::TFOpenConfiguration(ProgramContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , header_(new WindowHeader(this))
    , L_List(new QLabel(this))
    , ListBox1(new QListWidget(this))
    , Btn_OK(new QPushButton(this))
    , Btn_Cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("TFOpenConfiguration"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(377, 351);

    L_List->setObjectName(QStringLiteral("L_List"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    L_List->setBuddy(ListBox1);
    Btn_OK->setDefault(true);
    Btn_Cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 12);
    body->addWidget(L_List);
    body->addWidget(ListBox1, 1);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addLayout(body, 1);

    // A line chosen with the keys counts as a click, so OK opens the line that is shown selected.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConfiguration::ListBox1Click);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

void TFOpenConfiguration::Set_Lang()
{
    setWindowTitle(ctx_.text(200));
    header_->setDescription(ctx_.text(201));
    L_List->setText(ctx_.text(202));
    Btn_OK->setText(ctx_.text(203));
    Btn_Cancel->setText(ctx_.text(204));
    ListBox1->setToolTip(ctx_.text(205));
    Btn_OK->setToolTip(ctx_.text(206));
    Btn_Cancel->setToolTip(ctx_.text(207));
}

void TFOpenConfiguration::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFOpenConfiguration::FormShow()
{
    centreOnScreen(this);
    const QStringList names = Load_Existing_Configuration(ctx_.folders.projectsDir);
    {
        const QSignalBlocker quiet(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(names);
    }
    int row = Search_Open_Conf(names, openConfigurationName(ctx_.folders));
    if (row < 0 && !names.isEmpty())
        row = 0;
    if (row >= 0) {
        const QSignalBlocker quiet(ListBox1);
        ListBox1->setCurrentRow(row);
        ListBox1->scrollToItem(ListBox1->item(row));
    }
    nameConf_ = row >= 0 ? names.at(row) : QString();
    ListBox1->setFocus();
}

void TFOpenConfiguration::ListBox1Click()
{
    if (const QListWidgetItem* item = ListBox1->currentItem())
        nameConf_ = item->text();
}

} // namespace tarvex
