/*
 * Describes the log table's versions and runs the schema upgrader on them. The result is only
 * whether anything changed; failures are left in AError.
 */
#include "kiblets/005/schema_005.h"

TKibletSchema T005DatabaseUpdate::Schema()
{
    TKibletSchema schema;
    schema.KibletID = 5;
    schema.MarkerTable = QStringLiteral("t_005_WxExpress_Track");
    schema.FirstTables = {QStringLiteral("t_005_WxExpress_Track")};
    schema.Steps = {
        {1, QStringLiteral("SQL_005_001")},
    };
    return schema;
}

bool T005DatabaseUpdate::AlterStruct_All(TFbConnection* AConnection, TDbError& AError)
{
    TSchemaUpgrader upgrader(AConnection);
    return upgrader.Run(Schema(), AError).Changed;
}
