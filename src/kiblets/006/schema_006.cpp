/*
 * Declares the ledger's schema for the upgrader: kiblet 6, the friend table as marker, four first
 * tables and one numbered script step. AlterStruct_All runs it and reports only whether something
 * changed.
 */
#include "kiblets/006/schema_006.h"

TKibletSchema T006DatabaseUpdate::Schema()
{
    TKibletSchema schema;
    schema.KibletID = 6;
    schema.MarkerTable = QStringLiteral("t_006_RedPacket_Friend");
    schema.FirstTables = {QStringLiteral("t_006_Group"), QStringLiteral("t_006_LargeText"),
                          QStringLiteral("t_006_RedPacket_Friend"), QStringLiteral("t_006_RedPacket_InOut")};
    schema.Steps = {
        {1, QStringLiteral("SQL_006_001")},
    };
    return schema;
}

bool T006DatabaseUpdate::AlterStruct_All(TFbConnection* AConnection, TDbError& AError)
{
    TSchemaUpgrader upgrader(AConnection);
    return upgrader.Run(Schema(), AError).Changed;
}
