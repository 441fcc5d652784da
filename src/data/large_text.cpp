/*
 * Reads and writes one text per row of the running Kiblet's large-text table. The table name comes
 * from the compiled application ID. Reading selects the row by LargeID. Saving tries an update
 * first and inserts the row when the update changed nothing.
 */
#include "data/large_text.h"

#include "data/any_db.h"
#include "data/dataset.h"
#include "data/field.h"

#include <memory>

namespace kiblet {
extern const int CompiledAppID;   // the Kiblet this executable runs
}

QString TLargeTextUtils::GetTableName()
{
    // The ID is padded with zeros to three decimal digits, so ID 12 gives t_012_LargeText.
    return QStringLiteral("t_%1_LargeText").arg(kiblet::CompiledAppID, 3, 10, QLatin1Char('0'));
}

QString TLargeTextUtils::ReadFromDB(const TAnyDB_Firedac_Firebird& ADatabase, int ALargeID)
{
    TAnyDB_Firedac db = ADatabase.Statement();
    db.AddSqlText(QStringLiteral("select * from %1 where LargeID=:LargeID").arg(GetTableName()));
    db.AddWhereParam(QStringLiteral("LargeID"), ALargeID);
    std::unique_ptr<TDataSet> ds(db.DoSelect_DataSet());
    // A failed query, a closed dataset and a missing row all read as an empty string, the same as
    // a stored empty text.
    if (!ds || !ds->Active() || ds->IsEmpty())
        return QString();
    return ds->FieldByName(QStringLiteral("LargeText"))->AsString();
}

bool TLargeTextUtils::SaveToDB(const TAnyDB_Firedac_Firebird& ADatabase, int ALargeID, const QString& ALargeName,
                               const QString& ALargeText)
{
    const QString table = GetTableName();
    TAnyDB_Firedac db = ADatabase.Statement();
    db.AddInParam(QStringLiteral("LargeName"), ALargeName);
    db.AddInParam(QStringLiteral("LargeText"), ALargeText);
    db.AddWhereParam(QStringLiteral("LargeID"), ALargeID);
    db.DoUpdate(table);
    // Zero rows updated means no row has this LargeID yet. The parameters are then cleared, and
    // the ID is sent as an ordinary column of the insert.
    if (db.LastUpdateRowCount >= 1)
        return true;
    db.ClearSqlTextAndParams();
    db.AddInParam(QStringLiteral("LargeID"), ALargeID);
    db.AddInParam(QStringLiteral("LargeName"), ALargeName);
    db.AddInParam(QStringLiteral("LargeText"), ALargeText);
    return db.DoInsert(table);
}
