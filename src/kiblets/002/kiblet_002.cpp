#include "kiblets/002/kiblet_002.h"

#include "host/kiblet_interface.h"
#include "host/tab_modules.h"
#include "kiblets/002/form_say_money.h"
#include "kiblets/002/shell_002_say_money.h"

#include <QString>

void RegisterKiblet_002()
{
    TKibletInterfaceFactory::RegisterClass(QStringLiteral("TShell_002_SayMoney"),
                                           [] { return new TShell_002_SayMoney; });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormSayMoney"),
                                      [](QWidget* parent) { return new TFormSayMoney(parent); });
}

void CreateKibletObjects_002() {}
