#pragma once
// The "Data array" page of Set BACnet Access: the map of the internal data array as a read-only
// table, from the BACnet tables as they stand in the window (saved or not) and the DALI-2 rules
// of the configuration on disk, with the conflicts in the error colour; below it the array as a
// strip of its places and the function chains, as the report draws them.

#include "configuration/DataArrayMap.h"
#include "program/ProgramContext.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QStandardItemModel;
class QTableView;

namespace tarvex {

class ReportPictureView;

class DataArrayPage : public QWidget {
    Q_OBJECT
public:
    explicit DataArrayPage(ProgramContext& ctx, QWidget* parent = nullptr);

    // The page's caption (its window title, which the tab shows) and the headings.
    void Set_Lang();

    // The map of the open configuration with these BACnet tables in place of its file.
    void showTables(const BACnetAccessData& tables, int bacnetType);
    // The chains drawn are those of dali, the DALI-2 rules of the configuration.
    void showMap(const DataArrayMap& map, const DaliAccessData& dali = {});

    const DataArrayMap& map() const { return map_; }
    QTableView* table() const { return table_; }
    QLabel* summary() const { return summary_; }
    ReportPictureView* pictures() const { return pictures_; }

private:
    void fill();

    ProgramContext& ctx_;
    DataArrayMap map_;
    DaliAccessData dali_;
    ReportPictureView* pictures_ = nullptr;
    QScrollArea* picturesArea_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* table_ = nullptr;
    QStandardItemModel* model_ = nullptr;
};

} // namespace tarvex
