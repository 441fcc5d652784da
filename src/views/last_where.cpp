#include "views/last_where.h"

void TLastWhere::Clear()
{
    // The text and the date range are left as they were: only the kind decides how they are read.
    F_Type = wtNoneOrOther;
    F_ID = 0;
    F_Salesman.clear();
}

void TLastWhere::SetAll()
{
    Clear();
    F_Type = wtAllRecords;
}

void TLastWhere::SetDateTimeRange(TDateTime SS, TDateTime EE)
{
    Clear();
    F_Type = wtDateTimeRange;
    FDateTimeRange.SS = SS;
    FDateTimeRange.EE = EE;
}

void TLastWhere::SetTypeAndID(TWhereType AType, int AID)
{
    Clear();
    F_Type = AType;
    F_ID = AID;
}
