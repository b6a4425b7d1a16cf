/*
 * Fills a table with one row per configuration folder while the pool works through them, then adds
 * the conflicts between them. start resets the state and launches the survey; configurationDone
 * files each result under its index, which is the same in names_, done_, survey_.configurations
 * and the table; allDone finds the conflicts once all results are in. stop ends a running survey
 * before a new start, before closing and before destruction, since the workers use the language
 * table by reference. A double click stores the folder's name in chosen_ and accepts the dialog.
 */
#include "site/gui/TFSite.h"

#include "common/gui/DialogButton.h"
#include "common/text.h"
#include "lang/LanguageTable.h"
#include "site/SiteReport.h"
#include "site/SiteTexts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvex {

namespace {

QColor statusColour(SiteConfiguration::Status status)
{
    switch (status) {
    case SiteConfiguration::Status::Ok:
        return QColor(0x1b, 0x6e, 0x20);
    case SiteConfiguration::Status::CheckFails:
        return QColor(0xa0, 0x00, 0x00);
    case SiteConfiguration::Status::Conflict:
        return QColor(0xa8, 0x55, 0x00);
    }
    return {};
}

} // namespace

TFSite::TFSite(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFSite"), parent)
    , ctx_(ctx)
{
    rememberSizeIn(ctx_.settings.windowSizes);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(1010, 580);

    QVBoxLayout* body = createHeaderAndBody();
    hintLabel_ = new QLabel(this);
    hintLabel_->setObjectName(QStringLiteral("L_Hint"));

    list_ = new QTableWidget(0, 7, this);
    list_->setObjectName(QStringLiteral("Grid_Site"));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->verticalHeader()->setVisible(false);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 8);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setAlternatingRowColors(true);
    // LastChangeColumn gets no width: it is the last section and stretches over what is left.
    for (const auto& [column, width] : {std::pair{NameColumn, 160}, {AddressColumn, 220}, {InstanceColumn, 75},
             {TypeColumn, 105}, {RulesColumn, 175}, {StatusColumn, 100}})
        list_->setColumnWidth(column, width);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("PB_Site"));
    progress_->setTextVisible(true);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("L_Summary"));

    messages_ = new QPlainTextEdit(this);
    messages_->setObjectName(QStringLiteral("M_Messages"));
    messages_->setReadOnly(true);
    messages_->setMaximumHeight(130);

    refreshButton_ = makeButton(this, QStringLiteral("Btn_Refresh"));
    closeButton_ = makeButton(this, QStringLiteral("Btn_Close"));

    auto* status = new QHBoxLayout;
    status->setSpacing(12);
    status->addWidget(progress_, 1);
    status->addWidget(summary_, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(refreshButton_);
    buttons->addWidget(closeButton_);

    body->addWidget(hintLabel_);
    body->addWidget(list_, 1);
    body->addLayout(status);
    body->addWidget(messages_);
    body->addLayout(buttons);

    // The watcher delivers its signals in the window's thread, so these slots may touch widgets
    // and members without a lock.
    connect(&watcher_, &QFutureWatcher<SiteConfiguration>::resultReadyAt, this, &TFSite::configurationDone);
    connect(&watcher_, &QFutureWatcher<SiteConfiguration>::finished, this, &TFSite::allDone);
    connect(list_, &QTableWidget::cellClicked, this, &TFSite::cellClicked);
    connect(list_, &QTableWidget::cellDoubleClicked, this, &TFSite::cellDoubleClicked);
    connect(refreshButton_, &QPushButton::clicked, this, &TFSite::start);
    connect(closeButton_, &QPushButton::clicked, this, &TFSite::reject);

    Set_Lang();
}

TFSite::~TFSite()
{
    stop();
}

void TFSite::Set_Lang()
{
    using namespace SiteText;
    setWindowTitle(ctx_.text(Title));
    header()->setDescription(ctx_.text(Description));
    hintLabel_->setText(ctx_.text(ListHint));
    list_->setHorizontalHeaderLabels({trimBlanks(ctx_.text(Name)), trimBlanks(ctx_.text(Address)),
        trimBlanks(ctx_.text(Instance)), trimBlanks(ctx_.text(Type)), trimBlanks(ctx_.text(Rules)),
        trimBlanks(ctx_.text(Status)), trimBlanks(ctx_.text(LastChange))});
    refreshButton_->setText(ctx_.text(Refresh));
    refreshButton_->setToolTip(ctx_.text(RefreshHint));
    closeButton_->setText(ctx_.text(Close));
    // The rows follow the language too (status words, MS/TP addresses).
    for (int row = 0; row < list_->rowCount(); ++row)
        fillRow(row);
    showProgress();
    if (shownRow_ >= 0)
        showMessages(shownRow_);
}

void TFSite::FormShow()
{
    // A choice from an earlier opening must not survive a closing without one.
    chosen_.clear();
    start();
}

void TFSite::reject()
{
    stop();
    ProgramDialog::reject();
}

void TFSite::stop()
{
    if (!watcher_.isRunning())
        return;
    QFuture<SiteConfiguration> running = watcher_.future();
    // cancel keeps folders not yet begun from starting, but those in work run to their end, so the
    // wait can last as long as the slowest of them.
    running.cancel();
    running.waitForFinished();
}

void TFSite::start()
{
    // The old survey ends before the state it reports into is replaced, and the new one is
    // launched last, when each index has its place.
    stop();
    names_ = siteConfigurationNames(ctx_.folders.projectsDir);
    done_ = QList<bool>(names_.size(), false);
    doneCount_ = 0;
    finished_ = false;
    // One default entry per name, so that configurationDone can store by index in whatever order
    // the results come.
    survey_ = SiteSurvey{ctx_.folders.projectsDir, QList<SiteConfiguration>(names_.size()), {}};
    shownRow_ = -1;
    messages_->clear();
    list_->clearContents();
    list_->setRowCount(int(names_.size()));
    for (int row = 0; row < names_.size(); ++row)
        fillRow(row);
    // A range of 0 to 0 would turn the bar into a busy indicator, so an empty site gets 0 to 1.
    progress_->setRange(0, std::max<int>(1, int(names_.size())));
    showProgress();
    // With no names no survey is launched, so no signal would set finished_.
    if (names_.isEmpty()) {
        finished_ = true;
        showProgress();
        return;
    }
    watcher_.setFuture(startSiteSurvey(ctx_.folders.projectsDir, names_, ctx_.lang));
}

void TFSite::configurationDone(int index)
{
    // allDone may fetch a result ahead of its signal; the done_ test then keeps a late signal from
    // counting it twice. The bounds drop an index that does not fit the current list.
    if (index < 0 || index >= names_.size() || done_.at(index))
        return;
    survey_.configurations[index] = watcher_.future().resultAt(index);
    done_[index] = true;
    ++doneCount_;
    fillRow(index);
    showProgress();
}

void TFSite::allDone()
{
    // A cancelled survey emits finished as well, but its results may be incomplete.
    if (watcher_.isCanceled())
        return;
    // Results whose own signal has not come yet.
    const QFuture<SiteConfiguration> future = watcher_.future();
    for (int i = 0; i < names_.size(); ++i) {
        if (!done_.at(i) && future.isValid() && future.isResultReadyAt(i))
            configurationDone(i);
    }
    // A conflict can lie between any two configurations, so nothing is concluded while one result
    // is lacking.
    if (doneCount_ < names_.size())
        return;
    survey_.conflicts = findSiteConflicts(survey_.configurations);
    finished_ = true;
    // Rows drawn so far knew only their own failures; one that read as Ok can now turn into
    // Conflict.
    for (int row = 0; row < list_->rowCount(); ++row)
        fillRow(row);
    showProgress();
    if (shownRow_ >= 0)
        showMessages(shownRow_);
}

void TFSite::showProgress()
{
    progress_->setValue(doneCount_);
    progress_->setFormat(fillNumbers(ctx_.text(SiteText::Progress), {doneCount_, names_.size()}));
    // The summary counts conflicts, so it waits for finished_. With 3 of 8 done the bar shows the
    // 3 and the summary stays blank.
    if (names_.isEmpty())
        summary_->setText(ctx_.text(SiteText::NoConfiguration));
    else if (finished_)
        summary_->setText(siteSummaryText(survey_, ctx_.lang));
    else
        summary_->clear();
}

void TFSite::fillRow(int row)
{
    if (row < 0 || row >= names_.size())
        return;
    // Reuses the cell's item if there is one, so a refill replaces the text in place; the table
    // owns the items given to it.
    const auto set = [this, row](int column, const QString& text) {
        QTableWidgetItem* item = list_->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            list_->setItem(row, column, item);
        }
        item->setText(text);
        return item;
    };
    set(NameColumn, names_.at(row));
    // An unfinished row has only a default entry, whose status would read as CheckFails, so
    // survey_ is not consulted for it.
    if (!done_.value(row)) {
        for (int column : {AddressColumn, InstanceColumn, TypeColumn, RulesColumn, LastChangeColumn})
            set(column, QString());
        set(StatusColumn, trimBlanks(ctx_.text(SiteText::StatusWorking)))->setForeground(palette().placeholderText());
        return;
    }
    const SiteConfiguration& c = survey_.configurations.at(row);
    set(AddressColumn, c.addressText(ctx_.lang));
    set(InstanceColumn, c.deviceInstance);
    set(TypeColumn, c.typeText(ctx_.lang));
    set(RulesColumn, siteRulesText(c, ctx_.lang));
    QTableWidgetItem* status = set(StatusColumn, siteStatusText(c.status(), ctx_.lang));
    status->setForeground(statusColour(c.status()));
    QFont bold = status->font();
    // Set in both directions because the item is reused: a refill must also be able to take the
    // bold away.
    bold.setBold(c.status() != SiteConfiguration::Status::Ok);
    status->setFont(bold);
    set(LastChangeColumn,
        c.lastChange.isValid() ? QLocale::system().toString(c.lastChange, QLocale::ShortFormat) : QString());
}

void TFSite::showMessages(int row)
{
    // Remembered so that Set_Lang and allDone can show this row again, the latter with its
    // conflicts added.
    shownRow_ = row;
    QStringList lines{ctx_.text(SiteText::MessagesTitle) + names_.value(row)};
    if (!done_.value(row)) {
        lines << trimBlanks(ctx_.text(SiteText::StatusWorking));
    } else {
        const SiteConfiguration& c = survey_.configurations.at(row);
        lines << c.messages;
        // allDone fills c.conflicts and survey_.conflicts together, so each index has its entry;
        // before that the loop does nothing.
        for (int n : c.conflicts)
            lines << siteConflictText(survey_.conflicts.at(n), survey_.configurations, ctx_.lang);
        // A single line is the title alone.
        if (lines.size() == 1)
            lines << ctx_.text(SiteText::NoMessage);
    }
    messages_->setPlainText(lines.join(QLatin1Char('\n')));
}

void TFSite::cellClicked(int row, int column)
{
    if (column == StatusColumn)
        showMessages(row);
}

void TFSite::cellDoubleClicked(int row, int)
{
    if (row < 0 || row >= names_.size())
        return;
    chosen_ = names_.at(row);
    // accept does not pass through reject, so the survey has to be stopped here as well.
    stop();
    accept();
}

} // namespace tarvex
