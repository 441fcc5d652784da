#pragma once

#include <QPoint>
#include <QWidget>

#include "util/tdatetime.h"

class QAction;
class QMenu;
class QTreeWidget;
class TTimedSteps;

// A navigation tree built from one or two menus, for views without groups.
class TFrameGeneralMenuTree : public QWidget {
    Q_OBJECT
public:
    explicit TFrameGeneralMenuTree(QWidget* AParent = nullptr);

    QTreeWidget* tv;
    QMenu* FMenu1 = nullptr;
    QMenu* FMenu2 = nullptr;
    bool FAutoClearSelectionAfterMenuClick = false;

    void BuildTree();
    // Empties the tree at once and builds it again 100 ms later; a newer call replaces a pending
    // one.
    void RebuildTree();
    void DoAction_BySelecedNode();
    // The selected node's menu item (null when none).
    QAction* SelectedMenuItem() const;
    // Copies the item's caption into its node.
    void DisplayNodeTextByMenuItem(QAction* AMenuItem);

    // A start and end from the ending of the item's name ("_Today", "_30Days", "_OtherDays"
    // asks with the date-range dialog, ...). False for any other name or a cancelled dialog.
    static bool Get_SS_EE(const QAction* AMenuItem, TDateTime& SS, TDateTime& EE);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QPoint FMouseDownPos;
    bool FMouseDown = false;
    TTimedSteps* FRebuildSteps = nullptr;
};
