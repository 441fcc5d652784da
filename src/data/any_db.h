#pragma once

#include "data/db_error.h"
#include "data/fb_connection.h"
#include "data/fb_params.h"
#include "util/tdatetime.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <vector>

class QIODevice;
class TDataSet;
class TVelkBaseEntityInfo;
struct TEntityClass;

enum TAnyDBKind { dbAccess2000, dbFireBird, dbSQLite, dbDBX };
enum TAnyParamDirection { pdIn, pdWhere };
enum TAnyParamValueType { vtVariant, vtMemo, vtStream };

// One named parameter of the statement under construction.
class TAnyFieldParam {
public:
    QString FieldName;   // column name in generated SQL
    QString ParamName;   // ":ParamName" in the statement
    TAnyParamDirection ParamDirection = pdIn;
    TAnyParamValueType ParamValueType = vtVariant;
    QVariant VariantValue = 0;
    QString MemoValue;
    QIODevice* StreamValue = nullptr;   // owned by the caller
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
    int GetNextLikeID() const { return GetCount() + 1; }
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
    void FromLocal_NONE(const QString& AFdbFilePath) { FromLocal(AFdbFilePath, QStringLiteral("NONE"), {}, {}); }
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
    int LastDeleteRowCount = 0;
    QString LastExceptionMessage;   // the text of LastError()
    TDbError LastError() const { return TDbError(FLastErrorKind, LastExceptionMessage); }
    void ClearLastError();

    // ---- Statement text ----
    QString SqlText() const;   // every line followed by CR LF
    void SetSqlText(const QString& s);
    QStringList SqlLines() const { return FSqlLines; }
    void AddSqlText(const QString& ASQL);
    // Classic Format arguments ("%s", "%d"), the whole result as one line.
    void AddSqlText(const QString& AFormat, const QVariantList& AArgs);
    void SetSqlNewLine(const QString& s);   // "#39" becomes an apostrophe
    void SetNewSqlLine(const QString& s) { SetSqlNewLine(s); }
    void SetNewSqlLineWithBracket(const QString& s);
    void AddSQLText_Likes(const QString& APre, const QString& AFieldNames, const QString& AKey);
    void AddSQLText_And_Likes(const QString& AFieldNames, const QString& AKey);
    void AddSQLText_Or_Likes(const QString& AFieldNames, const QString& AKey);
    void AddSQLText_Where_Likes(const QString& AFieldNames, const QString& AKey);
    void ClearSqlText() { FSqlLines.clear(); }
    void ClearSqlTextAndParams();
    void ClearParamsAndSqlText() { ClearSqlTextAndParams(); }
    void ClearAll();
    // True when the statement has a WHERE clause of its own (see HasStatementWhere).
    bool ExistWhereSQL() const;
    // The keyword WHERE at the statement's own level: not inside a string literal, a quoted
    // name, a comment or parentheses.
    static bool HasStatementWhere(const QString& ASql);
    bool ExistInsertSQL() const;
    bool ExistUpdateSQL() const;
    bool ExistDeleteSQL() const;
    // False for an UPDATE or DELETE without a where clause; LastError() then says which
    // (kind WhereGuard) and the caller shows it.
    bool CheckSQL_UpdateDeleteExistWhere();
    TAnyDBKind DatabaseType() const { return FDatabaseKind; }
    bool IsConnected() const { return GetIsConnected(); }
    int InParamsCount() const { return FAnyFieldParamList.InParamsCount(); }
    // ---- Parameters ----
    TAnyFieldParamList& Params() { return FAnyFieldParamList; }
    const TAnyFieldParamList& Params() const { return FAnyFieldParamList; }
    TAnyFieldParam* AddParam(TAnyParamDirection ADirection, const QString& AFieldName, const QString& AParamName,
                             const QVariant& AVariantValue);
    TAnyFieldParam* AddInParam(const QString& AFieldName, const QVariant& AVariantValue);
    TAnyFieldParam* AddInParam(const QString& AFieldName, const QString& S, int ALimitedLength);
    TAnyFieldParam* AddInParam_Memo(const QString& AFieldName, const QString& S);
    TAnyFieldParam* AddInParam_Stream(const QString& AFieldName, QIODevice* ABlobStream);
    TAnyFieldParam* AddWhereParam(const QString& AFieldName, const QVariant& AVariantValue);
    TAnyFieldParam* AddWhereParam(const QString& AFieldName, const QString& AParamName, const QVariant& AVariantValue);
    bool DeleteParam(const QString& AParamName) { return FAnyFieldParamList.DeleteParam(AParamName); }
    void SetInParamsValues(const QString& AName, const QVariant& AValue) { AddInParam(AName, AValue); }

    // Parameters from an entity (its selected fields; where-parameters also its properties).
    // Answer the member names joined with ","; empty when the object has no entity class.
    QString AddInParams_FromEntifyInfo(const TVelkBaseEntityInfo* AInfo, const QString& AMemberExpression);
    QString AddInParams_FromEntityInfo(const TVelkBaseEntityInfo* AInfo, const QString& AMemberExpression)
    {
        return AddInParams_FromEntifyInfo(AInfo, AMemberExpression);
    }
    QString AddInParams_FromObject(const TVelkBaseEntityInfo* AObject, const QString& AMemberExpression);
    QString AddInParams_ByClass(const TVelkBaseEntityInfo* AMyObject, const TEntityClass* AMyClass,
                                const QString& AMemberExpression);
    QString AddWhereParams_FromEntityInfo(const TVelkBaseEntityInfo* AInfo, const QString& AMemberExpression);
    QString AddWhereParams_FromObject(const TVelkBaseEntityInfo* AObject, const QString& AMemberExpression);
    QString AddWhereParams_ByClass(const TVelkBaseEntityInfo* AMyObject, const TEntityClass* AMyClass,
                                   const QString& AMemberExpression);

    // ---- Executing ----
    bool DoExecNonQuery(const QString& ASQL = QString());
    bool DoInsert();
    bool DoInsert(const QString& ATableName);
    bool DoInsertHoldSQL(const QString& ATableName);
    int DoInsert_ReturnNewNextID(const QString& ATableName, const QString& AKeyFieldName,
                                 const QString& AOtherTableNames = QString());
    int DoPost_ReturnNextID(TDataSet* ADataSet, const QString& ATableName, const QString& AKeyFieldName,
                            const QString& AOtherTableNames = QString());
    bool DoUpdate();
    bool DoUpdate(const QString& ATableName);
    bool DoUpdate(const QString& ATableName, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    bool DoDelete();
    bool DoDelete(const QString& ATableName);
    bool DoDelete(const QString& ATableName, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    bool DoDeleteAllRecords(const QString& ATableName);

    // ---- Selecting ----
    // A new query owned by the caller; not active when the statement failed.
    TDataSet* DoSelect_DataSet(const QString& ASQL = QString());
    TDataSet* DoSelect_DataSet(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    // The first column of the first row; 0 when there is no row or the statement failed.
    QVariant DoSelect_Scalar(const QString& ASQL = QString());
    QVariant DoSelect_Scalar(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    int DoSelect_ScalarInt(const QString& ASQL = QString());
    int DoSelect_ScalarInt(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    double DoSelect_ScalarFloat(const QString& ASQL = QString());
    double DoSelect_ScalarFloat(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    TDateTime DoSelect_ScalarDateTime(const QString& ASQL = QString());
    TDateTime DoSelect_ScalarDateTime(const QString& ASQL, const QString& AKeyParamName,
                                      const QVariant& AKeyParamValue);
    QString DoSelect_ScalarStr(const QString& ASQL = QString());
    QString DoSelect_ScalarStr(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    bool DoSelect_ScalarVariant(QVariant& V1);
    bool DoSelect_ScalarVariant(QVariant& V1, QVariant& V2);
    bool DoSelect_ScalarVariant(QVariant& V1, QVariant& V2, QVariant& V3);
    bool DoSelect_ScalarVariant(QVariant& V1, QVariant& V2, QVariant& V3, QVariant& V4);
    bool DoSelect_ExistRecord(const QString& ATableName, const QString& AFieldName, const QVariant& AValue);
    bool IsExistRecord_ByFieldNameValue(const QString& ATableName, const QString& AFieldName, const QVariant& AValue);
    bool IsExistFieldValue(const QString& ATableName, const QString& AFieldName, const QVariant& AValue)
    {
        return IsExistRecord_ByFieldNameValue(ATableName, AFieldName, AValue);
    }
    int GetRecordCount_ByForeignID(const QString& ATableName, const QString& AForeignFieldName, int AForeignID);
    int GetRecordCount_ByTableName(const QString& ATableName, const QString& AFieldName, int ADefWhenError, int N);
    int GetRecordCount_ByTableName(const QString& ATableName, int ADefWhenError);
    int DoSelect_Strings(const QString& ASQL, QStringList& ss);
    int DoSelect_Strings(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue,
                         QStringList& ss);
    QStringList DoSelect_StringList(const QString& ASQL = QString());
    QStringList DoSelect_ValueList(const QString& ASQL = QString());
    QList<int> DoSelect_IntegerList(const QString& ASQL = QString());
    QList<int> DoSelect_IntegerList(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue);
    int DoSelect_IntegerList(const QString& ASQL, QList<int>& AList);
    // Rows of the statement, read completely (for the combo-box fillers and small look-ups).
    bool DoSelect_Rows(const QString& ASQL, TFbRows& ARows);

    // Combo boxes (any class with the QComboBox members used here), filled from the first
    // column(s) of a statement.
    template <class TCombo>
    int DoSelect_FillComboBox(const QString& ASQL, TCombo* AComboBox, bool AClear = true);
    template <class TCombo>
    int DoSelect_FillComboBox_NoRepeat(const QString& ASQL, TCombo* AComboBox);
    template <class TCombo>
    int DoSelect_FillComboBox_ID_Text(const QString& ASQL, TCombo* AComboBox, bool AClear = true);
    template <class TCombo>
    int DoSelect_FillComboBox_ID_TextID(const QString& ASQL, TCombo* AComboBox, const QString& ADefaultID,
                                        bool AClear = true);

    // ---- Opening a caller-owned dataset (text and parameters are cleared in every case) ----
    bool OpenDataSet(TDataSet* ADataSet);
    bool OpenDataSet(TDataSet* ADataSet, const QString& ASQL);
    bool OpenDataSet(TDataSet* ADataSet, const QString& ASQL, const QString& AKeyParamName,
                     const QVariant& AKeyParamValue);
    // The data-aware controls' data source is the dataset itself.
    bool OpenDataSet_ByDataSource(TDataSet* ADataSource) { return OpenDataSet(ADataSource); }
    bool OpenDataSet_ByDataSource(TDataSet* ADataSource, const QString& ASQL) { return OpenDataSet(ADataSource, ASQL); }
    bool OpenDataSet_ByDataSource(TDataSet* ADataSource, const QString& ASQL, const QString& AKeyParamName,
                                  const QVariant& AKeyParamValue)
    {
        return OpenDataSet(ADataSource, ASQL, AKeyParamName, AKeyParamValue);
    }
    bool OpenDataSet_ByID(TDataSet* ADataSet, const QString& ATableName, const QString& AKeyParamName,
                          const QVariant& AKeyParamValue);
    bool OpenDataSet_NoRecord(TDataSet* ADataSet, const QString& ATableName);
    bool OpenDataSet_0Record(TDataSet* ADataSet, const QString& ATableName)
    {
        return OpenDataSet_NoRecord(ADataSet, ATableName);
    }
    bool OpenDataSet_NoRecord(TDataSet* ADataSet, const QString& ATableName1, const QString& ATableName2);
    bool OpenDataSet_NoRecord_ThenAppend(TDataSet* ADataSet, const QString& ATableName);
    // Fills the entity from the dataset's current row.
    void ReadSingleRecord_EntityInfo(TDataSet* ADataSet, TVelkBaseEntityInfo* AInfo);

    // ---- New keys and numbers ----
    int GetMaxKeyID(const QString& ATableNames, const QString& AKeyFieldName);
    int GetNextKeyID(const QString& ATableNames, const QString& AKeyFieldName);
    int GetNextKeyID(const QString& ATableNames, const QString& AKeyFieldName, const QString& AWhereName,
                     int AWhereValue);
    int GetNextKeyID_WithOtherTables(const QString& ATableName, const QString& AKeyFieldName,
                                     const QString& AOtherTableNames);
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
    QString GetNextKeyNo(const QString& ATableName, const QString& AKeyFieldName, TDateTime ADateTime,
                         const QString& APre);
    QString GetNextNo(const QString& ATableName, const QString& ADateFieldName, const QString& AIDFieldName,
                      TDateTime ADateTime);
    QString GetNextNo(const QString& ATableName, const QString& ANoFieldName, TDateTime ADateTime);

    // ---- Transactions of the connection the statement runs on ----
    virtual bool BeginTrans() { return false; }
    virtual bool CommitTrans() { return false; }
    virtual bool RollbackTrans() { return false; }

    // The SQL text list helpers the key operations share: splits at any of the separators,
    // removes "?", trims, drops empty items and later duplicates (letter case ignored).
    static QStringList SplitNames(const QString& ANames, const QStringList& ASeparators);

protected:
    // Execution hooks (neutral answers here).
    virtual int Sub_ExecSql(bool AClearAfter) { return -1; }
    virtual bool Sub_SelectScalar(bool AClearAfter, QVariant& AValue)
    {
        AValue = 0;
        return false;
    }
    virtual TDataSet* Sub_SelectDataSet(bool AClearAfter) { return nullptr; }
    virtual bool Sub_SelectRows(bool AClearAfter, TFbRows& ARows) { return false; }
    virtual bool Sub_OpenDataSet(TDataSet* ADataSet) { return false; }
    virtual bool GetIsConnected() const { return false; }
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
public:
    // The parameters as the engine gets them, by the binding rules.
    TFbParams BuildBoundParams() const;

protected:
    bool IsStatementKind(const QString& AWord) const;

    TAnyDBKind FDatabaseKind = dbFireBird;
    TDbErrorKind FLastErrorKind = TDbErrorKind::None;
    QStringList FSqlLines;
    TAnyFieldParamList FAnyFieldParamList;
    QStringList FMemberList;

private:
    QString WhereGuardMessage() const;
    bool SelectMax(const QString& ASQL, qint64& AMax);
    QString AddParamsFromMembers(TAnyParamDirection ADirection, const TVelkBaseEntityInfo* AObject,
                                 const TEntityClass* AClass, const QString& AMemberExpression, bool AWithProperties);
    QVariant SelectScalarWithKey(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue,
                                 bool* AOk = nullptr);
    bool SelectVariants(QVariant* const* AValues, int ACount);
};

// A statement that runs on a Firebird connection. It never owns the connection: the program's
// connection belongs to the data module (through the database object below).
class TAnyDB_Firedac : public TAnyDB {
public:
    explicit TAnyDB_Firedac(TFbConnection* AConnection = nullptr);
    ~TAnyDB_Firedac() override;
    TAnyDB_Firedac(TAnyDB_Firedac&&) = default;
    TAnyDB_Firedac& operator=(TAnyDB_Firedac&&) = default;

    // Chooses how memo values are written; text blobs always receive UTF-8 either way.
    bool BolbTextIsWideString = false;

    void BindConnection(TFbConnection* AConnection) { FConnection = AConnection; }
    TFbConnection* Connection() const { return FConnection; }

    // The connection's explicit transaction (statements otherwise commit as they run).
    bool BeginTrans() override;
    bool CommitTrans() override;
    bool RollbackTrans() override;
    bool CommitAndRollbackTrans() { return CommitTrans(); }
    bool EndTrans(bool AIsCommit) { return AIsCommit ? CommitTrans() : RollbackTrans(); }

    // Datasets bound to the connection, owned by the caller. Blob contents are always read on
    // demand by the dataset layer.
    TDataSet* CreateFdQuery_Default();
    TDataSet* CreateFdQuery_IngoreBlobFields() { return CreateFdQuery_Default(); }
    TDataSet* CreateFdQuery_TotalRecordCount() { return CreateFdQuery_Default(); }

    qint64 GetGenerateID(const QString& AGenerateName);
    TDateTime GetServerDateTime();

protected:
    int Sub_ExecSql(bool AClearAfter) override;
    bool Sub_SelectScalar(bool AClearAfter, QVariant& AValue) override;
    TDataSet* Sub_SelectDataSet(bool AClearAfter) override;
    bool Sub_SelectRows(bool AClearAfter, TFbRows& ARows) override;
    bool Sub_OpenDataSet(TDataSet* ADataSet) override;
    bool GetIsConnected() const override;
    bool Sub_SelectFirstValue(const QString& ASQL, const TFbParams& AParams, QVariant& AValue) override;
    // A statement that failed because the server went away gives the connection message.
    TDbError ClassifyFailure(const TDbError& AFailure) const override;

    QPointer<TFbConnection> FConnection;

private:
    bool CheckConnection();
    void KeepConnectionError();
};

// The program's database: where it is (connection parameters), opening and closing it, its
// explicit transaction, and the statements that run on it. Holds no statement of its own:
// every caller asks for one with Statement().
//
// The connection belongs to the data module (BindConnection) unless this object made one of its
// own (CreateFdConnectionAndTransaction: a second connection, for work away from the first).
class TAnyDB_Firedac_Firebird {
public:
    TAnyDB_Firedac_Firebird();
    ~TAnyDB_Firedac_Firebird();   // a connection of its own is closed (committing) and freed
    TAnyDB_Firedac_Firebird(const TAnyDB_Firedac_Firebird&) = delete;
    TAnyDB_Firedac_Firebird& operator=(const TAnyDB_Firedac_Firebird&) = delete;

    // A new, empty statement on this database's connection.
    TAnyDB_Firedac Statement() const { return TAnyDB_Firedac(FConnection); }

    void BindConnection(TFbConnection* AConnection);
    TFbConnection* Connection() const { return FConnection; }
    void CreateFdConnectionAndTransaction();
    void DestroyConnectionAndTransaction();

    void SetConnectionParams(const TFirebirdConnectionParams& AFirebirdParams);
    void SetConnectionParams_Local_NONE(const QString& AfdbFilePath);
    void SetConnectionParams_Local_UTF8(const QString& AfdbFilePath);
    void SetConnectionParams_127_0_0_1(const QString& AAliasName, const QString& APassword);
    void SetConnectionParams_Remote(const QString& AServerIP, int AServerPort, const QString& AAliasName,
                                    const QString& AUserName, const QString& APassword, const QString& ACharSet);

    // False when the database cannot be opened; LastError() (kind Connect) then holds the
    // connection message the host shows: "数据库连接失败！", the database, the engine's text and,
    // for a path the engine cannot carry, what to do about it.
    bool OpenConnection();
    void CloseConnection();
    bool ReopenConnection();
    bool ReOpenDatabase();
    bool IsConnected() const;

    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();

    // What OpenConnection passes to the engine.
    const TFbConnectParams& ConnectParams() const { return FConnectParams; }
    QString ServerName() const { return FServer; }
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
    // Runs a transaction step on the connection, keeping its error.
    bool TransactionStep(bool (TAnyDB_Firedac::*AStep)());

    QPointer<TFbConnection> FConnection;
    bool FOwnsConnection = false;
    TFbConnectParams FConnectParams;
    QString FServer;
    TDbErrorKind FLastErrorKind = TDbErrorKind::None;
};

// ---- templates ----

namespace anydb_detail {
QString VariantToText(const QVariant& v);
int VariantToInt(const QVariant& v);

// Item text = second column (with " (" + prefix + id + ")" when asked), item data = first column.
template <class TCombo>
int FillComboBoxIdText(TAnyDB& db, const QString& ASQL, TCombo* AComboBox, bool AWithID, const QString& APrefix,
                       bool AClear)
{
    TFbRows rows;
    const bool ok = db.DoSelect_Rows(ASQL, rows);
    if (!AComboBox)
        return 0;
    if (AClear)
        AComboBox->clear();
    if (ok) {
        for (const auto& row : rows.Rows) {
            const int id = VariantToInt(row.value(0));
            QString text = VariantToText(row.value(1));
            if (AWithID)
                text += QStringLiteral(" (") + APrefix + QString::number(id) + QStringLiteral(")");
            AComboBox->addItem(text, id);
        }
    }
    if (AComboBox->count() > 0)
        AComboBox->setCurrentIndex(0);
    return AComboBox->count();
}
} // namespace anydb_detail

template <class TCombo>
int TAnyDB::DoSelect_FillComboBox(const QString& ASQL, TCombo* AComboBox, bool AClear)
{
    TFbRows rows;
    const bool ok = DoSelect_Rows(ASQL, rows);
    if (!AComboBox)
        return 0;
    if (AClear)
        AComboBox->clear();
    if (ok) {
        for (const auto& row : rows.Rows)
            AComboBox->addItem(anydb_detail::VariantToText(row.value(0)));
    }
    return AComboBox->count();
}

template <class TCombo>
int TAnyDB::DoSelect_FillComboBox_NoRepeat(const QString& ASQL, TCombo* AComboBox)
{
    TFbRows rows;
    const bool ok = DoSelect_Rows(ASQL, rows);
    if (!AComboBox)
        return 0;
    if (ok) {
        for (const auto& row : rows.Rows) {
            const QString s = anydb_detail::VariantToText(row.value(0)).trimmed();
            if (!s.isEmpty() && AComboBox->findText(s) < 0)
                AComboBox->addItem(s);
        }
    }
    return AComboBox->count();
}

template <class TCombo>
int TAnyDB::DoSelect_FillComboBox_ID_Text(const QString& ASQL, TCombo* AComboBox, bool AClear)
{
    return anydb_detail::FillComboBoxIdText(*this, ASQL, AComboBox, false, QString(), AClear);
}

template <class TCombo>
int TAnyDB::DoSelect_FillComboBox_ID_TextID(const QString& ASQL, TCombo* AComboBox, const QString& ADefaultID,
                                            bool AClear)
{
    return anydb_detail::FillComboBoxIdText(*this, ASQL, AComboBox, true, ADefaultID, AClear);
}
