#include "kiblets/007/kiblet_007.h"

#include "host/kiblet_interface.h"
#include "host/tab_modules.h"
#include "kiblets/007/kiblet_hook_007.h"
#include "kiblets/007/notepad_globals.h"
#include "kiblets/007/quillet_main_form.h"

void RegisterKiblet_007()
{
    TKibletInterfaceFactory::RegisterClass(QStringLiteral("TKibletInterface_007_Quillet"),
                                           [] { return new TKibletInterface_007_Quillet; });
    TFormClassRegistry::RegisterClass(QStringLiteral("TQuilletMainForm"),
                                      [](QWidget* parent) { return new TQuilletMainForm(parent); });
}

void CreateKibletObjects_007()
{
    CreateNotepadGlobals();
}
