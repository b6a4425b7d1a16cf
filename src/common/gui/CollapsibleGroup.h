#pragma once
// A group box that folds to its title strip: a cross in its top-right corner collapses it, a
// plus there expands it again. A collapsed group hides all its controls, so that neither Tab
// nor a shortcut reaches a field that lies out of sight. The window places the groups
// (placeAt) and lays the rest out again when one folds (expandedChanged).

#include <QGroupBox>
#include <QList>

class QToolButton;

namespace tarvex {

class CollapsibleGroup : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 26;

    // name is the group's objectName ("GB_DALI"); its buttons are named Btn_Collapse_<suffix> and
    // Btn_Expand_<suffix>, suffix being the name without "GB_". width is the group's width.
    CollapsibleGroup(const QString& name, int width, QWidget* parent);

    bool isExpanded() const { return expanded_; }
    // Folds or unfolds without a signal (a new layout is the caller's part).
    void setExpanded(bool expanded);
    void setButtonHints(const QString& collapse, const QString& expand);

    // Places the group with its top at top, as high as expandedHeight or as its title strip,
    // and shows it with exactly the controls in view: all of them when expanded, but those in
    // leftOut. Returns the group's bottom.
    int placeAt(int left, int top, int expandedHeight, const QList<QWidget*>& leftOut = {});

signals:
    // The user folded or unfolded the group; the focus moves to the other button afterwards.
    void expandedChanged(bool expanded);

private:
    void toggle(bool expanded);

    QToolButton* collapse_;
    QToolButton* expand_;
    int width_;
    bool expanded_ = true;
};

} // namespace tarvex
