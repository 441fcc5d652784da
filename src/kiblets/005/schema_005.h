#pragma once

#include "data/db_error.h"
#include "data/schema_upgrade.h"

class TFbConnection;

// The courier log's table with its key (version 1, "SQL_005_001"). A new version is one more
// script resource "SQL_005_NNN" and one more step in Schema(); read the rules in schema_upgrade.h.
class T005DatabaseUpdate {
public:
    static TKibletSchema Schema();

    // Brings the courier log's table to the latest version. True when anything was changed (the
    // caller then reopens the connection); AError.IsError() when it failed.
    static bool AlterStruct_All(TFbConnection* AConnection, TDbError& AError);
};
