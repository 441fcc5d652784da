#pragma once

#include "data/db_error.h"
#include "data/fb_connection.h"
#include "data/fb_params.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TDataSet;
class TVelkBaseEntityInfo;

enum TAnyParamDirection { pdIn, pdWhere };
enum TAnyParamValueType { vtVariant, vtMemo };

// One named parameter of the statement under construction.
class TAnyFieldParam {
public:
    QString FieldName;   // column name in generated SQL
    QString ParamName;   // ":ParamName" in the statement
    TAnyParamDirection ParamDirection = pdIn;
    TAnyParamValueType ParamValueType = vtVariant;
    QVariant VariantValue = 0;
    QString MemoValue;
};

// The parameters in the order they were added, which is also the order of columns and
// conditions in the generated SQL.
class TAnyFieldParamList {
public:
    int GetCount() const { return static_cast<int>(FList.size()); }
    TAnyFieldParam* Items(int i) const { return FList.at(static_cast<size_t>(i)).get(); }
    TAnyFieldParam* Add();
    void Delete(int i);
    void Clear() { FList.clear(); }
    // Searches from the last item back, either direction, letter case ignored; deletes the first
    // match found.
    bool DeleteParam(const QString& AParamName);
    TAnyFieldParam* FindParam(const QString& AParamName, TAnyParamDirection ADirection) const;
    TAnyFieldParam* FindInParam(const QString& AParamName) const { return FindParam(AParamName, pdIn); }
    TAnyFieldParam* FindWhereParam(const QString& AParamName) const { return FindParam(AParamName, pdWhere); }
    int InParamsCount() const;

    // " where A=:A and B=:B", or "" without where-parameters.
    QString GetWhereSqlText() const;
    // "Insert Into T(A,B) Values(:A,:B)", or "" without in-parameters.
    QString GetInsertSqlText(const QString& ATableName) const;
    // "Update T Set A=:A,B=:B " (trailing blank), or "" without in-parameters.
    QString GetUpdateSqlText(const QString& ATableName) const;

private:
    std::vector<std::unique_ptr<TAnyFieldParam>> FList;
};

// How to reach a Firebird database: a local file through the embedded engine, or a database on
// a Firebird server (ServerIP, ServerPort, AliasName as the server knows it).
struct TFirebirdConnectionParams {
    QString ServerIP;
    int ServerPort = 3050;
    QString AliasName;   // the database file path (or alias)
    QString UserName;
    QString Password;
    QString lc_ctype;    // character set name, upper-cased

    void Clear();
    void FromLocal(const QString& AFdbFilePath, const QString& ACharSet, const QString& AUserName,
                   const QString& APassword);
    void FromLocal_UTF8(const QString& AFdbFilePath) { FromLocal(AFdbFilePath, QStringLiteral("UTF8"), {}, {}); }
    void FromRemote(const QString& AServerIP, int AServerPort, const QString& AAliasName, const QString& AUserName,
                    const QString& APassword, const QString& ACharSet);

    // The password used when none is given. A setting, not a constant: SetDefaultPassword wins,
    // then the environment variable KIBLET_FDB_PASSWORD, then the built-in value. Never shown or
    // written to a log.
    static QString DefaultPassword();
    static void SetDefaultPassword(const QString& APassword);   // empty returns to the default
};

// A statement under construction and its execution. A caller builds a statement line by line,
// adds named parameters, then executes; executions clear text and parameters. Values always
// travel as bound parameters, never inside the text.
//
// A statement is a value: every caller makes its own (TAnyDB_Firedac_Firebird::Statement()), so
// no screen ever sees another's half-built statement, even when an event loop runs in between.
//
// Errors are values too: an operation answers false / -1 / an empty result and LastError() says
// what happened (kind and text). Nothing here talks to the user.
//
// The base class is database-neutral (text, parameters, SQL building, typed conveniences); its
// execution hooks answer neutral values. TAnyDB_Firedac runs the statements.
//
// The work is spread by job: any_db.cpp (text and the where guard), any_db_params.cpp
// (parameters and their binding), any_db_run.cpp (executing, selecting, opening datasets),
// any_db_keys.cpp (new keys).
class TAnyDB {
public:
    TAnyDB();
    virtual ~TAnyDB();
    TAnyDB(const TAnyDB&) = delete;
    TAnyDB& operator=(const TAnyDB&) = delete;
    TAnyDB(TAnyDB&&) = default;   // a statement can be built in one place and run in another
    TAnyDB& operator=(TAnyDB&&) = default;

    int LastInsertRowCount = 0;
    int LastUpdateRowCount = 0;
    QString LastExceptionMessage;   // the text of LastError()
    TDbError LastError() const { return TDbError(FLastErrorKind, LastExceptionMessage); }

    // ---- Statement text ----
    QString SqlText() const;   // every line followed by CR LF
    void SetSqlText(const QString& s);
    QStringList SqlLines() const { return FSqlLines; }
    void AddSqlText(const QString& ASQL);
    void SetSqlNewLine(const QString& s);   // "#39" becomes an apostrophe
    // " and ((Upper(F1) Like :Key0) or ...)" with the where-parameters Key0... = "%KEY%": the
    // whole key is one phrase, upper-cased; "%" at either end is dropped.
    void AddSQLText_And_Likes(const QString& AFieldNames, const QString& AKey);
    void ClearSqlTextAndParams();

    // ---- Parameters ----
    TAnyFieldParamList& Params() { return FAnyFieldParamList; }
    const TAnyFieldParamList& Params() const { return FAnyFieldParamList; }
    // In-parameters are unique by name (a second call replaces the value); where-parameters
    // always append.
    TAnyFieldParam* AddInParam(const QString& AFieldName, const QVariant& AVariantValue);
    TAnyFieldParam* AddInParam_Memo(const QString& AFieldName, const QString& S);
    TAnyFieldParam* AddWhereParam(const QString& AFieldName, const QVariant& AVariantValue);
    // One in-parameter per selected field of the entity; answers the member names joined with
    // ","; empty when the object has no entity class.
    QString AddInParams_FromEntityInfo(const TVelkBaseEntityInfo* AInfo, const QString& AMemberExpression);
    // The parameters as the engine gets them, by the binding rules.
    TFbParams BuildBoundParams() const;

    // ---- Executing ----
    bool DoExecNonQuery(const QString& ASQL = QString());
    // The statement's own insert or delete text, with its parameters.
    bool DoInsert();
    bool DoDelete();
    bool DoInsert(const QString& ATableName);
    int DoInsert_ReturnNewNextID(const QString& ATableName, const QString& AKeyFieldName,
                                 const QString& AOtherTableNames = QString());
    bool DoUpdate();
    bool DoUpdate(const QString& ATableName);
    bool DoUpdate(const QString& ATableName, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    bool DoDelete(const QString& ATableName, const QString& AKeyParamName, const QVariant& AKeyParamValue);

    // ---- Selecting ----
    // A new query owned by the caller; not active when the statement failed.
    TDataSet* DoSelect_DataSet(const QString& ASQL = QString());
    TDataSet* DoSelect_DataSet(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    // The first column of the first row as an integer; 0 when there is no row, the value is no
    // number or the statement failed.
    int DoSelect_ScalarInt(const QString& ASQL = QString());
    int DoSelect_ScalarInt(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    // The first column of the first row of the current text; false without a row.
    bool DoSelect_ScalarVariant(QVariant& V1);
    // Appends "select count(*)" to the current text (callers clear first).
    bool IsExistRecord_ByFieldNameValue(const QString& ATableName, const QString& AFieldName, const QVariant& AValue);
    int DoSelect_Strings(const QString& ASQL, QStringList& ss);
    // Rows of the statement, read completely (for small look-ups).
    bool DoSelect_Rows(const QString& ASQL, TFbRows& ARows);

    // ---- Opening a caller-owned dataset (text and parameters are cleared in every case) ----
    bool OpenDataSet(TDataSet* ADataSet);
    bool OpenDataSet(TDataSet* ADataSet, const QString& ASQL, const QString& AKeyParamName,
                     const QVariant& AKeyParamValue);
    bool OpenDataSet_ByID(TDataSet* ADataSet, const QString& ATableName, const QString& AKeyParamName,
                          const QVariant& AKeyParamValue);
    bool OpenDataSet_NoRecord(TDataSet* ADataSet, const QString& ATableName);
    bool OpenDataSet_NoRecord_ThenAppend(TDataSet* ADataSet, const QString& ATableName);

    // ---- New keys ----
    // One more than the largest key of the tables (";", "\", "/", "-" or "," separated); a table
    // that cannot be read is skipped; 1 for empty tables.
    int GetNextKeyID(const QString& ATableNames, const QString& AKeyFieldName);
    // A new key from the generator AGeneratorName: unique however many programs insert into the
    // same database at the same time, and never given out twice (a deleted row's key stays
    // unused). It is always above every key the tables hold (ATableNames: "|" or "," separated,
    // each with a column named AKeyFieldName): keys written by other means move the generator past
    // them first. 0 on failure (LastError says why).
    int GetNextKeyID_FromGenerator(const QString& AGeneratorName, const QString& ATableNames,
                                   const QString& AKeyFieldName);
    // Inserts the in-parameters into ATableName with such a key (above every key of the other
    // tables too); the key, or 0 on failure. Text and parameters are cleared in both cases.
    int DoInsert_ReturnGeneratedID(const QString& ATableName, const QString& AKeyFieldName,
                                   const QString& AGeneratorName, const QString& AOtherTableNames = QString());
    // The generator exists in the database.
    bool ExistGenerator(const QString& AGeneratorName);

    // The SQL text list helpers the key operations share: splits at any of the separators,
    // removes "?", trims, drops empty items and later duplicates (letter case ignored).
    static QStringList SplitNames(const QString& ANames, const QStringList& ASeparators);

protected:
    // Execution hooks (neutral answers here).
    virtual int Sub_ExecSql(bool AClearAfter) { return -1; }
    virtual TDataSet* Sub_SelectDataSet(bool AClearAfter) { return nullptr; }
    virtual bool Sub_SelectRows(bool AClearAfter, TFbRows& ARows) { return false; }
    virtual bool Sub_OpenDataSet(TDataSet* ADataSet) { return false; }
    // Runs one statement of the object's own making apart from the statement under construction
    // (key look-ups): the first column of the first row, NULL without a row; false on failure.
    virtual bool Sub_SelectFirstValue(const QString& ASQL, const TFbParams& AParams, QVariant& AValue)
    {
        return false;
    }

    void SetLastError(TDbErrorKind AKind, const QString& AText);
    // A statement's failure as it is kept: the same, unless the statement's connection says more
    // (a server that went away).
    virtual TDbError ClassifyFailure(const TDbError& AFailure) const { return AFailure; }

    // The where guard, then Sub_ExecSql. Every insert, update, delete and free statement runs here.
    int ExecSql(bool AClearAfter);
    // Adds the where text of the where-parameters as a line when the text has none.
    void AddWhereTextWhenMissing();

    TDbErrorKind FLastErrorKind = TDbErrorKind::None;
    QStringList FSqlLines;
    TAnyFieldParamList FAnyFieldParamList;

private:
    // The text's own WHERE (see HasStatementWhere).
    bool ExistWhereSQL() const;
    // The keyword WHERE at the statement's own level: not inside a string literal, a quoted
    // name, a comment or parentheses.
    static bool HasStatementWhere(const QString& ASql);
    bool IsStatementKind(const QString& AWord) const;
    // False for an UPDATE or DELETE without a where clause; LastError() then says which
    // (kind WhereGuard) and the caller shows it.
    bool CheckSQL_UpdateDeleteExistWhere();
    QString WhereGuardMessage() const;

    TAnyFieldParam* AddParam(TAnyParamDirection ADirection, const QString& AFieldName, const QString& AParamName,
                             const QVariant& AVariantValue);
    void AddSQLText_Likes(const QString& APre, const QString& AFieldNames, const QString& AKey);

    bool DoInsertHoldSQL(const QString& ATableName);
    // Replaces every parameter named as the key by the key and inserts; clears afterwards.
    int InsertWithKey(const QString& ATableName, const QString& AKeyFieldName, int AKey);
    bool DoDelete(const QString& ATableName);
    QVariant SelectScalar(const QString& ASQL);
    // Fills the empty columns of a new row with "" and 0, so editors show values rather than NULL.
    static void FillNewRowDefaults(TDataSet* ADataSet);

    int GetMaxKeyID(const QString& ATableNames, const QString& AKeyFieldName);
    bool SelectMax(const QString& ASQL, qint64& AMax);
    // One gen_id step of AIncrement; false when the generator cannot be read.
    bool StepGenerator(const QString& AGeneratorName, qint64 AIncrement, qint64& AValue);
    // The largest key at or above AKey in the tables (0 when none); false when a table cannot be read.
    bool LargestKeyFrom(const QStringList& ATables, const QString& AKeyFieldName, qint64 AKey, qint64& ALargest);
};

// A statement that runs on a Firebird connection. It never owns the connection: the program's
// connection belongs to the data module (through the database object below).
class TAnyDB_Firedac : public TAnyDB {
public:
    explicit TAnyDB_Firedac(TFbConnection* AConnection = nullptr);
    ~TAnyDB_Firedac() override;
    TAnyDB_Firedac(TAnyDB_Firedac&&) = default;
    TAnyDB_Firedac& operator=(TAnyDB_Firedac&&) = default;

    void BindConnection(TFbConnection* AConnection) { FConnection = AConnection; }

    // Commits the connection's explicit transaction when one runs (statements otherwise commit
    // as they run).
    bool CommitTrans();

protected:
    int Sub_ExecSql(bool AClearAfter) override;
    TDataSet* Sub_SelectDataSet(bool AClearAfter) override;
    bool Sub_SelectRows(bool AClearAfter, TFbRows& ARows) override;
    bool Sub_OpenDataSet(TDataSet* ADataSet) override;
    bool Sub_SelectFirstValue(const QString& ASQL, const TFbParams& AParams, QVariant& AValue) override;
    // A statement that failed because the server went away gives the connection message.
    TDbError ClassifyFailure(const TDbError& AFailure) const override;

    QPointer<TFbConnection> FConnection;

private:
    bool IsConnected() const;
    bool CheckConnection();
    void KeepConnectionError();
};

// The program's database: where it is (connection parameters), opening and closing it, and the
// statements that run on it. Holds no statement of its own: every caller asks for one with
// Statement(). The connection belongs to the data module (BindConnection).
class TAnyDB_Firedac_Firebird {
public:
    TAnyDB_Firedac_Firebird();
    ~TAnyDB_Firedac_Firebird();
    TAnyDB_Firedac_Firebird(const TAnyDB_Firedac_Firebird&) = delete;
    TAnyDB_Firedac_Firebird& operator=(const TAnyDB_Firedac_Firebird&) = delete;

    // A new, empty statement on this database's connection.
    TAnyDB_Firedac Statement() const { return TAnyDB_Firedac(FConnection); }

    void BindConnection(TFbConnection* AConnection) { FConnection = AConnection; }
    TFbConnection* Connection() const { return FConnection; }

    void SetConnectionParams(const TFirebirdConnectionParams& AFirebirdParams);
    void SetConnectionParams_Local_UTF8(const QString& AfdbFilePath);
    void SetConnectionParams_Remote(const QString& AServerIP, int AServerPort, const QString& AAliasName,
                                    const QString& AUserName, const QString& APassword, const QString& ACharSet);

    // False when the database cannot be opened; LastError() (kind Connect) then holds the
    // connection message the host shows: "数据库连接失败！", the database, the engine's text and,
    // for a path the engine cannot carry, what to do about it.
    bool OpenConnection();
    void CloseConnection();
    bool IsConnected() const;

    // What OpenConnection passes to the engine.
    const TFbConnectParams& ConnectParams() const { return FConnectParams; }
    // "server@database" ("server/port@database" off the default port), or the file alone; never
    // the user or the password.
    QString ConnectionDescription() const;
    // The connection message: "数据库连接失败！", the database as above, the engine's text.
    QString ConnectionMessage(const QString& AEngineText) const;
    static QString ConnectionMessageFor(const QString& ADescription, const QString& AEngineText);
    // The database is on a Firebird server (shared with other people), not a file of this program.
    bool IsRemote() const { return !FServer.isEmpty(); }

    QString LastExceptionMessage;   // the text of LastError()
    TDbError LastError() const { return TDbError(FLastErrorKind, LastExceptionMessage); }

private:
    void SetLastError(TDbErrorKind AKind, const QString& AText);

    QPointer<TFbConnection> FConnection;
    TFbConnectParams FConnectParams;
    QString FServer;
    TDbErrorKind FLastErrorKind = TDbErrorKind::None;
};
