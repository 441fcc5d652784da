/*
 * Describes the drill's two tables and their single version step, and hands that description to
 * the schema upgrader.
 */
#include "kiblets/004/schema_004.h"

TKibletSchema T004DatabaseUpdate::Schema()
{
    TKibletSchema schema;
    schema.KibletID = 4;
    schema.MarkerTable = QStringLiteral("t_Psm_Exam");
    schema.FirstTables = {QStringLiteral("t_Psm_Student"), QStringLiteral("t_Psm_Exam")};
    schema.Steps = {
        {1, QStringLiteral("SQL_004_001")},
    };
    return schema;
}

bool T004DatabaseUpdate::AlterStruct_All(TFbConnection* AConnection, TDbError& AError)
{
    TSchemaUpgrader upgrader(AConnection);
    // A failure reaches the caller only through AError; the result says only whether anything
    // changed.
    return upgrader.Run(Schema(), AError).Changed;
}
