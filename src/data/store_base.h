#pragma once

#include "data/any_db.h"
#include "data/db_error.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDataSet;

// What every store of a Kiblet does the same way: statements made per call on the database it
// is given (one that answers "not connected" without a database), listings ready to open into a
// list's query, one row opened for a dialog, and errors handed back as values (AError, when the
// caller asks for it).
class TStoreBase {
public:
    explicit TStoreBase(const TAnyDB_Firedac_Firebird* ADatabase) : FDatabase(ADatabase) {}

    const TAnyDB_Firedac_Firebird* Database() const { return FDatabase; }

    // Opens a listing into the query; false with AError when it could not be opened.
    static bool Open(TAnyDB_Firedac& AListing, TDataSet* AQuery, TDbError* AError = nullptr);

protected:
    // AValue into AError, when the caller gave one.
    static void Keep(TDbError* AError, const TDbError& AValue);
    // The statement's own error, or a Statement error with AText when it failed without one
    // (it ran but wrote or found nothing).
    static void KeepFailure(TDbError* AError, const TAnyDB_Firedac& AStatement, const QString& AText);
    static TDbError NotConnected();

    TAnyDB_Firedac Statement() const;
    // A statement of these lines with these where-parameters.
    TAnyDB_Firedac Listing(const QStringList& ALines, const QList<QPair<QString, QVariant>>& AParams = {}) const;
    // The row of ASQL whose AKeyField is AKeyID, into a dialog's query; kind NotFound with
    // AGoneText when there is none.
    bool OpenOneRow(TDataSet* AQuery, const QString& ASQL, const QString& AKeyField, int AKeyID,
                    const QString& AGoneText, TDbError* AError) const;
    // An empty query on the table with one new row appended.
    bool OpenForAppend(TDataSet* AQuery, const QString& ATable, TDbError* AError) const;
    // One above the largest AKeyField of the tables ("a;b" or "a \ b"); 0 with AError (AText when
    // the engine said nothing) when any of them cannot be read: an identifier still in use could
    // be given out otherwise.
    int NextKeyID(const QString& ATables, const QString& AKeyField, const QString& AText, TDbError* AError) const;

    const TAnyDB_Firedac_Firebird* FDatabase;
};
