#pragma once

#include <QString>
#include <QStringList>

class TFbConnection;

// What running a script did. A statement that fails does not stop the ones after it (a first
// start on a partly made database finds some objects already there), but the failure is kept
// here and makes the run answer false.
struct TSqlScriptResult {
    int ExecutedCount = 0;   // statements that ran without error
    int FailedCount = 0;
    QStringList Errors;      // one entry per failed statement: its first line, then the engine's text
    bool Ok() const { return FailedCount == 0; }
};

// Scripts carried in the program's resources, and the table list of the database.
//
// Script format: lines that are empty or begin with "//" are dropped, other lines lose the text
// from their first "//" on; the separator (and ";") ends a statement; every statement loses all
// "?" characters and is trimmed; empty statements are skipped. Neither separator may occur inside
// a string literal.
class TDatabaseUpdateUtils {
public:
    // The statements of a script, in order.
    static QStringList SplitSqlScript(const QString& AScript, const QString& ASeparator);
    // Runs every statement on the connection, each committed on its own; a failure is recorded
    // and the next statement runs. A running explicit transaction is committed at the end.
    // True only when every statement succeeded.
    static bool ExecSqlScript(TFbConnection* AConnection, const QString& AScript, const QString& ASeparator,
                              TSqlScriptResult* AResult = nullptr);
    // Runs the text resource AResName (type "RES") with the separator "---". False when the
    // resource is missing or empty, or when a statement failed.
    static bool ExecResSql(TFbConnection* AConnection, const QString& AResName, TSqlScriptResult* AResult = nullptr);

    // The database's own tables and views; true when there is at least one.
    static bool GetTableNameList(TFbConnection* AConnection, QStringList& AList);
    // Letter case ignored.
    static bool IsExistTable(TFbConnection* AConnection, const QString& ATableName);
    // Every name of a "|" or "," separated list exists; true for an empty list.
    static bool IsExistTables(TFbConnection* AConnection, const QString& ATableNames);
};

class TxFirebird {
public:
    // Rows to skip so that only the last AWantReturnCount rows remain (never below 0).
    static int GetSkipNumber(int ATotalCount, int AWantReturnCount);
};
