/*
 * Describes the sum calculator's tables as a marker table, the tables expected first and one
 * numbered script step, then runs that description through TSchemaUpgrader.
 */
#include "kiblets/001/schema_001.h"

TKibletSchema T001DatabaseUpdate::Schema()
{
    TKibletSchema schema;
    schema.KibletID = 1;
    schema.MarkerTable = QStringLiteral("t_001_Sum");
    schema.FirstTables = {QStringLiteral("t_Sys"), QStringLiteral("t_001_Sum")};
    schema.Steps = {
        {1, QStringLiteral("SQL_001_001")},
    };
    return schema;
}

bool T001DatabaseUpdate::AlterStruct_All(TFbConnection* AConnection, TDbError& AError)
{
    TSchemaUpgrader upgrader(AConnection);
    // Only whether anything changed is returned, and failure reaches the caller through AError.
    return upgrader.Run(Schema(), AError).Changed;
}
