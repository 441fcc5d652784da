#include "kiblets/007/kiblet_hook_007.h"

#include "data/notepad_schema.h"

bool TKibletInterface_007_Quillet::TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError)
{
    bool ok = false;
    QString error;
    const bool changed = T007DatabaseUpdate::AlterStruct_All(AConnection, ok, &error);
    if (!ok)
        AError = TDbError(TDbErrorKind::Schema, error);
    return changed;
}
