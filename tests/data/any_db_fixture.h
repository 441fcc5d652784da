#pragma once

// A fresh database with a database object bound to it (FDatabase, what the program-wide AnyDB is)
// and one statement on it (FAnyDB).

#include "data/any_db.h"
#include "data/db_fixture.h"

#include <ostream>

// Readable failure output for texts.
static inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class TAnyDbFixture : public TDbFixture {
protected:
    void SetUp() override
    {
        TDbFixture::SetUp();
        // The parameters first: a later connection of its own (a search on the side) attaches with them.
        FDatabase.SetConnectionParams_Local_UTF8(DatabasePath());
        FDatabase.BindConnection(&Db());
        FAnyDB.BindConnection(&Db());
    }

    int Count(const QString& table)
    {
        return Scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

    TAnyDB_Firedac_Firebird FDatabase;
    TAnyDB_Firedac FAnyDB;
};

// Records what would run instead of running it: for the exact SQL texts and bound values.
class TRecordingAnyDB : public TAnyDB {
public:
    struct TRun {
        QString Sql;
        TFbParams Params;
    };
    QList<TRun> Executed;
    QList<TRun> Selected;
    int RowsAnswer = 1;
    QVariant ValueAnswer;

    using TAnyDB::BuildBoundParams;

protected:
    int Sub_ExecSql(bool AClearAfter) override
    {
        Executed.append({SqlText(), BuildBoundParams()});
        if (AClearAfter)
            ClearSqlTextAndParams();
        return RowsAnswer;
    }
    bool Sub_SelectFirstValue(const QString& ASQL, const TFbParams& AParams, QVariant& AValue) override
    {
        Selected.append({ASQL, AParams});
        AValue = ValueAnswer;
        return true;
    }
};
