/*
 * Module 005 registers its main form class, makes the shared courier list and creates its hook.
 */
#include "kiblets/005/kiblet_005.h"

#include "host/app_paths.h"
#include "host/globals.h"
#include "host/program_context.h"
#include "host/tab_modules.h"
#include "kiblets/005/express_company.h"
#include "kiblets/005/kiblet_hook_005.h"
#include "kiblets/005/wx_express_main_form.h"

namespace {
T005ExpressCompanyList* GExpressCompanies = nullptr;
}

// A const reference to the pointer lets other files read whatever CreateObjects stores there; it
// is null before that.
T005ExpressCompanyList* const& ExpressCompanies = GExpressCompanies;

void TKibletModule_005::RegisterClasses()
{
    TFormClassRegistry::RegisterClass(QStringLiteral("TWxExpressMainForm"),
                                      [](QWidget* parent) { return new TWxExpressMainForm(parent); });
}

void TKibletModule_005::CreateObjects(TProgramContext& AContext)
{
    // Without App the options path is empty, so the list gets no root overrides.
    AContext.AddObject(GExpressCompanies, NewExpressCompanies(App ? App->GetOptionsIniFilePath() : QString()));
}

std::unique_ptr<TKibletInterface> TKibletModule_005::CreateHook() const
{
    return std::make_unique<TKibletInterface_005_WxExpress>();
}
