/*
 * Hands the structure update to T005DatabaseUpdate::AlterStruct_All unchanged.
 */
#include "kiblets/005/kiblet_hook_005.h"

#include "kiblets/005/schema_005.h"

bool TKibletInterface_005_WxExpress::TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError)
{
    return T005DatabaseUpdate::AlterStruct_All(AConnection, AError);
}
