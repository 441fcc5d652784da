#include "data/notepad_schema.h"

#include "data/any_db.h"
#include "data/database_update.h"
#include "data/fb_connection.h"
#include "util/tx_str.h"

namespace {

const QString kMarkerTable = QStringLiteral("t_007_Article");
const QString kAllTables = QStringLiteral("t_007_Group,t_007_LargeText,t_007_Article");

bool ListHasTable(const QStringList& ANames, const QString& ATable)
{
    for (const QString& name : ANames) {
        if (xSameTextAscii(name, ATable))
            return true;
    }
    return false;
}

} // namespace

bool T007DatabaseUpdate::AlterStruct_All(TFbConnection* AConnection, bool& AOk)
{
    AOk = false;
    QStringList names;
    if (!AConnection || !AConnection->IsConnected() || !AConnection->TableNames(names))
        return false;
    if (ListHasTable(names, kMarkerTable)) {
        AOk = true;
        return false;
    }
    TSqlScriptResult result;
    TDatabaseUpdateUtils::ExecResSql(AConnection, QStringLiteral("SQL_007_001"), &result);
    // Single statements may fail on a database where part of the script already ran; what
    // counts is that every table is there now.
    AOk = result.ExecutedCount > 0 && TDatabaseUpdateUtils::IsExistTables(AConnection, kAllTables);
    return true;
}

bool T007DatabaseUpdate::AlterStruct_All(bool& AOk)
{
    TAnyDB_Firedac_Firebird* db = TAnyDB_Firedac_Firebird::Current();
    return AlterStruct_All(db ? db->Connection() : nullptr, AOk);
}
