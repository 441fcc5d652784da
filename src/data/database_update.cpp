/*
 * Runs SQL scripts against a Firebird connection and checks which tables exist. SplitSqlScript
 * cuts a script into statements. ExecSqlScript runs those statements in order and tallies them in
 * a TSqlScriptResult. ExecResSql gives it a resource's text with the "---" separator. Both table
 * checks use GetTableNameList and compare names ignoring ASCII case.
 */
#include "data/database_update.h"

#include "data/any_db.h"
#include "data/fb_connection.h"
#include "util/tx_res.h"
#include "util/tx_str.h"

QStringList TDatabaseUpdateUtils::SplitSqlScript(const QString& AScript, const QString& ASeparator)
{
    // Comments are stripped before splitting, so a separator inside a comment never cuts a
    // statement.
    QString text = TxStr::DeleteComment(AScript, QStringLiteral("//"));
    // Any other separator is turned into ";" so that one split handles both: with "---", the text
    // "A---B;C" gives the three statements A, B and C.
    if (!ASeparator.isEmpty() && ASeparator != QStringLiteral(";"))
        text.replace(ASeparator, QStringLiteral(";"));
    QStringList statements;
    for (QString piece : text.split(u';')) {
        piece.remove(u'?');
        piece = xTrim(piece);
        if (!piece.isEmpty())
            statements << piece;
    }
    return statements;
}

bool TDatabaseUpdateUtils::ExecSqlScript(TFbConnection* AConnection, const QString& AScript, const QString& ASeparator,
                                         TSqlScriptResult* AResult)
{
    TSqlScriptResult result;
    if (!AConnection || !AConnection->IsConnected()) {
        result.FailedCount = 1;
        result.Errors << QStringLiteral("The database is not connected");
    } else {
        for (const QString& statement : SplitSqlScript(AScript, ASeparator)) {
            if (AConnection->Execute(statement) >= 0) {
                ++result.ExecutedCount;
            } else {
                ++result.FailedCount;
                // Only the statement's first line is kept, so a long CREATE does not flood the
                // message.
                result.Errors << TxStr::SplitLines(statement).value(0) + QStringLiteral("\n") + AConnection->LastError();
            }
        }
        // A failed final commit counts as one more failure, so Ok() is false even when every
        // statement ran.
        if (AConnection->InTransaction() && !AConnection->Commit()) {
            ++result.FailedCount;
            result.Errors << AConnection->LastError();
        }
    }
    if (AResult)
        *AResult = result;
    return result.Ok();
}

bool TDatabaseUpdateUtils::ExecResSql(TFbConnection* AConnection, const QString& AResName, TSqlScriptResult* AResult)
{
    const QString script = TxRes::ReadStringsFromRes(AResName, QStringLiteral("RES"));
    if (xTrim(script).isEmpty()) {
        if (AResult) {
            *AResult = TSqlScriptResult();
            AResult->FailedCount = 1;
            AResult->Errors << QStringLiteral("The script %1 is missing or empty").arg(AResName);
        }
        return false;
    }
    return ExecSqlScript(AConnection, script, QStringLiteral("---"), AResult);
}

bool TDatabaseUpdateUtils::GetTableNameList(TFbConnection* AConnection, QStringList& AList)
{
    AList.clear();
    // A failed lookup and an empty database both answer false, and AList is empty in both cases.
    if (!AConnection || !AConnection->TableNames(AList))
        return false;
    return !AList.isEmpty();
}

bool TDatabaseUpdateUtils::IsExistTable(TFbConnection* AConnection, const QString& ATableName)
{
    QStringList names;
    // The answer is ignored: a failed lookup leaves the list empty, so the table counts as
    // missing.
    GetTableNameList(AConnection, names);
    const QString wanted = xTrim(ATableName);
    for (const QString& name : names) {
        if (xSameTextAscii(name, wanted))
            return true;
    }
    return false;
}

bool TDatabaseUpdateUtils::IsExistTables(TFbConnection* AConnection, const QString& ATableNames)
{
    // An empty list asks for nothing, so the answer is true even without a connection.
    const QStringList wanted = TAnyDB::SplitNames(ATableNames, {QStringLiteral("|")});
    if (wanted.isEmpty())
        return true;
    QStringList names;
    GetTableNameList(AConnection, names);
    for (const QString& table : wanted) {
        bool found = false;
        for (const QString& name : names) {
            if (xSameTextAscii(name, table)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

int TxFirebird::GetSkipNumber(int ATotalCount, int AWantReturnCount)
{
    // 100 rows with 30 wanted gives 70; asking for more rows than exist gives 0.
    return qMax(0, ATotalCount - AWantReturnCount);
}
