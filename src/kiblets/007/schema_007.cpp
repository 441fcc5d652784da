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
        // The text generation the search index is checked against.
        {2, QStringLiteral("SQL_007_002")},
        // The edit version a save is checked against, and the generators of new identifiers.
        {3, QStringLiteral("SQL_007_003")},
        // The notebook's identity: its table, then the identifier (a table is usable once made).
        {4, QStringLiteral("SQL_007_004")},
        {5, QStringLiteral("SQL_007_005")},
        // The trigger that raises the text generation; its body holds ";".
        {6, QStringLiteral("SQL_007_006"), TSchemaStepKind::Statement},
        // Where imported documents came from (a second import of one is asked about first).
        {7, QStringLiteral("SQL_007_007")},
        // Every saved version of a note: its table, then the trigger that fills it (one statement).
        {8, QStringLiteral("SQL_007_008")},
        {9, QStringLiteral("SQL_007_009"), TSchemaStepKind::Statement},
    };
    return schema;
}

bool T007DatabaseUpdate::AlterStruct_All(TFbConnection* AConnection, TDbError& AError)
{
    TSchemaUpgrader upgrader(AConnection);
    return upgrader.Run(Schema(), AError).Changed;
}
