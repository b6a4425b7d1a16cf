/*
 * Compares two configurations, named beforehand through setConfigurations, on a pool thread and
 * shows the result as a tree. FormShow resets the window and starts the work; the watcher's
 * finished signal leads to compared, which stores the result in diff_ and has fillTree draw it.
 * done_ tells whether diff_ holds a result. The worker reads the language table by reference, so
 * the destructor waits for it.
 */
#include "site/gui/TFCompare.h"

#include "common/gui/DialogButton.h"
#include "common/gui/PlainText.h"
#include "common/text.h"
#include "lang/LanguageTable.h"
#include "site/SiteTexts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace tarvex {

TFCompare::TFCompare(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFCompare"), parent)
    , ctx_(ctx)
{
    rememberSizeIn(ctx_.settings.windowSizes);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(820, 520);

    QVBoxLayout* body = createHeaderAndBody();
    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("L_Count"));
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TV_Differences"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setWordWrap(true);
    tree_->setUniformRowHeights(false);
    closeButton_ = makeButton(this, QStringLiteral("Btn_Close"), EnterKey::Presses);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    body->addWidget(countLabel_);
    body->addWidget(tree_, 1);
    body->addLayout(buttons);

    // Connected here, ahead of the first setFuture, so that no finished signal is missed.
    connect(&watcher_, &QFutureWatcher<ConfigurationDiff>::finished, this, &TFCompare::compared);
    connect(closeButton_, &QPushButton::clicked, this, &TFCompare::reject);
    Set_Lang();
}

TFCompare::~TFCompare()
{
    // Work started by QtConcurrent::run with a plain function cannot be cancelled, and the
    // watcher's own destructor does not wait for it.
    watcher_.waitForFinished();
}

// Only stores the names: a comparison already shown or running keeps its own until FormShow starts
// the next.
void TFCompare::setConfigurations(const QString& openName, const QString& chosenName)
{
    openName_ = openName;
    chosenName_ = chosenName;
}

void TFCompare::Set_Lang()
{
    setWindowTitle(ctx_.text(CompareText::Title));
    closeButton_->setText(ctx_.text(CompareText::Close));
    showDescription();
    // Until a result is in, diff_ is empty, and drawing it would replace the working text.
    if (done_)
        fillTree();
}

void TFCompare::showDescription()
{
    header()->setDescription(fillTexts(ctx_.text(CompareText::Description), {chosenName_, openName_}));
}

void TFCompare::FormShow()
{
    showDescription();
    // A comparison from an earlier opening may still run, and waiting keeps two from running at
    // once. The state is then cleared before setFuture, so that old differences do not stand under
    // the new names.
    watcher_.waitForFinished();
    done_ = false;
    diff_ = {};
    tree_->clear();
    countLabel_->setText(trimBlanks(ctx_.text(SiteText::StatusWorking)));
    const QDir projects(ctx_.folders.projectsDir);
    const QString a = projects.filePath(openName_);
    const QString b = projects.filePath(chosenName_);
    const LanguageTable& lang = ctx_.lang;
    // The paths are captured as copies, so a later setConfigurations does not reach the running
    // work.
    watcher_.setFuture(QtConcurrent::run([a, b, &lang] { return compareConfigurations(a, b, lang); }));
}

void TFCompare::compared()
{
    diff_ = watcher_.result();
    done_ = true;
    fillTree();
}

void TFCompare::fillTree()
{
    tree_->clear();
    const LanguageTable& lang = ctx_.lang;
    countLabel_->setText(diff_.same() ? trimBlanks(lang.text(CompareText::NoDifference))
                                      : fillNumbers(lang.text(CompareText::Differences), {diff_.count()}));
    for (const DiffGroup& group : std::as_const(diff_.groups)) {
        const bool problem = group.part == DiffGroup::Part::Images && !diff_.imagesProblem.isEmpty();
        auto* top = new QTreeWidgetItem(tree_);
        QString title = diffGroupTitle(group.part, lang);
        if (!group.items.isEmpty())
            title += QStringLiteral(" (%1)").arg(group.items.size());
        top->setText(0, title);
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        // Without this branch an image group with no items would read as no difference, although
        // an image was not compiled.
        if (problem) {
            auto* item = new QTreeWidgetItem(top, {lang.text(CompareText::NotCompiled) + diff_.imagesProblem});
            item->setForeground(0, QColor(0xa0, 0x00, 0x00));
        } else if (group.items.isEmpty()) {
            auto* item = new QTreeWidgetItem(top, {trimBlanks(lang.text(CompareText::NoDifference))});
            item->setForeground(0, palette().placeholderText());
        }
        for (const ItemDifference& d : group.items) {
            // One change on the line of its item; several, each on a line of its own below it.
            ItemDifference heading = d;
            // The changes are cleared on a copy, since diff_ must stay whole for the next
            // fillTree, such as after a language change.
            if (d.changes.size() > 1)
                heading.changes.clear();
            auto* item = new QTreeWidgetItem(top, {itemDifferenceText(heading, group.part, lang)});
            item->setToolTip(0, plainToolTip(item->text(0)));
            if (d.changes.size() > 1) {
                for (const FieldChange& change : d.changes)
                    new QTreeWidgetItem(item, {fieldChangeText(change, group.part)});
                item->setExpanded(true);
            }
        }
        // Groups with something to read are open; those without a difference stay folded.
        top->setExpanded(!group.items.isEmpty() || problem);
    }
}

} // namespace tarvex
