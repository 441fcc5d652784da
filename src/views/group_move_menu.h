#pragma once

#include <functional>

class QAction;
class QMenu;

// The "move to group" sub-menu of record lists.
class TGroupMoveMenuHelper {
public:
    using TClickHandler = std::function<void(QAction* AItem)>;

    // Empties AParentMenu and fills it with one radio item per group of the category in display
    // order (second-level groups indented by three spaces under their parent); each item's data
    // is its group identifier and the current group's item is checked. A click reaches the
    // owner through AParentMenu's triggered(QAction*) signal, and through AOnClick when given.
    static void BuildSubItems(int ACategoryID, QMenu* AParentMenu, int ACurrentGroupID,
                              const TClickHandler& AOnClick = TClickHandler());
};
