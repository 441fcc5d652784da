#include "kiblets/007/kiblet_hook_007.h"

#include "kiblets/007/schema_007.h"

bool TKibletInterface_007_Quillet::TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError)
{
    return T007DatabaseUpdate::AlterStruct_All(AConnection, AError);
}
