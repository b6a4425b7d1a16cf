/*
 * Asks the slaves about the enabled rules and shows one table row per rule, with the verdict
 * filled in when it comes. Showing the window starts the work: FormShow turns the rules into
 * questions, lists them and starts the verifier, whose signals lead to showVerdict for each result
 * and to ended at the end. Questions, verdicts and table rows share one index, so the table must
 * not be sorted or have rows removed. setRules has to be called before the window is shown. A
 * double click stores the rule in chosen_ and closes the window with OK.
 */
#include "bacnetip/gui/TFVerifyRules.h"

#include "bacnetip/BACnetIpTexts.h"
#include "bacnetip/VerificationFile.h"
#include "bacnetip/gui/NetworkWindowParts.h"
#include "common/text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvex {

TFVerifyRules::TFVerifyRules(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFVerifyRules"), parent)
    , ctx_(ctx)
    , verifier_(client_)
{
    rememberSizeIn(ctx_.settings.windowSizes);
    QVBoxLayout* layout = createHeaderLayout();

    table_ = addResultTable(this, layout, QStringLiteral("ASG_Verify"), ColumnCount, QMargins(10, 8, 10, 0));

    const ProgressPart state
        = addProgressPart(this, layout, QStringLiteral("PB_Verify"), QStringLiteral("L_Verify_Status"));
    progress_ = state.bar;
    status_ = state.status;

    QHBoxLayout* buttons = addButtonRow(this, layout);
    cancelButton_ = networkWindowButton(buttons->parentWidget(), "Btn_Cancel_Verify", QStyle::SP_BrowserStop);
    closeButton_ = networkWindowButton(buttons->parentWidget(), "Btn_Close", QStyle::SP_DialogCloseButton);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);

    connect(cancelButton_, &QPushButton::clicked, this, &TFVerifyRules::Btn_CancelClick);
    connect(closeButton_, &QPushButton::clicked, this, &TFVerifyRules::reject);
    connect(&verifier_, &RuleVerifier::verdictReady, this, &TFVerifyRules::showVerdict);
    connect(&verifier_, &RuleVerifier::progressChanged, this, [this](int done, int total) {
        // Kept for ended, which reports how far a cancelled run came.
        done_ = done;
        progress_->setRange(0, qMax(1, total));
        progress_->setValue(done);
        // A progress signal that comes once the verifier no longer runs still moves the bar, but
        // must not write the running text over the final one.
        if (verifier_.running())
            status_->setText(fillNumbers(ctx_.lang.text(VerifyText::Running), {done, total}));
    });
    connect(&verifier_, &RuleVerifier::finished, this, &TFVerifyRules::ended);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row < 0 || row >= verifier_.verdicts().size())
            return;
        // The table and row are copied into chosen_ before accept(), because closing goes through
        // done(), which cancels the verifier. Double clicking is possible while the run is still
        // going.
        const RuleVerdict& v = verifier_.verdicts().at(row);
        chosen_ = std::make_pair(v.table, v.row);
        accept();
    });

    setMinimumSize(640, 360);
    resize(900, 480);
    setSizeGripEnabled(true);
    Set_Lang();
}

TFVerifyRules::~TFVerifyRules()
{
    // Stops the run while the table and labels that its signals write to still exist.
    verifier_.cancel();
}

void TFVerifyRules::Set_Lang()
{
    using namespace VerifyText;
    const LanguageTable& l = ctx_.lang;
    setWindowTitle(l.text(Title));
    header()->setDescription(l.text(Description));
    table_->setHorizontalHeaderLabels({l.text(Rule), l.text(Slave), l.text(Object), l.text(Status), l.text(Value)});
    table_->setToolTip(l.text(GoToRule));
    cancelButton_->setText(l.text(Cancel));
    closeButton_->setText(l.text(Close));
}

void TFVerifyRules::setRules(const BACnetAccessData& rules, int bacnetType, quint16 port)
{
    // The rules are copied, so the window works on the state at this call, and later edits do not
    // reach a run.
    rules_ = rules;
    bacnetType_ = bacnetType;
    port_ = port == 0 ? 47808 : port;
}

QString TFVerifyRules::statusText(VerifyStatus status) const
{
    using namespace VerifyText;
    // The status value is the index, so the texts must stand in the order of VerifyStatus, and a
    // status added there needs its text at the same place here.
    static const int texts[] = {
        Ok, NoAnswer, UnknownObject, UnknownProperty, TypeMismatch, NotCommandable, OutOfRange, OtherError, NotChecked};
    return ctx_.lang.text(texts[int(status)]);
}

void TFVerifyRules::FormShow()
{
    // Forgets the choice of an earlier showing, so that chosenRule() is empty unless a rule is
    // double clicked this time.
    chosen_.reset();
    done_ = 0;
    table_->setRowCount(0);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    // Three things end the showing without a run: a BACnet type other than 0, no rule to ask
    // about, and a port that cannot be bound. Each leaves its reason in the status line and Cancel
    // disabled, as there is nothing to stop.
    if (bacnetType_ != 0) {
        status_->setText(ctx_.lang.text(ScanText::Mstp));
        cancelButton_->setEnabled(false);
        return;
    }
    const QList<RuleQuestion> questions = ruleQuestions(rules_, bacnetType_, port_);
    if (questions.isEmpty()) {
        status_->setText(ctx_.lang.text(VerifyText::NoRules));
        cancelButton_->setEnabled(false);
        return;
    }
    // The client stays bound from one showing to the next, so binding happens only when needed.
    if (!client_.isBound()) {
        const BACnetClient::Bound bound = client_.bind(port_);
        if (!bound.ok) {
            status_->setText(fillTexts(ctx_.lang.text(ScanText::NoPort), {bound.error}));
            cancelButton_->setEnabled(false);
            return;
        }
    }
    // Every rule stands in the table at once; its status comes with its answer.
    table_->setRowCount(int(questions.size()));
    for (int i = 0; i < questions.size(); ++i) {
        const RuleVerdict& v = questions.at(i).verdict;
        const QString rule = fillNumbers(
            ctx_.lang.text(v.table == BACnetTable::Read ? VerifyText::ReadRule : VerifyText::WriteRule), {v.row});
        // The last two cells are empty but still get items, because showVerdict writes into
        // existing items and skips a row without them.
        const QStringList cells{rule, trimBlanks(v.slave), v.object, QString(), QString()};
        for (int c = 0; c < cells.size(); ++c)
            table_->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    table_->resizeColumnsToContents();
    // Enabled before the start, since ended disables it again; the other way round, a run that
    // ended at once would leave Cancel enabled.
    cancelButton_->setEnabled(true);
    verifier_.start(questions);
}

void TFVerifyRules::showVerdict(int index)
{
    const RuleVerdict& v = verifier_.verdicts().at(index);
    QTableWidgetItem* status = table_->item(index, StatusColumn);
    QTableWidgetItem* value = table_->item(index, ValueColumn);
    if (!status || !value)
        return;
    status->setText(statusText(v.status));
    // Green is for Ok alone; every other status, NotChecked included, is red.
    status->setForeground(v.status == VerifyStatus::Ok ? QColor(0x10, 0x7a, 0x10) : QColor(0xb0, 0x10, 0x10));
    QString shown = v.value;
    // A good value 21.5 of type Real reads "21.5 (Real)". Otherwise the detail follows the value
    // after a colon, stands alone when there is no value, and is left out when empty.
    if (v.status == VerifyStatus::Ok)
        shown += QStringLiteral(" (%1)").arg(v.dataType);
    else if (!v.detail.isEmpty())
        shown = shown.isEmpty() ? v.detail : shown + QStringLiteral(": ") + v.detail;
    value->setText(shown);
}

void TFVerifyRules::ended(bool cancelled)
{
    cancelButton_->setEnabled(false);
    const int total = int(verifier_.verdicts().size());
    // A cancelled run returns before the save below, so a partial result does not replace a stored
    // one. Stopped after 4 of 10 rules, the line is filled with 4 and 10.
    if (cancelled) {
        status_->setText(fillNumbers(ctx_.lang.text(VerifyText::Cancelled), {done_, total}));
        return;
    }
    // Counts the Ok verdicts for the summary: 8 good ones among 10 rules fill in 8 and 10.
    const auto ok = std::count_if(verifier_.verdicts().begin(), verifier_.verdicts().end(),
        [](const RuleVerdict& v) { return v.status == VerifyStatus::Ok; });
    status_->setText(fillNumbers(ctx_.lang.text(VerifyText::Summary), {qint64(ok), total}));
    // The column was sized in FormShow when its cells were still empty, so it is fitted again now
    // that they hold text.
    table_->resizeColumnToContents(StatusColumn);
    // The last verification goes into the configuration folder, for the commissioning report.
    if (!ctx_.folders.activeConfigDir.isEmpty()) {
        const SaveResult saved = saveVerification(
            ctx_.folders.activeConfigDir, StoredVerification{QDateTime::currentDateTimeUtc(), verifier_.verdicts()});
        // A failed save adds a second line, so the summary above it stays readable.
        if (!saved.ok)
            status_->setText(
                status_->text() + QLatin1Char('\n') + fillTexts(ctx_.lang.text(VerifyText::SaveFailed), {saved.error}));
    }
}

void TFVerifyRules::Btn_CancelClick()
{
    verifier_.cancel();
}

void TFVerifyRules::done(int result)
{
    // Accepting, rejecting and closing all pass through here, so the run is stopped before the
    // base class ends the dialog.
    verifier_.cancel();
    ProgramDialog::done(result);
}

} // namespace tarvex
