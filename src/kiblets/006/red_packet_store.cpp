/*
 * Builds the ledger's statements, each on a fresh Statement(). Listings come back as unexecuted
 * TAnyDB_Firedac objects, while loads, counts and key lookups run directly. Failures are copied
 * into the caller's TDbError through Keep. Friend listings sort by name and gift listings by date,
 * each then by ID, which keeps the order fixed among equal names or days.
 */
#include "kiblets/006/red_packet_store.h"

#include "data/dataset.h"
#include "data/fb_text.h"
#include "data/field.h"
#include "kiblets/006/red_packet_friend.h"
#include "util/tx_str.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

const QString kSelectFriends = QStringLiteral("select * from t_006_RedPacket_Friend");
const QString kFriendOrder = QStringLiteral("order by FriendName, FriendID");
const QString kSelectGifts = QStringLiteral("select * from t_006_RedPacket_InOut");
const QString kGiftOrder = QStringLiteral("order by BusinessDateTime, InOutID");

// The columns the friend search looks in, with their lengths in characters.
struct TSearchColumn {
    const char* Name;
    int Chars;
};
// Friends_ByKey pairs the i-th entry with the where parameter Key<i>, so this order must match the
// column list passed to AddSQLText_And_Likes. Chars bounds each LIKE value.
constexpr TSearchColumn kSearchColumns[] = {
    {"FriendName", 50}, {"FriendAddress", 100}, {"FriendPhoneNumbers", 100}, {"Remark", 500}};

} // namespace

// ---- friends ----

TAnyDB_Firedac T006RedPacketStore::Friends_All() const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(kSelectFriends);
    db.SetSqlNewLine(kFriendOrder);
    return db;
}

TAnyDB_Firedac T006RedPacketStore::Friends_ByGroupID(int AGroupID) const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(kSelectFriends);
    db.SetSqlNewLine(QStringLiteral("where GroupID=:GroupID"));
    db.SetSqlNewLine(kFriendOrder);
    db.AddWhereParam(QStringLiteral("GroupID"), AGroupID);
    return db;
}

QString T006RedPacketStore::FitSearchValue(const QString& AValue, int AColumnChars)
{
    // The engine refuses a LIKE value longer than the column it is compared with.
    if (CodePointCount(AValue) <= AColumnChars || AValue.size() < 2)
        return AValue;
    return QStringLiteral("%") + LeftCodePoints(AValue.mid(1, AValue.size() - 2), AColumnChars - 2)
           + QStringLiteral("%");
}

TAnyDB_Firedac T006RedPacketStore::Friends_ByKey(const QString& AKey) const
{
    TAnyDB_Firedac db = Statement();
    // The always-true where lets each clause appended by AddSQLText_And_Likes begin with and.
    db.SetSqlNewLine(QStringLiteral("Select * from t_006_RedPacket_Friend"));
    db.SetSqlNewLine(QStringLiteral("where 1=1"));
    QStringList names;
    for (const TSearchColumn& column : kSearchColumns)
        names << QLatin1String(column.Name);
    db.AddSQLText_And_Likes(names.join(u',') + QStringLiteral(",,"), AKey);
    for (int i = 0; i < int(std::size(kSearchColumns)); ++i) {
        // A column without a Key<i> parameter is left alone.
        if (TAnyFieldParam* p = db.Params().FindWhereParam(QStringLiteral("Key%1").arg(i)))
            p->VariantValue = FitSearchValue(p->VariantValue.toString(), kSearchColumns[i].Chars);
    }
    // Found friends are listed in name order like every other friend list.
    db.SetSqlNewLine(kFriendOrder);
    return db;
}

bool T006RedPacketStore::LoadFriends(T006RedPacketFriendList& AList, TDbError* AError) const
{
    AList.Clear();
    TAnyDB_Firedac db = Statement();
    // kSelectFriends has no order by, so the cache keeps the database's row order, and the friend
    // picker lists friends in that order.
    std::unique_ptr<TDataSet> ds(db.DoSelect_DataSet(kSelectFriends));
    if (!ds || !ds->Active()) {
        Keep(AError, db.LastError());
        return false;
    }
    for (ds->First(); !ds->Eof(); ds->Next()) {
        auto f = std::make_unique<T006RedPacketFriend>();
        f->ReadFromDataset(ds.get(), AError);
        AList.Add(std::move(f));
    }
    return true;
}

bool T006RedPacketStore::Friend_Load_ByID(int AFriendID, T006RedPacketFriend& AFriend, TDbError* AError) const
{
    // Without a database there is nothing to query; the error is taken from a statement that never
    // ran.
    if (!FDatabase) {
        Keep(AError, Statement().LastError());
        return false;
    }
    return AFriend.LoadSingleRecord_ByID(*FDatabase, kSelectFriends, FriendKeyFieldName(), AFriendID, AError);
}

bool T006RedPacketStore::Friend_OpenForAdd(TDataSet* AQuery, TDbError* AError) const
{
    return OpenForAppend(AQuery, FriendTableName(), AError);
}

bool T006RedPacketStore::Friend_OpenForModify(TDataSet* AQuery, int AFriendID, TDbError* AError) const
{
    return OpenOneRow(AQuery, QStringLiteral("select * from t_006_RedPacket_Friend where FriendID=:FriendID"),
                      FriendKeyFieldName(), AFriendID, QStringLiteral("该亲友已经不存在。"), AError);
}

int T006RedPacketStore::GetNextFriendID(TDbError* AError) const
{
    // Both tables are named, so the maximum also covers FriendIDs still carried by gifts. E.g.
    // friends up to 7 plus a gift of deleted friend 9 yield 10.
    return NextKeyID(QStringLiteral("t_006_RedPacket_Friend \\ t_006_RedPacket_InOut"), FriendKeyFieldName(),
                     QStringLiteral("无法取得新记录的编号。"), AError);
}

int T006RedPacketStore::GiftCountOfFriend(int AFriendID) const
{
    TAnyDB_Firedac db = Statement();
    QVariant count;
    db.SetSqlNewLine(QStringLiteral("select count(*) from t_006_RedPacket_InOut where FriendID=:FriendID"));
    db.AddWhereParam(QStringLiteral("FriendID"), AFriendID);
    // Returning -1 on failure keeps it apart from a real count of 0.
    if (!db.DoSelect_ScalarVariant(count))
        return -1;
    return count.toInt();
}

// ---- gifts ----

TAnyDB_Firedac T006RedPacketStore::Gifts_All() const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(kSelectGifts);
    db.SetSqlNewLine(kGiftOrder);
    return db;
}

TAnyDB_Firedac T006RedPacketStore::Gifts_ByDateRange(TDateTime SS, TDateTime EE) const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(kSelectGifts);
    // A half-open range: SS is included and EE excluded. E.g. one whole day is SS at its midnight
    // and EE at the next midnight.
    db.SetSqlNewLine(QStringLiteral("where BusinessDateTime>=:SS and BusinessDateTime<:EE"));
    db.SetSqlNewLine(kGiftOrder);
    db.AddWhereParam(QStringLiteral("SS"), SS);
    db.AddWhereParam(QStringLiteral("EE"), EE);
    return db;
}

TAnyDB_Firedac T006RedPacketStore::Gifts_ByFriendID(int AFriendID) const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(kSelectGifts);
    db.SetSqlNewLine(QStringLiteral("where FriendID=:FriendID"));
    db.SetSqlNewLine(kGiftOrder);
    db.AddWhereParam(QStringLiteral("FriendID"), AFriendID);
    return db;
}

TAnyDB_Firedac T006RedPacketStore::Gifts_ByReason(const QString& AReason, bool AIsIn) const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(kSelectGifts);
    db.SetSqlNewLine(QStringLiteral("where Reason=:Reason and IsIn=:IsIn"));
    db.SetSqlNewLine(kGiftOrder);
    db.AddWhereParam(QStringLiteral("Reason"), AReason);
    db.AddWhereParam(QStringLiteral("IsIn"), AIsIn ? 1 : 0);
    return db;
}

bool T006RedPacketStore::Gifts_OpenNoRecord(TDataSet* AQuery, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    // Opens the table's columns with no rows; the failure detail comes from this statement.
    if (db.OpenDataSet_NoRecord(AQuery, InOutTableName()))
        return true;
    Keep(AError, db.LastError());
    return false;
}

bool T006RedPacketStore::Gift_OpenForAdd(TDataSet* AQuery, TDbError* AError) const
{
    return OpenForAppend(AQuery, InOutTableName(), AError);
}

bool T006RedPacketStore::Gift_OpenForModify(TDataSet* AQuery, int AInOutID, TDbError* AError) const
{
    return OpenOneRow(AQuery, QStringLiteral("Select * from t_006_RedPacket_InOut"), InOutKeyFieldName(), AInOutID,
                      QStringLiteral("该红包记录已经不存在。"), AError);
}

int T006RedPacketStore::GetNextInOutID(TDbError* AError) const
{
    // Only the gift table is scanned for the next InOutID.
    return NextKeyID(InOutTableName(), InOutKeyFieldName(), QStringLiteral("无法取得新记录的编号。"), AError);
}

QStringList T006RedPacketStore::Reasons(bool AIsIn) const
{
    TAnyDB_Firedac db = Statement();
    QStringList reasons;
    db.DoSelect_Strings(AIsIn ? QStringLiteral("select distinct Reason from t_006_RedPacket_InOut where IsIn=1")
                              : QStringLiteral("select distinct Reason from t_006_RedPacket_InOut where IsIn=0"),
                        reasons);
    // A NULL occasion reads as the empty one.
    reasons.removeDuplicates();
    // A stable sort with a case-insensitive compare: occasions differing only in case both stay,
    // in the order the database returned them.
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return reasons;
}
