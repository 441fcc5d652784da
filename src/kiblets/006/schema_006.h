#pragma once

#include "data/db_error.h"
#include "data/schema_upgrade.h"

class TFbConnection;

// The ledger's tables: groups, large texts (the group order), friends and gifts, with the eight
// default groups (version 1, "SQL_006_001"). A new version is one more script resource
// "SQL_006_NNN" and one more step in Schema(); read the rules in schema_upgrade.h.
class T006DatabaseUpdate {
public:
    static TKibletSchema Schema();

    // Brings the ledger's tables to the latest version. True when anything was changed (the
    // caller then reopens the connection); AError.IsError() when it failed.
    static bool AlterStruct_All(TFbConnection* AConnection, TDbError& AError);
};
