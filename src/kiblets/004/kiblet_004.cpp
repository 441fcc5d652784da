#include "kiblets/004/kiblet_004.h"

#include "host/kiblet_interface.h"
#include "host/tab_modules.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_main_form.h"
#include "kiblets/004/shell_004.h"

#include <QString>

void RegisterKiblet_004()
{
    TKibletInterfaceFactory::RegisterClass(QStringLiteral("TShell_004_PrimarySchoolMath"),
                                           [] { return new TShell_004_PrimarySchoolMath; });
    TFormClassRegistry::RegisterClass(QStringLiteral("TPsmMainForm"), [](QWidget* parent) { return new TPsmMainForm(parent); });
}

void CreateKibletObjects_004()
{
    CreatePsmGlobals();
}
