#pragma once

#include <QString>

// Long texts stored by number in the running Kiblet's large-text table ("t_007_LargeText"
// for the notepad; row 1 holds the group order text).
class TLargeTextUtils {
public:
    static QString GetTableName();
    // The text of row ALargeID; empty when there is no such row or it cannot be read.
    static QString ReadFromDB(int ALargeID);
    // Updates row ALargeID, or inserts it when there is none. True when the row was written.
    static bool SaveToDB(int ALargeID, const QString& ALargeName, const QString& ALargeText);
};
