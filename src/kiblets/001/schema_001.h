#pragma once

#include "data/db_error.h"
#include "data/schema_upgrade.h"

class TFbConnection;

// The sum calculator's tables: the system table with its one row (the inputs kept across runs)
// and the saved sums (version 1, "SQL_001_001", which ends with the statement that gives the sum
// table its TITLE column). A new version is one more script "SQL_001_NNN" and one more step in
// Schema(); read the rules in schema_upgrade.h first.
class T001DatabaseUpdate {
public:
    static TKibletSchema Schema();

    // Brings the tables to the latest version. True when anything was changed (the caller then
    // reopens the connection); AError.IsError() when it failed.
    static bool AlterStruct_All(TFbConnection* AConnection, TDbError& AError);
};
