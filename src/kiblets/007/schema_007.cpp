#include "kiblets/007/schema_007.h"

#include "data/fb_connection.h"
#include "kiblets/007/note_history_store.h"

#include <QtGlobal>

namespace {

// The version that makes the table of saved note versions (its trigger: EnsureTrigger).
constexpr int kHistoryVersion = 6;

const QString kTriggerName = QStringLiteral("T_007_ARTICLE_TEXT");

// The body needs ";" inside, which the script format uses between statements: the trigger is
// made here, in one statement of its own.
const QString kCreateTrigger = QStringLiteral(
    "CREATE TRIGGER T_007_ARTICLE_TEXT FOR T_007_ARTICLE ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS\n"
    "DECLARE VARIABLE NEWGENERATION BIGINT;\n"
    "BEGIN\n"
    "  IF (INSERTING OR DELETING OR NEW.TITLE IS DISTINCT FROM OLD.TITLE\n"
    "      OR NEW.CONTENT IS DISTINCT FROM OLD.CONTENT) THEN\n"
    "    NEWGENERATION = GEN_ID(G_007_ARTICLE_TEXT, 1);\n"
    "END");

} // namespace

TKibletSchema T007DatabaseUpdate::Schema()
{
    TKibletSchema schema;
    schema.KibletID = 7;
    schema.MarkerTable = QStringLiteral("t_007_Article");
    schema.FirstTables = {QStringLiteral("t_007_Group"), QStringLiteral("t_007_LargeText"),
                          QStringLiteral("t_007_Article")};
    schema.Steps = {
        {1, QStringLiteral("SQL_007_001")},
        // The text generation the search index is checked against (its trigger: TextTrigger).
        {2, QStringLiteral("SQL_007_002")},
        // The edit version a save is checked against, and the generators of new identifiers.
        {3, QStringLiteral("SQL_007_003")},
        // The notebook's identity: its table, then the identifier (a table is usable once made).
        {4, QStringLiteral("SQL_007_004")},
        {5, QStringLiteral("SQL_007_005")},
        // Every saved version of a note (its trigger: T007NoteHistoryStore::EnsureTrigger).
        {kHistoryVersion, QStringLiteral("SQL_007_006")},
    };
    return schema;
}

bool T007DatabaseUpdate::AlterStruct_All(TFbConnection* AConnection, TDbError& AError)
{
    TSchemaUpgrader upgrader(AConnection);
    const TSchemaUpgradeResult result = upgrader.Run(Schema(), AError);
    if (AError.IsError() || result.ToVersion < 2)
        return result.Changed;
    // Without the trigger the notes are all there and only the search index stays unused: a
    // failure here never stops the program.
    bool made = false;
    TDbError triggerError;
    if (!EnsureTextTrigger(AConnection, made, triggerError))
        qWarning("%s", qUtf8Printable(triggerError.Text));
    // Without this one the notes are kept as before, only without their earlier versions.
    bool historyMade = false;
    TDbError historyError;
    if (result.ToVersion >= kHistoryVersion
        && !T007NoteHistoryStore::EnsureTrigger(AConnection, historyMade, historyError))
        qWarning("%s", qUtf8Printable(historyError.Text));
    return result.Changed || made || historyMade;
}

QString T007DatabaseUpdate::ReadNotebookIdentity(TFbConnection* AConnection, TDbError* AError)
{
    QVariant identity;
    if (!AConnection
        || !AConnection->SelectScalar(QStringLiteral("select first 1 NOTEBOOKID from T_007_NOTEBOOK"), {}, identity)) {
        if (AError)
            *AError = TDbError(TDbErrorKind::Schema, AConnection ? AConnection->LastError() : QString());
        return QString();
    }
    return identity.toString().trimmed();
}

bool T007DatabaseUpdate::HasTextTrigger(TFbConnection* AConnection, bool& AActive, TDbError& AError)
{
    AActive = false;
    QVariant inactive;
    if (!AConnection->SelectScalar(QStringLiteral("select coalesce(rdb$trigger_inactive, 0) from rdb$triggers "
                                                  "where rdb$trigger_name = :Name"),
                                   TFbParams{{QStringLiteral("Name"), kTriggerName}}, inactive)) {
        AError = TDbError(TDbErrorKind::Schema, AConnection->LastError());
        return false;
    }
    AActive = inactive.isValid() && !inactive.isNull() && inactive.toInt() == 0;
    return inactive.isValid() && !inactive.isNull();
}

bool T007DatabaseUpdate::EnsureTextTrigger(TFbConnection* AConnection, bool& AMade, TDbError& AError)
{
    AMade = false;
    bool active = false;
    if (HasTextTrigger(AConnection, active, AError))
        return true;
    if (AError.IsError())
        return false;
    if (!AConnection->StartTransaction(true)) {
        AError = TDbError(TDbErrorKind::Schema, AConnection->LastError());
        return false;
    }
    if (AConnection->Execute(kCreateTrigger) < 0 || !AConnection->Commit()) {
        const QString message = AConnection->LastError();
        AConnection->Rollback();
        // Another program on the same database may have made it a moment ago.
        TDbError again;
        if (HasTextTrigger(AConnection, active, again))
            return true;
        AError = TDbError(TDbErrorKind::Schema, QStringLiteral("The trigger %1 cannot be made\n%2").arg(kTriggerName, message));
        return false;
    }
    AMade = true;
    return true;
}
