#pragma once

#include <QString>

class TFbConnection;

// The notepad's tables: group, large-text and article tables with their keys and the four
// default groups, made by the script resource "SQL_007_001" the first time the notepad starts on
// a database without its article table. There is one script and no version: a database that has
// the article table is never altered again.
class T007DatabaseUpdate {
public:
    // True when the script ran (the caller then reopens the connection). AOk is false when the
    // tables cannot be listed, the script is missing, or any of the three tables is still missing
    // afterwards; statements that fail because their object already exists (a first start that
    // was interrupted) do not count against it.
    // AError gets what went wrong when AOk is false.
    static bool AlterStruct_All(TFbConnection* AConnection, bool& AOk, QString* AError = nullptr);
};
