/*
 * Shared helpers of the Kiblets' stores: each call takes a fresh statement from the bound
 * database, opens or reads through it, and on failure hands the error back through an optional
 * TDbError pointer instead of throwing. Keep is the one place that writes that pointer, so every
 * helper can be called with a null AError when the caller needs only the boolean.
 */
#include "data/store_base.h"

#include "data/dataset.h"

void TStoreBase::Keep(TDbError* AError, const TDbError& AValue)
{
    if (AError)
        *AError = AValue;
}

void TStoreBase::KeepFailure(TDbError* AError, const TAnyDB_Firedac& AStatement, const QString& AText)
{
    Keep(AError, AStatement.LastError().IsError() ? AStatement.LastError()
                                                  : TDbError(TDbErrorKind::Statement, AText));
}

TDbError TStoreBase::NotConnected()
{
    return TDbError(TDbErrorKind::NotConnected, QStringLiteral("The database is not connected"));
}

bool TStoreBase::Open(TAnyDB_Firedac& AListing, TDataSet* AQuery, TDbError* AError)
{
    if (AListing.OpenDataSet(AQuery))
        return true;
    Keep(AError, AListing.LastError());
    return false;
}

TAnyDB_Firedac TStoreBase::Statement() const
{
    return FDatabase ? FDatabase->Statement() : TAnyDB_Firedac(nullptr);
}

TAnyDB_Firedac TStoreBase::Listing(const QStringList& ALines, const QList<QPair<QString, QVariant>>& AParams) const
{
    TAnyDB_Firedac db = Statement();
    for (const QString& line : ALines)
        db.SetSqlNewLine(line);
    for (const auto& p : AParams)
        db.AddWhereParam(p.first, p.second);
    return db;
}

bool TStoreBase::OpenOneRow(TDataSet* AQuery, const QString& ASQL, const QString& AKeyField, int AKeyID,
                            const QString& AGoneText, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    // Opening succeeds on an empty result too, so a missing row is checked separately below and
    // reported as NotFound rather than as an engine error.
    if (!db.OpenDataSet(AQuery, ASQL, AKeyField, AKeyID)) {
        Keep(AError, db.LastError());
        return false;
    }
    if (!AQuery->IsEmpty())
        return true;
    Keep(AError, TDbError(TDbErrorKind::NotFound, AGoneText));
    return false;
}

bool TStoreBase::OpenForAppend(TDataSet* AQuery, const QString& ATable, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    if (db.OpenDataSet_NoRecord_ThenAppend(AQuery, ATable))
        return true;
    Keep(AError, db.LastError());
    return false;
}

int TStoreBase::NextKeyID(const QString& ATables, const QString& AKeyField, const QString& AText,
                          TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    const int id = db.GetNextKeyID(ATables, AKeyField);
    // A table that could not be read counts as empty there: its identifiers could be given again.
    if (id > 0 && !db.LastError().IsError())
        return id;
    // Reached both when the engine reported an error and when the identifier came back 0 or
    // negative without one; only in that second case does AText become the message.
    KeepFailure(AError, db, AText);
    return 0;
}
