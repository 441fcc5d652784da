/*
 * Static helpers over the program-wide Groups list and the group store: a group's level and
 * children, the records filed under it, and the interactive delete. The delete checks children,
 * counts records through a store made on AnyDB, asks the user, deletes the row through the group
 * itself and only then takes it out of Groups, so the list in memory never drops a group the
 * database still has.
 */
#include "views/group_utils.h"

#include <memory>

#include "data/db_error.h"
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "platform/user_prompt.h"
#include "views/group.h"
#include "views/group_category.h"
#include "views/group_store.h"
#include "views/procedure_messages.h"

TGroupStore TGroupUtils::Store()
{
    return TGroupStore(AnyDB);
}

QString TGroupUtils::GetGroupTableName()
{
    return TGroupStore::GroupTableName();
}

bool TGroupUtils::IsFirstGroup(int AGroupID)
{
    const TGroup* g = Groups ? Groups->Find_ByGroupID(AGroupID) : nullptr;
    return g && g->IsFirstGroup();
}

bool TGroupUtils::IsSecondGroup(int AGroupID)
{
    const TGroup* g = Groups ? Groups->Find_ByGroupID(AGroupID) : nullptr;
    return g && g->IsSecondGroup();
}

int TGroupUtils::GetChildrenCount(int AGroupID)
{
    // Identifiers of zero or below, and a missing Groups list, count as no children without asking
    // the list.
    if (!Groups || AGroupID <= 0)
        return 0;
    return Groups->PickList_Children(AGroupID)->Count();
}

bool TGroupUtils::IsFirstGroupAndHasChildren(int AGroupID)
{
    return IsFirstGroup(AGroupID) && GetChildrenCount(AGroupID) > 0;
}

int TGroupUtils::GetDependentRecordCount_ForGroupID(int AGroupID, int ACategoryID)
{
    const QString table = GroupCategories ? GroupCategories->GetTableName_ByCategoryID(ACategoryID) : QString();
    return Store().DependentRecordCount(table, AGroupID);
}

void TGroupUtils::ShowFailure(QWidget* AOwner, const QString& AText, const TDbError& AError)
{
    QString text = AText;
    // The database's reason is added only when it has one, so a failure without text shows just
    // AText.
    if (!AError.Text.isEmpty())
        text += QStringLiteral("#13#10#13#10") + AError.Text;
    TProcedure::MsgBox(AOwner, text, MsgFlags::IconStop);
}

bool TGroupUtils::TryDeleteGroup(QWidget* AOwner, int AGroupID)
{
    TGroup* group = Groups ? Groups->Find_ByGroupID(AGroupID) : nullptr;
    if (!group)
        return false;
    const int children = GetChildrenCount(AGroupID);
    // Only a first-level group is held back by its children; other levels go on to the record
    // count and the question.
    if (group->IsFirstGroup() && children > 0) {
        TProcedure::MsgBox(AOwner,
                           QStringLiteral("【%1】下面还有%2个子组，请先删除子组！").arg(group->GroupName).arg(children),
                           MsgFlags::IconStop);
        return false;
    }
    const int records = GetDependentRecordCount_ForGroupID(AGroupID, group->CategoryID);
    QString question = QStringLiteral("真的要删除分组【%1】吗？").arg(group->GroupName);
    if (records > 0) {
        const QString category = group->CategoryName();
        // arg(records) fills %1; the two-argument arg then fills the lowest remaining markers, %2
        // and %3, both with the category name.
        question += QStringLiteral("#13#10#13#10")
                    + QStringLiteral("该分组下面还有%1条%2记录，删除分组之后，这些记录只会显示在[全部%3]中！")
                          .arg(records)
                          .arg(category, category);
    }
    if (TProcedure::MsgBox(AOwner, question, MsgFlags::YesNo + MsgFlags::IconWarning) != MsgAnswer::Yes)
        return false;
    TDbError error;
    if (!group->DB_Delete(&error)) {
        ShowFailure(AOwner, QStringLiteral("删除分组失败，请重试！"), error);
        return false;
    }
    // Reached only after DB_Delete succeeded; a refused or failed delete leaves Groups as it was.
    Groups->Remove(group);
    return true;
}
