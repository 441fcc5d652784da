/*
 * Fills a dataset's calculated group-name field from the global group list, and does nothing when
 * the dataset, the list or either field is absent.
 */
#include "views/group_dataset.h"

#include "data/dataset.h"
#include "host/globals.h"
#include "views/group.h"

void TGroupDataSet::Calc_GroupName(TDataSet* ADataSet)
{
    if (!ADataSet || !Groups)
        return;
    TField* id = ADataSet->FindField(QStringLiteral("GroupID"));
    TField* name = ADataSet->FindField(QStringLiteral("Calc_GroupName"));
    if (!id || !name)
        return;
    const TGroup* g = Groups->Find_ByGroupID(id->AsInteger());
    if (g)
        name->SetAsString(g->GroupName);
}
