#pragma once

#include <QString>

class QWidget;
class TGroupStore;
struct TDbError;

// Look-ups and operations on the program-wide groups.
class TGroupUtils {
public:
    // The group statements on it.
    static TGroupStore Store();
    // "t_007_Group" for the running Kiblet.
    static QString GetGroupTableName();

    // Look-ups in Groups; false for an unknown identifier.
    static bool IsFirstGroup(int AGroupID);
    static bool IsSecondGroup(int AGroupID);
    static bool IsFirstGroupAndHasChildren(int AGroupID);
    static int GetChildrenCount(int AGroupID);

    // Records of the category's table filed under the group; 0 when the category has no table or
    // the count cannot be read.
    static int GetDependentRecordCount_ForGroupID(int AGroupID, int ACategoryID);

    // Asks and deletes the group (never its records, which keep their GROUPID). True when the
    // group was deleted; a failed delete is reported and the group stays.
    static bool TryDeleteGroup(QWidget* AOwner, int AGroupID);

    // Reports a failed write of a group to the user, with the database's reason when known.
    static void ShowFailure(QWidget* AOwner, const QString& AText, const TDbError& AError);
};
