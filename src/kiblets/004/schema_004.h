#pragma once

#include "data/db_error.h"
#include "data/schema_upgrade.h"

class TFbConnection;

// The drill's tables: pupils and finished exams (version 1, "SQL_004_001"). A new version is one
// more script resource "SQL_004_NNN" and one more step in Schema(); read the rules in
// schema_upgrade.h first.
class T004DatabaseUpdate {
public:
    static TKibletSchema Schema();
    // Brings the tables to the latest version. True when anything was changed (the caller then
    // reopens the connection); AError.IsError() when it failed.
    static bool AlterStruct_All(TFbConnection* AConnection, TDbError& AError);
};
