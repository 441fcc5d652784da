#include "kiblets/007/schema_007.h"

TKibletSchema T007DatabaseUpdate::Schema()
{
    TKibletSchema schema;
    schema.KibletID = 7;
    schema.MarkerTable = QStringLiteral("t_007_Article");
    schema.FirstTables = {QStringLiteral("t_007_Group"), QStringLiteral("t_007_LargeText"),
                          QStringLiteral("t_007_Article")};
    schema.Steps = {
        {1, QStringLiteral("SQL_007_001")},
        // The text generation the search index is checked against: raised by every insert,
        // delete and change of a note's title or content.
        {2, QStringLiteral("SQL_007_002")},
    };
    return schema;
}

bool T007DatabaseUpdate::AlterStruct_All(TFbConnection* AConnection, TDbError& AError)
{
    TSchemaUpgrader upgrader(AConnection);
    return upgrader.Run(Schema(), AError).Changed;
}
