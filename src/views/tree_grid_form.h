#pragma once

#include "host/child_form_host.h"

#include <QString>

#include <functional>

class QAction;
class QSplitter;
class QTreeWidget;

// The tab of a Kiblet that lists records by a tree: the tree of menu items in the left pane, what
// the chosen item lists in the right pane, a horizontal splitter between them. The left pane is
// at least 130 wide; the right pane takes what the window gains. A form of this shape builds its
// menu, puts its tree and its lists into the panes and wires the tree's items to its lists.
class TTreeGridForm : public TBaseChildForm {
public:
    QWidget* layoutLeft;
    QWidget* layoutRight;

protected:
    // AObjectName names the form, ASplitterName its splitter; the panes start ALeftWidth and
    // ARightWidth wide (in that ratio when the form is narrower).
    TTreeGridForm(QWidget* AParent, const QString& AObjectName, const QString& ASplitterName, int ALeftWidth = 161,
                  int ARightWidth = 1000);

    QSplitter* TreeSplitter() const { return FTreeSplitter; }
    // The tree fills the left pane.
    void PlaceTree(QWidget* ATree);
    // AWidget fills the right pane.
    void PlaceRight(QWidget* AWidget);
    // A click on the tree's item AItem runs AClick; a failure in it is shown to the user.
    void OnItemClick(QAction* AItem, std::function<void()> AClick);
    // The first activation: the base's, then ABuild (builds the tree and picks the first list)
    // with a failure shown to the user; the form counts as activated after it.
    void ActivateWith(const std::function<void()>& ABuild);
    // Selects the node of AItem in the tree, when it has one, and answers it is selected.
    static bool SelectItem(QTreeWidget* ATree, const QAction* AItem);

private:
    QSplitter* FTreeSplitter;
};
