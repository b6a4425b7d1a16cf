#pragma once
// The find field of the rule tables (E_Find): opened above a table, it moves the current cell
// to the next cell that contains the text typed, ignoring letter case. Enter and F3 go to the
// next match, Shift+F3 to the one before, Escape closes the field and gives the table the focus
// back; none of these keys reaches the window. The field says when nothing matches.

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tarvex {

class LanguageTable;
class RuleTableView;

class TableFindBar : public QWidget {
    Q_OBJECT
public:
    explicit TableFindBar(QWidget* parent = nullptr);

    // Caption, hint and the no-match text.
    void setTexts(const LanguageTable& lang);

    // Opens the field above table (in the layout of the table's parent) and gives it the focus,
    // its text selected; a field already open moves to table.
    void showFor(RuleTableView* table);
    // Closes the field; the table takes the focus back unless told otherwise.
    void closeBar(bool focusTable = true);
    // Opened and not closed since (it may be out of sight while its page is).
    bool isOpen() const { return open_; }
    RuleTableView* table() const { return table_; }
    QLineEdit* field() const { return field_; }
    // Whether the last search found nothing.
    bool noMatch() const { return noMatch_; }

    // Moves the table's current cell to the next (or previous) match; false when none.
    bool findNext(bool forward, bool includeCurrent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMatch(bool found);

    QLabel* label_ = nullptr;
    QLineEdit* field_ = nullptr; // E_Find
    QLabel* status_ = nullptr; // L_Find_Status
    RuleTableView* table_ = nullptr;
    QString noMatchText_;
    bool noMatch_ = false;
    bool open_ = false;
};

} // namespace tarvex
