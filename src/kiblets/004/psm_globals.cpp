/*
 * Holds the drill's run-wide state and the list of open rule list views. TPsmApp falls back to its
 * own system clock and the default random source whenever it is given null. The view list keeps
 * QPointer entries, so views that are destroyed are skipped by Count and by refresh.
 */
#include "kiblets/004/psm_globals.h"

#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_frame_rules_list_view.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/psm_speed.h"
#include "kiblets/004/tx_rand.h"

TPsmApp::TPsmApp() : FClock(&FSystemClock), FRandom(&TxRand::Default()) {}

TPsmApp::~TPsmApp() = default;

void TPsmApp::SetRandom(TxRand* ARandom)
{
    // Null brings back the default, so Random() always has a source to return.
    FRandom = ARandom ? ARandom : &TxRand::Default();
}

void TPsmRuleViewList::Add(TPsmFrameRulesListView* AView)
{
    if (AView && !FItems.contains(AView))
        FItems << AView;
}

void TPsmRuleViewList::Remove(TPsmFrameRulesListView* AView)
{
    FItems.removeAll(AView);
}

int TPsmRuleViewList::Count() const
{
    int n = 0;
    for (const auto& view : FItems)
        if (view)
            ++n;
    return n;
}

void TPsmRuleViewList::RefreshListItem_ByRuleID(int ARuleID)
{
    // Only views showing the rule's grade are refreshed. Without PsmRules the grade used is 0.
    const int grade = PsmRules ? PsmRules->GetGrade_ByRuleID(ARuleID) : 0;
    for (const auto& view : FItems)
        if (view && view->FGrade == grade)
            view->RefreshListItem_ByRuleID(ARuleID);
}
