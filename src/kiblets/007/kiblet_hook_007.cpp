#include "kiblets/007/kiblet_hook_007.h"

#include "data/notepad_schema.h"

bool TKibletInterface_007_Quillet::TryUpdateDatabaseStruct(bool& ok)
{
    return T007DatabaseUpdate::AlterStruct_All(ok);
}
