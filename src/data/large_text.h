#pragma once

#include <QString>

class TAnyDB_Firedac_Firebird;

// Long texts stored by number in the running Kiblet's large-text table ("t_007_LargeText"
// for the notepad; row 1 holds the group order text), in the database given.
class TLargeTextUtils {
public:
    static QString GetTableName();
    // The text of row ALargeID; empty when there is no such row or it cannot be read.
    static QString ReadFromDB(const TAnyDB_Firedac_Firebird& ADatabase, int ALargeID);
    // Updates row ALargeID, or inserts it when there is none. True when the row was written.
    static bool SaveToDB(const TAnyDB_Firedac_Firebird& ADatabase, int ALargeID, const QString& ALargeName,
                         const QString& ALargeText);
};
