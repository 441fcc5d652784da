/*
 * Creates the notepad's tables once. When the article table already exists, nothing runs.
 * Otherwise the resource script is executed, and success is judged by whether all three tables
 * exist afterwards rather than by the results of single statements.
 */
#include "data/notepad_schema.h"

#include "data/any_db.h"
#include "data/database_update.h"
#include "data/fb_connection.h"
#include "util/tx_str.h"

namespace {

const QString kMarkerTable = QStringLiteral("t_007_Article");
const QString kAllTables = QStringLiteral("t_007_Group,t_007_LargeText,t_007_Article");

// Matches names without regard to ASCII case.
bool ListHasTable(const QStringList& ANames, const QString& ATable)
{
    for (const QString& name : ANames) {
        if (xSameTextAscii(name, ATable))
            return true;
    }
    return false;
}

} // namespace

bool T007DatabaseUpdate::AlterStruct_All(TFbConnection* AConnection, bool& AOk, QString* AError)
{
    AOk = false;
    auto fail = [&](const QString& AMessage) {
        if (AError)
            *AError = AMessage;
    };
    QStringList names;
    if (!AConnection || !AConnection->IsConnected()) {
        fail(QStringLiteral("The database is not connected"));
        return false;
    }
    if (!AConnection->TableNames(names)) {
        fail(AConnection->LastError());
        return false;
    }
    // AOk is true but the return is false, telling the caller that no script ran and nothing needs
    // reopening.
    if (ListHasTable(names, kMarkerTable)) {
        AOk = true;
        return false;
    }
    TSqlScriptResult result;
    TDatabaseUpdateUtils::ExecResSql(AConnection, QStringLiteral("SQL_007_001"), &result);
    // Single statements may fail on a database where part of the script already ran; what
    // counts is that every table is there now.
    QStringList missing;
    for (const QString& table : kAllTables.split(u',')) {
        if (!TDatabaseUpdateUtils::IsExistTable(AConnection, table))
            missing << table;
    }
    // A run with no executed statement fails even when all three tables are present.
    AOk = result.ExecutedCount > 0 && missing.isEmpty();
    if (!AOk) {
        QStringList lines;
        if (!missing.isEmpty())
            lines << QStringLiteral("Tables still missing: ") + missing.join(QStringLiteral(", "));
        lines += result.Errors;
        fail(lines.join(u'\n'));
    }
    // True after any attempt to run the script, even a failed one; AOk carries the outcome.
    return true;
}
