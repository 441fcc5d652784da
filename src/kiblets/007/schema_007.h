#pragma once

#include "data/db_error.h"
#include "data/schema_upgrade.h"

class TFbConnection;

// The notepad's tables: group, large-text and article tables with their keys and the four default
// groups (version 1, "SQL_007_001"); the note text generation the search index follows (version 2,
// "SQL_007_002"); a note's edit version and the generators of note and group identifiers, for
// notebooks shared on a server (version 3, "SQL_007_003"); the notebook's identity, a table made
// by version 4 ("SQL_007_004") and a random identifier written once by version 5 ("SQL_007_005");
// the trigger that raises the text generation with every change of a note's text (version 6,
// "SQL_007_006", one statement); where imported documents came from (version 7, "SQL_007_007").
// A new version is one more resource "SQL_007_NNN" and one more step in Schema(); read the rules
// in schema_upgrade.h first.
class T007DatabaseUpdate {
public:
    static TKibletSchema Schema();

    // Brings the notepad's tables to the latest version. True when anything was changed (the
    // caller then reopens the connection); AError.IsError() when it failed. A database whose
    // article table exists but not its group table is left as it is (it counts as version 1).
    static bool AlterStruct_All(TFbConnection* AConnection, TDbError& AError);
};
