#include "data/schema_upgrade.h"

#include "data/database_file.h"
#include "data/database_update.h"
#include "data/fb_connection.h"
#include "util/tx_res.h"
#include "util/tx_str.h"

#include <QMap>
#include <QRegularExpression>

#include <functional>

namespace {

const QString kVersionTable = QStringLiteral("T_KIBLET_SCHEMA");
const QString kSeparator = QStringLiteral("---");

bool HasTable(const QStringList& ANames, const QString& ATable)
{
    for (const QString& name : ANames) {
        if (xSameTextAscii(name, ATable))
            return true;
    }
    return false;
}

QString FirstLine(const QString& AStatement)
{
    return TxStr::SplitLines(AStatement).value(0).trimmed();
}

TDbError SchemaError(const QString& AText)
{
    return TDbError(TDbErrorKind::Schema, AText);
}

// The row of the version table that stands for "the schema is being changed". Its KIBLETID is no
// Kiblet's.
constexpr int kLockRowID = 0;
// How long a client waits for another that is making or upgrading the tables.
constexpr int kLockWaitSeconds = 120;

// One client at a time changes the schema: two programs started at the same moment on an empty
// shared database must not both run the scripts. The lock is an update of the lock row, held by
// a transaction on an attachment of its own until the work is done; the engine makes every other
// client wait for it and ends it by itself when the program holding it dies.
class TSchemaLock {
public:
    explicit TSchemaLock(TFbConnection* AConnection) : FConnection(AConnection) {}
    ~TSchemaLock() { Release(); }

    bool Acquire(TDbError& AError)
    {
        if (!EnsureLockRow(AError))
            return false;
        if (!FLock.Attach(FConnection->Params())) {
            AError = SchemaError(QStringLiteral("The schema lock cannot be taken\n") + FLock.LastError());
            return false;
        }
        // Waiting ends with an update conflict once the other client is done: take it again.
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (!FLock.StartWaitingTransaction(kLockWaitSeconds))
                break;
            if (FLock.Execute(QStringLiteral("update T_KIBLET_SCHEMA set UPDATEDATETIME=current_timestamp "
                                             "where KIBLETID=:KIBLETID"),
                              TFbParams{{QStringLiteral("KIBLETID"), kLockRowID}})
                == 1)
                return true;
            const TFbFailure failure = FLock.LastFailure();
            const QString message = FLock.LastError();
            FLock.Rollback();
            if (failure != TFbFailure::Conflict) {
                AError = SchemaError(QStringLiteral("The schema lock cannot be taken\n") + message);
                return false;
            }
        }
        AError = SchemaError(QStringLiteral("Another program is still changing the tables; the schema lock was not "
                                            "given\n")
                             + FLock.LastError());
        return false;
    }

    void Release()
    {
        if (!FLock.IsConnected())
            return;
        FLock.Rollback();
        FLock.Detach();
    }

private:
    bool HasVersionTable(TDbError& AError)
    {
        QStringList names;
        if (!FConnection->TableNames(names)) {
            AError = SchemaError(FConnection->LastError());
            return false;
        }
        return HasTable(names, kVersionTable);
    }

    // The version table and its lock row, made by whichever client comes first. A client that
    // loses the race to make either finds the other's.
    bool EnsureLockRow(TDbError& AError)
    {
        QString lastFailure;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (HasVersionTable(AError))
                break;
            if (AError.IsError())
                return false;
            // Plain types: this table exists before the program's domains may.
            if (FConnection->Execute(QStringLiteral(R"(CREATE TABLE T_KIBLET_SCHEMA (
    KIBLETID        INTEGER NOT NULL,
    SCHEMAVERSION   INTEGER,
    UPDATEDATETIME  TIMESTAMP,
    CONSTRAINT PK_T_KIBLET_SCHEMA PRIMARY KEY (KIBLETID)
))")) < 0)
                lastFailure = FConnection->LastError();
        }
        if (!HasVersionTable(AError)) {
            if (!AError.IsError())
                AError = SchemaError(QStringLiteral("The table T_KIBLET_SCHEMA cannot be created\n") + lastFailure);
            return false;
        }
        const TFbParams key{{QStringLiteral("KIBLETID"), kLockRowID}};
        QVariant count;
        if (FConnection->SelectScalar(QStringLiteral("select count(*) from T_KIBLET_SCHEMA where KIBLETID=:KIBLETID"), key,
                                      count)
            && count.toInt() > 0)
            return true;
        // Waits for another client's insert of the same row instead of missing it.
        if (FConnection->StartWaitingTransaction(kLockWaitSeconds)) {
            if (FConnection->Execute(QStringLiteral("insert into T_KIBLET_SCHEMA (KIBLETID, SCHEMAVERSION) "
                                                    "values (:KIBLETID, 0)"),
                                     key)
                    == 1
                && FConnection->Commit())
                return true;
            lastFailure = FConnection->LastError();
            FConnection->Rollback();
        }
        if (FConnection->SelectScalar(QStringLiteral("select count(*) from T_KIBLET_SCHEMA where KIBLETID=:KIBLETID"), key,
                                      count)
            && count.toInt() > 0)
            return true;
        AError = SchemaError(QStringLiteral("The schema lock row cannot be made\n") + lastFailure);
        return false;
    }

    TFbConnection* FConnection;
    TFbConnection FLock;
};

// The columns each CREATE TABLE of a script defines, by upper-case table name.
QMap<QString, QStringList> ScriptTableColumns(const QString& AScript)
{
    QMap<QString, QStringList> tables;
    static const QRegularExpression create(QStringLiteral(R"re(CREATE\s+TABLE\s+"?([A-Za-z0-9_$]+)"?\s*\()re"),
                                           QRegularExpression::CaseInsensitiveOption);
    auto it = create.globalMatch(AScript);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        int depth = 1;
        int i = m.capturedEnd();
        int partStart = i;
        QStringList parts;
        for (; i < AScript.size() && depth > 0; ++i) {
            const QChar c = AScript.at(i);
            if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                if (--depth == 0)
                    parts << AScript.mid(partStart, i - partStart);
            } else if (c == u',' && depth == 1) {
                parts << AScript.mid(partStart, i - partStart);
                partStart = i + 1;
            }
        }
        QStringList columns;
        for (const QString& part : parts) {
            const QString name = part.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
            const QString upper = name.toUpper();
            static const QStringList notColumns = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                                   QStringLiteral("UNIQUE"), QStringLiteral("FOREIGN"),
                                                   QStringLiteral("CHECK")};
            if (upper.isEmpty() || notColumns.contains(upper))
                continue;
            columns << QString(name).remove(u'"').toUpper();
        }
        tables.insert(m.captured(1).toUpper(), columns);
    }
    return tables;
}

// A column the statement adds to a table: "ALTER TABLE t ADD c ...", not a constraint.
struct TAddedColumn {
    QString Table;    // upper case
    QString Column;   // upper case
};

bool AddedColumn(const QString& AStatement, TAddedColumn& AColumn)
{
    static const QRegularExpression add(
        QStringLiteral(R"re(^ALTER\s+TABLE\s+"?([A-Za-z0-9_$]+)"?\s+ADD\s+"?([A-Za-z0-9_$]+)"?)re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = add.match(AStatement);
    if (!m.hasMatch() || xSameTextAscii(m.captured(2), QStringLiteral("CONSTRAINT")))
        return false;
    AColumn.Table = m.captured(1).toUpper();
    AColumn.Column = m.captured(2).toUpper();
    return true;
}

// Runs the statements and stores the new version in one transaction, so a failure leaves the
// database as it was and the next start tries again. AName names the script in messages.
bool RunWithVersion(TFbConnection* AConnection, const QString& AName, const QStringList& AStatements,
                    const std::function<bool(QString&)>& AWriteVersion, TDbError& AError)
{
    if (!AConnection->StartTransaction(true)) {
        AError = SchemaError(QStringLiteral("The script %1 cannot start\n").arg(AName) + AConnection->LastError());
        return false;
    }
    auto fail = [&](const QString& AText) {
        AError = SchemaError(AText);
        AConnection->Rollback();
        return false;
    };
    for (const QString& statement : AStatements) {
        if (AConnection->Execute(statement) < 0) {
            return fail(QStringLiteral("The script %1 failed at the statement\n%2\n%3")
                            .arg(AName, FirstLine(statement), AConnection->LastError()));
        }
    }
    QString message;
    if (!AWriteVersion(message))
        return fail(QStringLiteral("The script %1 ran but its version cannot be stored\n%2").arg(AName, message));
    // The engine applies the schema changes here; a change it refuses now undoes the whole script.
    if (!AConnection->Commit()) {
        return fail(QStringLiteral("The script %1 could not be committed\n%2").arg(AName, AConnection->LastError()));
    }
    return true;
}

} // namespace

QStringList TSchemaStep::Statements(const QString& AText) const
{
    if (Kind == TSchemaStepKind::Script)
        return TDatabaseUpdateUtils::SplitSqlScript(AText, kSeparator);
    QStringList lines;
    for (const QString& line : TxStr::SplitLines(QString(AText).remove(QChar(0xFEFF)))) {
        if (!line.trimmed().startsWith(QStringLiteral("//")))
            lines << line;
    }
    const QString statement = lines.join(QStringLiteral("\n")).trimmed();
    return statement.isEmpty() ? QStringList() : QStringList{statement};
}

TSchemaUpgrader::TSchemaUpgrader(TFbConnection* AConnection, TSchemaScriptReader AReader)
    : FConnection(AConnection), FReader(AReader ? std::move(AReader) : TSchemaScriptReader(&ReadResourceScript))
{
}

QString TSchemaUpgrader::VersionTableName()
{
    return kVersionTable;
}

QString TSchemaUpgrader::ReadResourceScript(const QString& AResName)
{
    return TxRes::ReadStringsFromRes(AResName, QStringLiteral("RES"));
}

QString TSchemaUpgrader::ScriptName(const TKibletSchema& ASchema, const TSchemaStep& AStep) const
{
    return QStringLiteral("%1 (Kiblet %2, version %3)")
        .arg(AStep.ScriptResName)
        .arg(ASchema.KibletID, 3, 10, QLatin1Char('0'))
        .arg(AStep.Version);
}

bool TSchemaUpgrader::CheckSteps(const TKibletSchema& ASchema, TDbError& AError) const
{
    bool ok = ASchema.KibletID > 0 && !ASchema.MarkerTable.isEmpty() && !ASchema.Steps.isEmpty();
    for (int i = 0; ok && i < ASchema.Steps.size(); ++i)
        ok = ASchema.Steps[i].Version == i + 1 && !ASchema.Steps[i].ScriptResName.isEmpty();
    // The first version runs statement by statement as a script always did.
    ok = ok && ASchema.Steps.first().Kind == TSchemaStepKind::Script;
    if (!ok) {
        AError = SchemaError(QStringLiteral("The schema of Kiblet %1 must name its marker table and number its "
                                            "steps 1, 2, 3, ... in order, the first a script")
                                 .arg(ASchema.KibletID, 3, 10, QLatin1Char('0')));
    }
    return ok;
}

bool TSchemaUpgrader::ReadStoredVersion(int AKibletID, int& AVersion, TDbError& AError)
{
    AVersion = 0;
    if (!FConnection || !FConnection->IsConnected()) {
        AError = TDbError(TDbErrorKind::NotConnected, QStringLiteral("The database is not connected"));
        return false;
    }
    QStringList names;
    if (!FConnection->TableNames(names)) {
        AError = SchemaError(FConnection->LastError());
        return false;
    }
    if (!HasTable(names, kVersionTable))
        return true;
    QVariant value;
    if (!FConnection->SelectScalar(
            QStringLiteral("select SCHEMAVERSION from T_KIBLET_SCHEMA where KIBLETID=:KIBLETID"),
            TFbParams{{QStringLiteral("KIBLETID"), AKibletID}}, value)) {
        AError = SchemaError(QStringLiteral("The stored schema version cannot be read\n") + FConnection->LastError());
        return false;
    }
    AVersion = value.isValid() ? value.toInt() : 0;
    return true;
}

bool TSchemaUpgrader::EnsureVersionTable(TDbError& AError)
{
    QStringList names;
    if (!FConnection->TableNames(names)) {
        AError = SchemaError(FConnection->LastError());
        return false;
    }
    if (HasTable(names, kVersionTable))
        return true;
    // One statement, so the key can never be missing from a table that exists.
    if (FConnection->Execute(QStringLiteral(R"(CREATE TABLE T_KIBLET_SCHEMA (
    KIBLETID        INTEGER NOT NULL,
    SCHEMAVERSION   INTEGER,
    UPDATEDATETIME  TIMESTAMP,
    CONSTRAINT PK_T_KIBLET_SCHEMA PRIMARY KEY (KIBLETID)
))")) < 0) {
        AError = SchemaError(QStringLiteral("The table T_KIBLET_SCHEMA cannot be created\n") + FConnection->LastError());
        return false;
    }
    return true;
}

bool TSchemaUpgrader::WriteVersion(int AKibletID, int AOldVersion, int ANewVersion, QString& AMessage)
{
    const TFbParams params{{QStringLiteral("KIBLETID"), AKibletID},
                           {QStringLiteral("OLDVERSION"), AOldVersion},
                           {QStringLiteral("NEWVERSION"), ANewVersion}};
    int rows;
    if (AOldVersion == 0) {
        rows = FConnection->Execute(QStringLiteral("insert into T_KIBLET_SCHEMA (KIBLETID, SCHEMAVERSION, UPDATEDATETIME) "
                                                   "values (:KIBLETID, :NEWVERSION, current_timestamp)"),
                                    params);
    } else {
        // Only over the version this run started from: a script is never stored as applied twice.
        rows = FConnection->Execute(QStringLiteral("update T_KIBLET_SCHEMA set SCHEMAVERSION=:NEWVERSION, "
                                                   "UPDATEDATETIME=current_timestamp "
                                                   "where KIBLETID=:KIBLETID and SCHEMAVERSION=:OLDVERSION"),
                                    params);
    }
    if (rows == 1)
        return true;
    AMessage = rows < 0 ? FConnection->LastError()
                        : QStringLiteral("The stored version is no longer %1").arg(AOldVersion);
    return false;
}

bool TSchemaUpgrader::RunFirstScript(const TKibletSchema& ASchema, TSchemaUpgradeResult& AResult, TDbError& AError)
{
    const TSchemaStep& step = ASchema.Steps.first();
    const QString script = FReader(step.ScriptResName);
    if (xTrim(script).isEmpty()) {
        AError = SchemaError(QStringLiteral("The script %1 is missing or empty").arg(ScriptName(ASchema, step)));
        return false;
    }
    TSqlScriptResult run;
    TDatabaseUpdateUtils::ExecSqlScript(FConnection, script, kSeparator, &run);
    if (run.ExecutedCount > 0)
        AResult.Changed = true;
    // Single statements may fail on a database where part of the script already ran; what
    // counts is that every table is there now.
    QStringList missing;
    for (const QString& table : ASchema.FirstTables) {
        if (!TDatabaseUpdateUtils::IsExistTable(FConnection, table))
            missing << table;
    }
    // A table of that name made by something else is in the way, not part of the notebook: each
    // table must have the columns the script gives it.
    QStringList unlike;
    const QMap<QString, QStringList> defined = ScriptTableColumns(script);
    for (const QString& table : ASchema.FirstTables) {
        const QStringList wanted = defined.value(table.toUpper());
        if (wanted.isEmpty() || missing.contains(table))
            continue;
        TFbRows rows;
        if (!FConnection->Select(QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                                "where rdb$relation_name = :T"),
                                 TFbParams{{QStringLiteral("T"), table.toUpper()}}, rows)) {
            AError = SchemaError(FConnection->LastError());
            return false;
        }
        QStringList present;
        for (const auto& row : rows.Rows)
            present << row.value(0).toString().toUpper();
        QStringList lacking;
        for (const QString& column : wanted) {
            if (!present.contains(column))
                lacking << column;
        }
        if (!lacking.isEmpty())
            unlike << QStringLiteral("%1 (%2)").arg(table, lacking.join(QStringLiteral(", ")));
    }
    if (run.ExecutedCount == 0 || !missing.isEmpty() || !unlike.isEmpty()) {
        QStringList lines;
        lines << QStringLiteral("The script %1 did not make the tables").arg(ScriptName(ASchema, step));
        if (!missing.isEmpty())
            lines << QStringLiteral("Tables still missing: ") + missing.join(QStringLiteral(", "));
        if (!unlike.isEmpty())
            lines << QStringLiteral("Tables in the way, without the columns: ") + unlike.join(QStringLiteral("; "));
        lines += run.Errors;
        AError = SchemaError(lines.join(u'\n'));
        return false;
    }
    return StoreFirstVersion(ASchema, AError);
}

bool TSchemaUpgrader::MissingColumns(const TKibletSchema& ASchema, QStringList& AStatements, TDbError& AError)
{
    AStatements.clear();
    const QStringList statements =
        TDatabaseUpdateUtils::SplitSqlScript(FReader(ASchema.Steps.first().ScriptResName), kSeparator);
    QStringList tables;
    if (!FConnection->TableNames(tables)) {
        AError = SchemaError(FConnection->LastError());
        return false;
    }
    for (const QString& statement : statements) {
        TAddedColumn added;
        if (!AddedColumn(statement, added) || !HasTable(tables, added.Table))
            continue;
        QVariant count;
        if (!FConnection->SelectScalar(QStringLiteral("select count(*) from rdb$relation_fields "
                                                      "where rdb$relation_name = :T and rdb$field_name = :C"),
                                       TFbParams{{QStringLiteral("T"), added.Table}, {QStringLiteral("C"), added.Column}},
                                       count)) {
            AError = SchemaError(FConnection->LastError());
            return false;
        }
        if (count.toInt() == 0)
            AStatements << statement;
    }
    return true;
}

bool TSchemaUpgrader::AdoptOlderTables(const TKibletSchema& ASchema, bool& AAltered, TDbError& AError)
{
    AAltered = false;
    QStringList statements;
    if (!MissingColumns(ASchema, statements, AError) || !EnsureVersionTable(AError))
        return false;
    if (statements.isEmpty())
        return StoreFirstVersion(ASchema, AError);
    // The columns and the version together.
    const TSchemaStep& step = ASchema.Steps.first();
    const auto writeVersion = [&](QString& AMessage) { return WriteVersion(ASchema.KibletID, 0, 1, AMessage); };
    if (!RunWithVersion(FConnection, ScriptName(ASchema, step), statements, writeVersion, AError))
        return false;
    AAltered = true;
    return true;
}

bool TSchemaUpgrader::StoreFirstVersion(const TKibletSchema& ASchema, TDbError& AError)
{
    if (!EnsureVersionTable(AError))
        return false;
    QString message;
    if (!WriteVersion(ASchema.KibletID, 0, 1, message)) {
        AError = SchemaError(QStringLiteral("Version 1 of Kiblet %1 cannot be stored\n")
                                 .arg(ASchema.KibletID, 3, 10, QLatin1Char('0'))
                             + message);
        return false;
    }
    return true;
}

bool TSchemaUpgrader::RunUpgradeScript(const TKibletSchema& ASchema, const TSchemaStep& AStep, TDbError& AError)
{
    const QString name = ScriptName(ASchema, AStep);
    const QStringList statements = AStep.Statements(FReader(AStep.ScriptResName));
    if (statements.isEmpty()) {
        AError = SchemaError(QStringLiteral("The script %1 is missing or holds no statement").arg(name));
        return false;
    }
    const auto writeVersion = [&](QString& AMessage) {
        return WriteVersion(ASchema.KibletID, AStep.Version - 1, AStep.Version, AMessage);
    };
    return RunWithVersion(FConnection, name, statements, writeVersion, AError);
}

bool TSchemaUpgrader::EnsureDomains(bool& AMade, TDbError& AError)
{
    AMade = false;
    const QStringList wanted = TDatabaseFileUtils::DomainNames();
    TFbRows rows;
    if (!FConnection->Select(QStringLiteral("select trim(rdb$field_name) from rdb$fields where rdb$system_flag = 0"), {},
                             rows)) {
        AError = SchemaError(FConnection->LastError());
        return false;
    }
    QStringList present;
    for (const auto& row : rows.Rows)
        present << row.value(0).toString();
    bool complete = true;
    for (const QString& name : wanted)
        complete = complete && present.contains(name);
    if (complete)
        return true;
    // A database made on a server holds nothing yet: the same domains a new file gets. One
    // that has some of them (an interrupted first start) gets the rest.
    TSqlScriptResult run;
    TDatabaseUpdateUtils::ExecSqlScript(FConnection, FReader(TDatabaseFileUtils::DomainScriptResName()), kSeparator,
                                        &run);
    AMade = run.ExecutedCount > 0;
    QStringList missing;
    if (FConnection->Select(QStringLiteral("select trim(rdb$field_name) from rdb$fields where rdb$system_flag = 0"), {},
                            rows)) {
        present.clear();
        for (const auto& row : rows.Rows)
            present << row.value(0).toString();
    }
    for (const QString& name : wanted) {
        if (!present.contains(name))
            missing << name;
    }
    if (missing.isEmpty())
        return true;
    AError = SchemaError(QStringLiteral("The domains %1 cannot be made\n%2")
                             .arg(missing.join(QStringLiteral(", ")), run.Errors.join(u'\n')));
    return false;
}

TSchemaUpgradeResult TSchemaUpgrader::Run(const TKibletSchema& ASchema, TDbError& AError)
{
    AError.Clear();
    TSchemaUpgradeResult result;
    if (!CheckSteps(ASchema, AError))
        return result;
    int version = 0;
    if (!ReadStoredVersion(ASchema.KibletID, version, AError))
        return result;
    if (version >= ASchema.LatestVersion()) {
        // Up to date (or newer than this program knows: left as it is). Nothing to lock.
        result.FromVersion = result.ToVersion = version;
        return result;
    }

    // Another client may be doing the same work right now: wait for it, then look again.
    TSchemaLock lock(FConnection);
    if (!lock.Acquire(AError))
        return result;
    bool domainsMade = false;
    if (!EnsureDomains(domainsMade, AError))
        return result;
    result.Changed = domainsMade;
    if (!ReadStoredVersion(ASchema.KibletID, version, AError))
        return result;

    if (version == 0) {
        if (TDatabaseUpdateUtils::IsExistTable(FConnection, ASchema.MarkerTable)) {
            // Made before versions were stored: its tables are version 1 once they have the
            // columns the first script adds to tables that were already there.
            bool altered = false;
            if (!AdoptOlderTables(ASchema, altered, AError))
                return result;
            result.Changed = result.Changed || altered;
            version = 1;
            result.FromVersion = 1;
        } else {
            if (!RunFirstScript(ASchema, result, AError))
                return result;
            version = 1;
            result.Changed = true;
        }
    } else {
        result.FromVersion = version;
    }
    result.ToVersion = version;

    for (const TSchemaStep& step : ASchema.Steps) {
        if (step.Version <= version)
            continue;
        if (!RunUpgradeScript(ASchema, step, AError))
            return result;
        version = step.Version;
        result.ToVersion = version;
        result.Changed = true;
    }
    return result;
}
