#include "kiblets/001/kiblet_001.h"

#include "host/kiblet_interface.h"
#include "host/tab_modules.h"
#include "kiblets/001/dm_001_sum.h"
#include "kiblets/001/form_sum.h"
#include "kiblets/001/shell_001_sum.h"

#include <QString>

void RegisterKiblet_001()
{
    TKibletInterfaceFactory::RegisterClass(QStringLiteral("TShell_001_Sum"), [] { return new TShell_001_Sum; });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormSum1"),
                                      [](QWidget* parent) { return new TFormSum1(parent); });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormSum2"),
                                      [](QWidget* parent) { return new TFormSum2(parent); });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormSum3"),
                                      [](QWidget* parent) { return new TFormSum3(parent); });
}

void CreateKibletObjects_001()
{
    CreateSum001Globals();
}
