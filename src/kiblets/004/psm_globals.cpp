#include "kiblets/004/psm_globals.h"

#include "host/globals.h"
#include "host/var_man.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_frame_rules_list_view.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/psm_speed.h"
#include "kiblets/004/tx_rand.h"

TPsmApp* PsmApp = nullptr;
TPsmRuleList* PsmRules = nullptr;
TPsmStudentList* PsmStudents = nullptr;
TPsmExamSummaryList* PsmSummaries = nullptr;
TPsmSpeedUnitList* PsmSpeedUnits = nullptr;
TPsmRuleViewList* PsmRuleViews = nullptr;

namespace {
bool GOwnedHere = false;

template <typename T>
void Make(T*& AVariable)
{
    if (AVariable)
        return;
    if (VarMan)
        VarMan->AddObject(new T, AVariable);
    else
        AVariable = new T;
}

template <typename T>
void Free(T*& AVariable)
{
    delete AVariable;
    AVariable = nullptr;
}
} // namespace

TPsmApp::TPsmApp() : FClock(&FSystemClock), FRandom(&TxRand::Default()) {}

TPsmApp::~TPsmApp() = default;

void TPsmApp::SetRandom(TxRand* ARandom)
{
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
    const int grade = PsmRules ? PsmRules->GetGrade_ByRuleID(ARuleID) : 0;
    for (const auto& view : FItems)
        if (view && view->FGrade == grade)
            view->RefreshListItem_ByRuleID(ARuleID);
}

void CreatePsmGlobals()
{
    GOwnedHere = !VarMan;
    Make(PsmApp);
    Make(PsmRules);
    Make(PsmStudents);
    Make(PsmSummaries);
    Make(PsmSpeedUnits);
    Make(PsmRuleViews);
}

void FreePsmGlobals()
{
    if (!GOwnedHere)
        return;
    Free(PsmRuleViews);
    Free(PsmSpeedUnits);
    Free(PsmSummaries);
    Free(PsmStudents);
    Free(PsmRules);
    Free(PsmApp);
    GOwnedHere = false;
}
