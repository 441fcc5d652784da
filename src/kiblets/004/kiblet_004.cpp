/*
 * Sets up the arithmetic drill in the host: its options section, its form class, its program-wide
 * objects and its hook. The objects live in file-local pointers that only this file assigns. Other
 * files see them through the exported const references, which show the current pointer (null
 * before CreateObjects) and cannot reassign it.
 */
#include "kiblets/004/kiblet_004.h"

#include "host/program_context.h"
#include "host/tab_modules.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_main_form.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/psm_speed.h"
#include "kiblets/004/shell_004.h"
#include "util/ini_document.h"

namespace {
TPsmApp* GPsmApp = nullptr;
TPsmRuleList* GPsmRules = nullptr;
TPsmStudentList* GPsmStudents = nullptr;
TPsmExamSummaryList* GPsmSummaries = nullptr;
TPsmSpeedUnitList* GPsmSpeedUnits = nullptr;
TPsmRuleViewList* GPsmRuleViews = nullptr;
TOptions_004_PrimarySchoolMath* GPsmOptions = nullptr;
} // namespace

// References to the pointers, not copies, so code reading PsmApp after CreateObjects sees the new
// object.
TPsmApp* const& PsmApp = GPsmApp;
TPsmRuleList* const& PsmRules = GPsmRules;
TPsmStudentList* const& PsmStudents = GPsmStudents;
TPsmExamSummaryList* const& PsmSummaries = GPsmSummaries;
TPsmSpeedUnitList* const& PsmSpeedUnits = GPsmSpeedUnits;
TPsmRuleViewList* const& PsmRuleViews = GPsmRuleViews;
TOptions_004_PrimarySchoolMath* const& PsmOptions = GPsmOptions;

void TOptions_004_PrimarySchoolMath::AccessIni(TIniDocument& AIni, TReadOrWrite AOp)
{
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("LastStudentID"), LastStudentID, 0, true);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("LastLimitType"), LastLimitType, 0, true);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("LastLimitValue"), LastLimitValue, 0, true);
    AccessString(AIni, AOp, SectionName, QStringLiteral("SpeedUnitName"), SpeedUnitName, QString(), true);
}

// Clears the global only while it still points at this module's section, so PsmOptions never keeps
// pointing at a destroyed FOptions.
TKibletModule_004::~TKibletModule_004()
{
    if (GPsmOptions == &FOptions)
        GPsmOptions = nullptr;
}

void TKibletModule_004::RegisterClasses()
{
    TFormClassRegistry::RegisterClass(QStringLiteral("TPsmMainForm"),
                                      [](QWidget* parent) { return new TPsmMainForm(parent); });
}

void TKibletModule_004::AddOptionSections(TOptions& AOptions)
{
    AOptions.AddSection(&FOptions);
    // Set once the section is in the options list, and cleared again by the destructor.
    GPsmOptions = &FOptions;
}

void TKibletModule_004::CreateObjects(TProgramContext& AContext)
{
    // Each global goes to AddObject next to its new object; nothing else in this file assigns
    // them.
    AContext.AddObject(GPsmApp, new TPsmApp);
    AContext.AddObject(GPsmRules, new TPsmRuleList);
    AContext.AddObject(GPsmStudents, new TPsmStudentList);
    AContext.AddObject(GPsmSummaries, new TPsmExamSummaryList);
    AContext.AddObject(GPsmSpeedUnits, new TPsmSpeedUnitList);
    AContext.AddObject(GPsmRuleViews, new TPsmRuleViewList);
}

std::unique_ptr<TKibletInterface> TKibletModule_004::CreateHook() const
{
    return std::make_unique<TShell_004_PrimarySchoolMath>();
}
