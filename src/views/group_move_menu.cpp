/*
 * Fills a record list's move-to-group sub-menu from the program-wide Groups cache. The cache is
 * reloaded, narrowed to one category and sorted by the stored display order. Each first-level
 * group is followed by its own children. The items share one exclusive action group, so at most
 * one is checked.
 */
#include "views/group_move_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <exception>
#include <memory>

#include "host/globals.h"
#include "util/tx_shown_text.h"
#include "views/group.h"
#include "views/procedure_messages.h"

void TGroupMoveMenuHelper::BuildSubItems(int ACategoryID, QMenu* AParentMenu, int ACurrentGroupID,
                                         const TClickHandler& AOnClick)
{
    if (!AParentMenu)
        return;
    AParentMenu->clear();
    // The radio group of an earlier fill goes with the items it held.
    for (QActionGroup* old : AParentMenu->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    // Without the Groups cache the menu stays empty, though the old items and radio group are
    // already gone.
    if (!Groups)
        return;
    Groups->LoadRecords_All();
    std::unique_ptr<TGroupList> groups = Groups->PickList_ByCategoryID(ACategoryID);
    groups->Sort_ByLastOrdersText();

    // Parented to the menu so the next fill finds it among the menu's direct children and deletes
    // it.
    auto* radio = new QActionGroup(AParentMenu);
    radio->setExclusive(true);
    auto addItem = [&](const TGroup* AGroup, const QString& ACaption) {
        QAction* item = AParentMenu->addAction(TxShownText::Menu(ACaption));
        item->setCheckable(true);
        item->setData(AGroup->GroupID);
        item->setChecked(AGroup->GroupID == ACurrentGroupID);
        radio->addAction(item);
        if (AOnClick) {
            // The menu is the connection's context, so the connection ends with the menu. An
            // exception from the handler is shown in a box instead of leaving the slot.
            QObject::connect(item, &QAction::triggered, AParentMenu, [AOnClick, item] {
                try {
                    AOnClick(item);
                } catch (const std::exception& e) {
                    TProcedure::ShowExceptionBox(e, nullptr);
                }
            });
        }
    };
    // Only first-level groups and their direct children are listed; a group whose parent is itself
    // a child never gets an item.
    for (const TGroup* g : groups->List()) {
        if (g->ParentGroupID != 0)
            continue;
        addItem(g, g->GroupName);
        for (const TGroup* child : groups->List()) {
            if (child->ParentGroupID == g->GroupID)
                addItem(child, QStringLiteral("   ") + child->GroupName);
        }
    }
}
