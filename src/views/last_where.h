#pragma once

#include "util/tdatetime.h"

#include <QString>

// How a record list was chosen, in the order the list kinds were introduced.
enum TWhereType {
    wtNoneOrOther,
    wtAllRecords,
    wtGroupID,
    wtRuleID,
    wtFlag,
    wtFriendID,
    wtSalesID,
    wtPurchaseID,
    wtProductionID,
    wtAccountName,
    wtDateTimeRange,
    wtSalesman,
};

struct TLastWhereDateTimeRange {
    TDateTime SS = 0;
    TDateTime EE = 0;
};

// The last-where record of a grid: what the list on screen shows, so that a new record can be
// filed into the group (rule, friend) being shown.
struct TLastWhere {
    TWhereType F_Type = wtNoneOrOther;
    int F_ID = 0;
    QString F_String;
    QString F_Salesman;
    TLastWhereDateTimeRange FDateTimeRange;

    void Clear();
    void Reset() { Clear(); }
    void SetAll();
    void SetGroupID(int AID) { SetTypeAndID(wtGroupID, AID); }
    void SetRuleID(int AID) { SetTypeAndID(wtRuleID, AID); }
    void SetFlag(int AFlag) { SetTypeAndID(wtFlag, AFlag); }
    void SetFriendID(int AID) { SetTypeAndID(wtFriendID, AID); }
    void SetDateTimeRange(TDateTime SS, TDateTime EE);

    // F_ID when the list is of that kind, else 0.
    int GetGroupID() const { return F_Type == wtGroupID ? F_ID : 0; }
    int GetRuleID() const { return F_Type == wtRuleID ? F_ID : 0; }
    int GetFriendID() const { return F_Type == wtFriendID ? F_ID : 0; }

private:
    void SetTypeAndID(TWhereType AType, int AID);
};
