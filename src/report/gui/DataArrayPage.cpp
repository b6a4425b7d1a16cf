/*
 * Shows the internal data array as a read-only table, with a summary line above it and drawings of
 * the array and the DALI function chains below. Data enters through showTables, which builds a map
 * and passes it to showMap; showMap keeps copies and calls fill. A change of language runs through
 * Set_Lang, which also ends in fill, so the summary, rows and pictures are rebuilt from the stored
 * map, the stored DALI rules and the current texts. The constructor has to create the widgets
 * before it calls Set_Lang, because fill uses them without a check.
 */
#include "report/gui/DataArrayPage.h"

#include "bacnet/BACnetTexts.h"
#include "common/gui/PlainText.h"
#include "configuration/ConfigurationReview.h"
#include "dali/DaliAccessFiles.h"
#include "report/ReportDocument.h"
#include "report/ReportTexts.h"
#include "report/gui/ReportPictureView.h"
#include "tables/gui/TableLook.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// The headings in Set_Lang and the cell lists in fill follow this order, so a new column needs the
// same position there. ColumnCount stays last because it gives the model its width.
enum Column { PlaceColumn, WritersColumn, ReadersColumn, ConflictColumn, ColumnCount };

// Makes the cells of one row. They belong to nobody until appendRow hands them to the model, which
// then owns them.
QList<QStandardItem*> rowItems(const QStringList& cells, bool conflict)
{
    QList<QStandardItem*> items;
    for (const QString& text : cells) {
        auto* item = new QStandardItem(text);
        item->setEditable(false);
        item->setToolTip(plainToolTip(text));
        if (conflict) {
            item->setBackground(TableLook::errorBackground());
            item->setForeground(TableLook::errorText());
        }
        items.append(item);
    }
    return items;
}

} // namespace

DataArrayPage::DataArrayPage(ProgramContext& ctx, QWidget* parent)
    : QWidget(parent)
    , ctx_(ctx)
{
    setObjectName(QStringLiteral("TS_DataArray"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("L_DataArray"));
    summary_->setWordWrap(true);
    // The summary uses markup for its line break and the coloured conflict count, so fill has to
    // escape the plain texts it inserts.
    summary_->setTextFormat(Qt::RichText);
    layout->addWidget(summary_);

    model_ = new QStandardItemModel(0, ColumnCount, this);
    // Created without a parent: the splitter takes ownership of the table, and the scroll area
    // takes ownership of the pictures.
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("ACG_DataArray"));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStyleSheet(TableLook::headerStyleSheet());
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(TableLook::gridLine().name()));
    pictures_ = new ReportPictureView;
    picturesArea_ = new QScrollArea(this);
    picturesArea_->setObjectName(QStringLiteral("SB_DataArray"));
    picturesArea_->setWidget(pictures_);
    // The area leaves its widget's size alone, so fill has to resize the pictures itself whenever
    // their content changes.
    picturesArea_->setWidgetResizable(false);
    picturesArea_->setBackgroundRole(QPalette::Base);
    // The table above the pictures; the user moves the line between them.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(table_);
    split->addWidget(picturesArea_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);
    // Row heights are fitted again when the conflict column changes width. It stretches over the
    // room that is left, so widening another column normally narrows it and leads here too.
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, table_, [this](int column, int, int) {
        if (column == ConflictColumn)
            table_->resizeRowsToContents();
    });

    Set_Lang();
}

void DataArrayPage::Set_Lang()
{
    const LanguageTable& l = ctx_.lang;
    setWindowTitle(l.text(BACnetAccessText::DataArrayPage));
    model_->setHorizontalHeaderLabels({l.text(MapText::PlaceOrTarget), l.text(MapText::WrittenBy),
        l.text(MapText::ReadBy), l.text(MapText::Conflict)});
    fill();
}

void DataArrayPage::showTables(const BACnetAccessData& tables, int bacnetType)
{
    // Read from disk on each call, while the BACnet tables come from the caller.
    const Dali2RulesRead rules = loadDali2Rules(ctx_.folders.dali2AccessFile);
    DaliAccessData dali;
    dali.Functions = rules.functions;
    dali.SetAccessRules = rules.rules;
    showMap(mapWithBACnetTables(ctx_.folders.activeConfigDir, tables, bacnetType), dali);
}

void DataArrayPage::showMap(const DataArrayMap& map, const DaliAccessData& dali)
{
    map_ = map;
    dali_ = dali;
    fill();
}

void DataArrayPage::fill()
{
    const LanguageTable& l = ctx_.lang;
    // What the page shows, then the size and whether anything conflicts (in the error colour).
    const QString size = map_.dataArraySize ? fillNumbers(l.text(MapText::DataArraySize), {*map_.dataArraySize})
                                            : l.text(MapText::DataArraySizeUnknown);
    // This part carries its own markup, so its text is escaped here and the finished piece goes
    // into the summary unescaped.
    const QString conflicts = map_.hasConflict()
        ? QStringLiteral("<span style=\"color:%1\">%2</span>")
              .arg(TableLook::errorText().name(),
                  fillNumbers(l.text(ReportText::MapConflicts), {map_.conflicts.size()}).toHtmlEscaped())
        : l.text(MapText::NoConflict).toHtmlEscaped();
    summary_->setText(
        QStringLiteral("%1<br>%2 \u00B7 %3")
            .arg(l.text(BACnetAccessText::DataArrayDescription).toHtmlEscaped(), size.toHtmlEscaped(), conflicts));

    // Removing the rows, rather than clearing the model, keeps the column headings.
    model_->removeRows(0, model_->rowCount());
    for (const MapPlaceRun& run : mapPlaceRuns(map_)) {
        QStringList conflicts;
        // Conflicts and notes share the last cell, but only conflicts colour the row: a run with
        // one of each reads "conflict; note" in the error colours, a run with just a note stays
        // plain.
        for (const ConflictKind kind : run.conflicts)
            conflicts.append(conflictKindText(kind, map_, l));
        for (const ConflictKind kind : run.notes)
            conflicts.append(fillTexts(l.text(BACnetAccessText::DataArrayNote), {conflictKindText(kind, map_, l)}));
        model_->appendRow(rowItems({mapRunText(run), mapRulesText(run.writers, l), mapRulesText(run.readers, l),
                                       conflicts.join(QStringLiteral("; "))},
            !run.conflicts.isEmpty()));
    }
    for (const MapTarget& t : map_.targets) {
        model_->appendRow(rowItems(
            {mapTargetName(t.code), mapRulesText(t.writers, l), mapRulesText(t.readers, l), QString()}, false));
    }
    for (const MapUnplaced& u : map_.unplaced) {
        const QString note
            = l.text(u.rule.table == MapTable::SetAccess ? MapText::UnplacedToPlace0 : MapText::UnplacedToDevice0);
        const QString position = QStringLiteral("\"%1\"").arg(u.position);
        // A rule of the BACnet write table goes in the readers column and the others in the
        // writers column; the opposite cell gets a dash.
        const bool writes = u.rule.table != MapTable::BACnetWrite;
        model_->appendRow(rowItems({position, writes ? mapRuleText(u.rule, l) : QStringLiteral("-"),
                                       writes ? QStringLiteral("-") : mapRuleText(u.rule, l), note},
            false));
    }
    pictures_->showPictures(reportDataStrip(map_, l), reportChains(dali_, l));
    pictures_->resize(pictures_->sizeHint());
    // The order matters: row heights depend on the final column widths. The two rule columns are
    // held between 160 and 380 pixels, so content 90 wide gets 160 and content 600 wide gets 380
    // and wraps.
    table_->resizeColumnsToContents();
    for (const int c : {int(WritersColumn), int(ReadersColumn)})
        table_->setColumnWidth(c, std::clamp(table_->columnWidth(c), 160, 380));
    // The last column takes the room that is left; a longer text wraps in its row.
    table_->resizeRowsToContents();
}

} // namespace tarvex
