/*
 * Runs statements for TAnyDB_Firedac over a TFbConnection. Each Sub_ method checks the connection
 * and passes the current SQL text, with the values from BuildBoundParams, to the connection or to
 * a dataset. On failure it copies the connection's or the dataset's error into the last error.
 * With AClearAfter set, the SQL text and parameters are reset after the statement runs, whether it
 * succeeded or not. ClassifyFailure turns a failure into a ConnectionLost error when the
 * connection reports that it was lost.
 */
#include "data/any_db.h"

#include "data/dataset.h"

namespace {

const QString kNotConnected = QStringLiteral("The database is not connected");

} // namespace

// A null connection is accepted; the methods then report "not connected" or do nothing.
TAnyDB_Firedac::TAnyDB_Firedac(TFbConnection* AConnection) : FConnection(AConnection) {}

TAnyDB_Firedac::~TAnyDB_Firedac() = default;

bool TAnyDB_Firedac::IsConnected() const
{
    return FConnection && FConnection->IsConnected();
}

bool TAnyDB_Firedac::CheckConnection()
{
    if (IsConnected())
        return true;
    SetLastError(TDbErrorKind::NotConnected, kNotConnected);
    return false;
}

TDbError TAnyDB_Firedac::ClassifyFailure(const TDbError& AFailure) const
{
    // With no connection, or one not reported lost, the failure passes through unchanged;
    // otherwise its text is wrapped in the same connection-failure message OpenConnection builds.
    if (!FConnection || !FConnection->ConnectionLost())
        return AFailure;
    return TDbError(TDbErrorKind::ConnectionLost,
                    TAnyDB_Firedac_Firebird::ConnectionMessageFor(FConnection->Params().Description(), AFailure.Text));
}

void TAnyDB_Firedac::KeepConnectionError()
{
    SetLastError(TDbErrorKind::Statement, FConnection ? FConnection->LastError() : kNotConnected);
}

bool TAnyDB_Firedac::CommitTrans()
{
    // Having no open transaction counts as success, so a second call returns true.
    if (!FConnection || !FConnection->InTransaction())
        return true;
    if (FConnection->Commit())
        return true;
    KeepConnectionError();
    return false;
}

int TAnyDB_Firedac::Sub_ExecSql(bool AClearAfter)
{
    // Returns -1 when not connected or when Execute fails; otherwise it returns Execute's row
    // count.
    int rows = -1;
    if (CheckConnection()) {
        rows = FConnection->Execute(SqlText(), BuildBoundParams());
        if (rows < 0)
            KeepConnectionError();
    }
    if (AClearAfter)
        ClearSqlTextAndParams();
    return rows;
}

bool TAnyDB_Firedac::Sub_SelectRows(bool AClearAfter, TFbRows& ARows)
{
    ARows = TFbRows();
    bool ok = false;
    if (CheckConnection()) {
        ok = FConnection->Select(SqlText(), BuildBoundParams(), ARows);
        if (!ok)
            KeepConnectionError();
    }
    if (AClearAfter)
        ClearSqlTextAndParams();
    return ok;
}

bool TAnyDB_Firedac::Sub_SelectFirstValue(const QString& ASQL, const TFbParams& AParams, QVariant& AValue)
{
    AValue = QVariant();
    if (!CheckConnection())
        return false;
    if (FConnection->SelectScalar(ASQL, AParams, AValue))
        return true;
    KeepConnectionError();
    return false;
}

TDataSet* TAnyDB_Firedac::Sub_SelectDataSet(bool AClearAfter)
{
    // Blob contents are read on demand by the dataset.
    auto* ds = new TDataSet;
    ds->SetConnection(FConnection);
    ds->SetSQL(SqlText());
    ds->SetParams(BuildBoundParams());
    // When not connected, Open is not tried, and the NotConnected error from CheckConnection stays
    // unless the dataset already holds an error.
    if (!CheckConnection() || !ds->Open()) {
        if (!ds->LastError().isEmpty())
            SetLastError(TDbErrorKind::Statement, ds->LastError());
    }
    if (AClearAfter)
        ClearSqlTextAndParams();
    return ds;
}

bool TAnyDB_Firedac::Sub_OpenDataSet(TDataSet* ADataSet)
{
    // An active dataset is closed first so that it can be reopened with the new SQL; a failed
    // close stops the call.
    if (ADataSet->Active() && !ADataSet->Close()) {
        SetLastError(TDbErrorKind::Statement, ADataSet->LastError());
        return false;
    }
    if (!CheckConnection())
        return false;
    ADataSet->SetConnection(FConnection);
    AddWhereTextWhenMissing();
    ADataSet->SetSQL(SqlText());
    ADataSet->SetParams(BuildBoundParams());
    if (!ADataSet->Open()) {
        SetLastError(TDbErrorKind::Statement, ADataSet->LastError());
        return false;
    }
    return true;
}

