/*
 * Shows the configuration folders in a list and keeps the selected name in nameConf_, which the
 * caller reads after OK. FormShow refills the list and sets nameConf_ itself; after that,
 * ListBox1Click follows each change of the current row. OK checks that the folder still exists
 * before closing, while Compare sends the name out by signal and leaves the dialog open. The
 * configuration that is open now decides both the first selection and whether a comparison makes
 * sense.
 */
#include "app/gui/TFOpenConfiguration.h"

#include "app/AppTexts.h"
#include "app/Configurations.h"
#include "common/gui/DialogButton.h"
#include "site/SiteTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

TFOpenConfiguration::TFOpenConfiguration(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFOpenConfiguration"), parent)
    , ctx_(ctx)
{
    rememberSizeIn(ctx_.settings.windowSizes);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(377, 351);

    QVBoxLayout* body = createHeaderAndBody();
    listLabel_ = new QLabel(this);
    listLabel_->setObjectName(QStringLiteral("L_List"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    listLabel_->setBuddy(list_);
    // Enter in the list opens the line shown selected.
    okButton_ = makeButton(this, QStringLiteral("Btn_OK"), EnterKey::Presses);
    cancelButton_ = makeButton(this, QStringLiteral("Btn_Cancel"));
    compareButton_ = makeButton(this, QStringLiteral("Btn_Compare"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(compareButton_);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    body->addWidget(listLabel_);
    body->addWidget(list_, 1);
    body->addLayout(buttons);

    // A line chosen with the keys counts as a click, so OK opens the line that is shown selected.
    connect(list_, &QListWidget::currentRowChanged, this, &TFOpenConfiguration::ListBox1Click);
    // A double click on a line opens it, as OK does.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The name comes from the line that was double-clicked, so this does not depend on the row
        // signal having run first.
        nameConf_ = item->text();
        Btn_OKClick();
    });
    connect(okButton_, &QPushButton::clicked, this, &TFOpenConfiguration::Btn_OKClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(compareButton_, &QPushButton::clicked, this, &TFOpenConfiguration::Btn_CompareClick);

    Set_Lang();
}

void TFOpenConfiguration::Set_Lang()
{
    using namespace OpenConfigurationText;
    setWindowTitle(ctx_.text(Title));
    header()->setDescription(ctx_.text(Description));
    listLabel_->setText(ctx_.text(List));
    okButton_->setText(ctx_.text(Ok));
    cancelButton_->setText(ctx_.text(Cancel));
    list_->setToolTip(ctx_.text(ListHint));
    okButton_->setToolTip(ctx_.text(OkHint));
    cancelButton_->setToolTip(ctx_.text(CancelHint));
    compareButton_->setText(ctx_.text(CompareText::Button));
    compareButton_->setToolTip(ctx_.text(CompareText::ButtonHint));
}

// Also called by Btn_OKClick to refresh a list that has gone out of date, so it must work while
// the dialog is already visible.
void TFOpenConfiguration::FormShow()
{
    const QStringList names = configurationNames(ctx_.folders.projectsDir);
    {
        // Clearing and filling can move the current row; with signals blocked, ListBox1Click
        // cannot store a name from a half-made list.
        const QSignalBlocker quiet(list_);
        list_->clear();
        list_->addItems(names);
    }
    // Selects the open configuration, or the first line when it is not in the list. With three
    // names and no match, row goes from negative to 0; with no names it stays negative and nothing
    // is selected.
    int row = findConfiguration(names, openConfigurationName(ctx_.folders));
    if (row < 0 && !names.isEmpty())
        row = 0;
    if (row >= 0) {
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(row);
        list_->scrollToItem(list_->item(row));
    }
    // Set by hand because the blocked signals kept ListBox1Click from doing it. An empty list
    // gives an empty name, which also clears a choice from an earlier showing.
    nameConf_ = row >= 0 ? names.at(row) : QString();
    list_->setFocus();
    // An empty list says nothing; one that could not be made says why.
    if (const QString problem = configurationsFolderProblem(ctx_.folders.projectsDir); !problem.isEmpty())
        showErrorsAfterShow(*ctx_.messages,
            {ctx_.text(OpenConfigurationText::CannotRead) + QDir::toNativeSeparators(ctx_.folders.projectsDir)
                + QLatin1Char('\n') + problem});
}

void TFOpenConfiguration::Btn_OKClick()
{
    // An empty name passes this test, so OK on an empty list closes the dialog and the caller gets
    // an empty Name_Conf. The folder is looked up at this moment, since it may have been removed
    // after the list was made.
    if (!nameConf_.isEmpty() && !QFileInfo(QDir(ctx_.folders.projectsDir).filePath(nameConf_)).isDir()) {
        ctx_.messages->error(ctx_.text(OpenConfigurationText::Gone) + nameConf_);
        // Replaces nameConf_ with a name from the new list, so the next OK does not try the
        // missing folder again.
        FormShow();
        return;
    }
    accept();
}

void TFOpenConfiguration::Btn_CompareClick()
{
    const QString open = openConfigurationName(ctx_.folders);
    if (open.isEmpty()) {
        ctx_.messages->error(ctx_.text(CompareText::NoneOpen));
        return;
    }
    // A list of one name lets findConfiguration do the comparing, so names match here by the same
    // rule as in FormShow. Result 0 means the selected name is the open configuration.
    if (nameConf_.isEmpty() || findConfiguration({nameConf_}, open) == 0) {
        ctx_.messages->error(ctx_.text(CompareText::SameConfiguration));
        return;
    }
    emit compareRequested(nameConf_);
}

void TFOpenConfiguration::ListBox1Click()
{
    // There is no current item when the list has no current row; nameConf_ then keeps its value.
    if (const QListWidgetItem* item = list_->currentItem())
        nameConf_ = item->text();
}

} // namespace tarvex
