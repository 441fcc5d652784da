#pragma once

#include "data/db_error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TFbConnection;

// How the text of a step is cut into statements.
enum class TSchemaStepKind {
    // Statements in the format of TDatabaseUpdateUtils (cut at "---" and at ";").
    Script,
    // The whole text is one statement, kept as it is: a trigger or procedure whose body holds
    // ";". Lines that begin with "//" are dropped. Only for versions after the first.
    Statement,
};

// One numbered step of a Kiblet's schema.
struct TSchemaStep {
    int Version = 0;
    QString ScriptResName;   // a text resource (type "RES")
    TSchemaStepKind Kind = TSchemaStepKind::Script;

    // The statements the step runs, in order, from the text of its resource.
    QStringList Statements(const QString& AText) const;
};

// What a Kiblet declares about its tables, in its own folder.
struct TKibletSchema {
    int KibletID = 0;
    // A database made before versions were stored counts as version 1 when it has this table.
    QString MarkerTable;
    // Every table the version 1 script makes; all of them must exist after it ran.
    QStringList FirstTables;
    // Versions 1, 2, 3, ... in this order; version 1 is a script.
    QList<TSchemaStep> Steps;

    int LatestVersion() const { return Steps.isEmpty() ? 0 : Steps.last().Version; }
};

// The text of a script by its resource name; empty when there is none.
using TSchemaScriptReader = std::function<QString(const QString& AResName)>;

struct TSchemaUpgradeResult {
    int FromVersion = 0;    // the version the database was at (0: none of the Kiblet's tables)
    int ToVersion = 0;      // the version stored now
    // A table, a column or a domain was made or altered: the caller reopens the connection. Only
    // storing the version (and making the version table) is no change.
    bool Changed = false;
};

// Brings a Kiblet's tables to the latest version it declares. The version of each Kiblet is kept
// in the table T_KIBLET_SCHEMA (one row per Kiblet), made when it is first needed.
//
// Version 1 runs as the first start always did: statement by statement, each committed on its
// own, a statement that fails (its object exists after an interrupted first start) does not stop
// the rest; it succeeded when every table it makes is there. A database that has the marker table
// and no stored version was made before versions existed: it gets version 1 without the script,
// except for the script's "ALTER TABLE t ADD c" statements whose table is there without the column
// (older programs made the table before the column existed); those run in one transaction with
// the write of the version.
//
// Every later script runs in ONE transaction together with the write of its new version, so a
// failed script leaves the database at the old version with nothing of it applied.
//
// Rule for upgrade scripts: the engine applies DDL at commit, so a statement cannot use a table
// or column created earlier in the same script ("Table unknown", "Column unknown"). Put such a
// change in two numbered scripts: version N creates, version N + 1 fills or uses.
//
// Shared databases: when anything is to be done, one client at a time does it. The others wait
// (a lock row in T_KIBLET_SCHEMA, held on an attachment of its own) and then find the work done,
// so two programs starting together on an empty server database run the scripts once. A database
// without the program's domains (one made empty on a server) gets them first, from the script
// every new database file is made with.
//
// A database stored at a newer version than the program knows is left as it is.
// Nothing here talks to the user: failures come back as a TDbError of kind Schema whose text
// names the script, the failing statement's first line and the engine's message.
class TSchemaUpgrader {
public:
    // Scripts come from AReader, or from the program's resources when it is empty.
    explicit TSchemaUpgrader(TFbConnection* AConnection, TSchemaScriptReader AReader = {});

    TSchemaUpgradeResult Run(const TKibletSchema& ASchema, TDbError& AError);

    // The stored version of the Kiblet, 0 when there is none (no table or no row).
    bool ReadStoredVersion(int AKibletID, int& AVersion, TDbError& AError);

    static QString VersionTableName();
    static QString ReadResourceScript(const QString& AResName);

private:
    bool CheckSteps(const TKibletSchema& ASchema, TDbError& AError) const;
    bool EnsureDomains(bool& AMade, TDbError& AError);
    bool RunFirstScript(const TKibletSchema& ASchema, TSchemaUpgradeResult& AResult, TDbError& AError);
    bool RunUpgradeScript(const TKibletSchema& ASchema, const TSchemaStep& AStep, TDbError& AError);
    bool StoreFirstVersion(const TKibletSchema& ASchema, TDbError& AError);
    // The first script's statements that add a column to an existing table lacking it.
    bool MissingColumns(const TKibletSchema& ASchema, QStringList& AStatements, TDbError& AError);
    // Version 1 for tables made before versions were stored, with the columns they lack.
    bool AdoptOlderTables(const TKibletSchema& ASchema, bool& AAltered, TDbError& AError);
    bool EnsureVersionTable(TDbError& AError);
    // Runs in the caller's transaction when one is running.
    bool WriteVersion(int AKibletID, int AOldVersion, int ANewVersion, QString& AMessage);
    QString ScriptName(const TKibletSchema& ASchema, const TSchemaStep& AStep) const;

    TFbConnection* FConnection;
    TSchemaScriptReader FReader;
};
