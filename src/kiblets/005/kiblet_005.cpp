#include "kiblets/005/kiblet_005.h"

#include "host/kiblet_interface.h"
#include "host/tab_modules.h"
#include "kiblets/005/express_company.h"
#include "kiblets/005/kiblet_hook_005.h"
#include "kiblets/005/wx_express_main_form.h"

void RegisterKiblet_005()
{
    TKibletInterfaceFactory::RegisterClass(QStringLiteral("TKibletInterface_005_WxExpress"),
                                           [] { return new TKibletInterface_005_WxExpress; });
    TFormClassRegistry::RegisterClass(QStringLiteral("TWxExpressMainForm"),
                                      [](QWidget* parent) { return new TWxExpressMainForm(parent); });
}

void CreateKibletObjects_005()
{
    CreateExpressCompanies();
}
