// The ledger's tables, the friend search, new identifiers, the occasions and the friend cache.

#include "red_packet_fixture.h"

#include "data/schema_upgrade.h"
#include "kiblets/006/red_packet_pickers.h"
#include "kiblets/006/red_packet_store.h"
#include "kiblets/006/schema_006.h"

#include <QComboBox>

class RedPacketStore : public TRedPacketFixture {
protected:
    QList<int> Search(const QString& AKey)
    {
        TDataSet ds;
        TAnyDB_Firedac listing = T006RedPacketStore(AnyDB).Friends_ByKey(AKey);
        TDbError error;
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void; a failed open is reported with its error text and the helper still
        // returns whatever the dataset holds.
        EXPECT_TRUE(T006RedPacketStore::Open(listing, &ds, &error)) << qPrintable(error.Text);
        QList<int> ids;
        // Ids come back in the listing's own row order, so each case's expected list also checks
        // the sort.
        for (ds.First(); !ds.Eof(); ds.Next())
            ids << ds.FieldByName(QStringLiteral("FriendID"))->AsInteger();
        return ids;
    }
};

TEST_F(RedPacketStore, AFreshDatabaseHasTheEightGroupsAndNothingElse)
{
    TFbRows rows;
    // Ordering by GROUPID keeps the comparison from depending on the order in which the database
    // returns rows.
    ASSERT_TRUE(Db().Select(QStringLiteral("select GROUPID, GROUPNAME, CATEGORYID, PARENTGROUPID from T_006_GROUP "
                                           "order by GROUPID"),
                            {}, rows));
    QStringList groups;
    for (const auto& r : rows.Rows)
        groups << QStringLiteral("%1 %2 %3 %4")
                      .arg(r[0].toInt())
                      .arg(r[1].toString())
                      .arg(r[2].toInt())
                      .arg(r[3].toInt());
    // Each entry reads "id name category parent": all eight seeded groups are category 1 and
    // top-level (parent 0).
    EXPECT_EQ(groups, (QStringList{"1 男方亲戚 1 0", "2 男方同学 1 0", "3 男方同事 1 0", "4 男方朋友 1 0",
                                   "5 女方亲戚 1 0", "6 女方同学 1 0", "7 女方同事 1 0", "8 女方朋友 1 0"}));
    EXPECT_EQ(Count(QStringLiteral("T_006_REDPACKET_FRIEND")), 0);
    EXPECT_EQ(Count(QStringLiteral("T_006_REDPACKET_INOUT")), 0);
    EXPECT_EQ(Count(QStringLiteral("T_006_LARGETEXT")), 0);
    EXPECT_EQ(RedPacketFriends->Count(), 0);
    // A second start changes nothing.
    TDbError error;
    // A false answer with no error means nothing was changed, so there is nothing to reopen; only
    // an error marks a failure.
    EXPECT_FALSE(T006DatabaseUpdate::AlterStruct_All(&Db(), error));
    EXPECT_FALSE(error.IsError());
    int version = 0;
    ASSERT_TRUE(TSchemaUpgrader(&Db()).ReadStoredVersion(6, version, error));
    EXPECT_EQ(version, 1);
    // One schema step and a stored version of 1: the version recorded equals the number of steps
    // applied.
    EXPECT_EQ(T006DatabaseUpdate::Schema().Steps.size(), 1);

    // Tables made before versions were stored: the version is written, no table changes, and
    // the answer says so (nothing to reopen).
    Exec(QStringLiteral("delete from T_006_GROUP where GROUPID=8"));
    // Removing the version row mimics tables from before versions were stored; group 8 goes first
    // so that the count of 7 at the end shows the upgrade did not seed the groups again.
    Exec(QStringLiteral("delete from T_KIBLET_SCHEMA where KIBLETID=6"));
    EXPECT_FALSE(T006DatabaseUpdate::AlterStruct_All(&Db(), error));
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
    ASSERT_TRUE(TSchemaUpgrader(&Db()).ReadStoredVersion(6, version, error));
    EXPECT_EQ(version, 1);
    EXPECT_EQ(Count(QStringLiteral("T_006_GROUP")), 7);
}

TEST_F(RedPacketStore, TheSearchFindsTheKeyInAnyColumnWithItsWildcards)
{
    AddFriend(1, 1, "张三", "北京市朝阳区", "13800000000");
    AddFriend(2, 2, "Li Si", "", "", "大学同学 100%");
    AddFriend(3, 3, "王_五", "上海", "021-1234");
    AddFriend(4, 5, "赵六", "广州 50% off", "", "Note_x");
    AddFriend(5, 5, "李四", "", "", QString(500, u'长'));
    AddFriend(6, 1, "张小明");
    struct Case {
        QString key;
        QList<int> ids;   // in name order
    };
    // Example: "0%" loses its trailing "%" and leaves "0", which is found in Li Si's note "100%",
    // 张三's and 王_五's phones and 赵六's "50% off" address, but in nothing of friends 5 and 6.
    const std::vector<Case> cases = {
        {"%张%", {1, 6}},                // one "%" at either end is dropped
        {"北京", {1}},
        {"  li si ", {2}},               // trimmed, letters in either case
        {"0%", {2, 1, 3, 4}},
        {"%", {2, 1, 6, 5, 3, 4}},       // nothing left: everyone
        {"北_市", {1}},                  // "_" is any one character
        {"张%明", {6}},                  // "%" inside is any run of characters
        {"王%", {3}},
        {"\\", {}},                     // no escape character
        {"'", {}},                       // quotes are text too
        {"x' or '1'='1", {}},
        {QString(500, u'长'), {5}},       // as long as the longest column
        {QString(501, u'长'), {5}},       // cut to fit the column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.left(20).toStdString());
        EXPECT_EQ(Search(c.key), c.ids);
    }
    // The key never reaches the statement's text, and each column gets a value it can take.
    TAnyDB_Firedac listing = T006RedPacketStore(AnyDB).Friends_ByKey(QStringLiteral("x' or '1'='1"));
    EXPECT_FALSE(listing.SqlText().contains(QStringLiteral("1'='1")));
    // Four parameters, one per searched column; the key is upper-cased and wrapped in "%", and its
    // quotes stay inside the value.
    ASSERT_EQ(listing.Params().GetCount(), 4);
    EXPECT_EQ(listing.Params().Items(3)->VariantValue.toString(), QStringLiteral("%X' OR '1'='1%"));
    // With 60 letters, parameter 0 is cut to 48 characters while parameter 1 keeps all 60, so each
    // column's value is trimmed to fit that column.
    listing = T006RedPacketStore(AnyDB).Friends_ByKey(QString(60, u'a'));
    ASSERT_EQ(listing.Params().GetCount(), 4);
    EXPECT_EQ(listing.Params().Items(0)->VariantValue.toString(), u'%' + QString(48, u'A') + u'%');
    EXPECT_EQ(listing.Params().Items(1)->VariantValue.toString(), u'%' + QString(60, u'A') + u'%');
}

TEST_F(RedPacketStore, AFriendsIdentifierIsNeverOneTheGiftsStillCarry)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int next;
    };
    // The cases are cumulative, because nothing resets between them: after friends 1 and 2 the
    // next id is 3, a gift for friend 7 lifts it to 8, and once that gift is deleted it falls back
    // to 3.
    const std::vector<Case> cases = {
        {"both empty", [] {}, 1},
        {"friends only", [this] { AddFriend(1, 1, "a"); AddFriend(2, 1, "b"); }, 3},
        {"a deleted friend's gifts", [this] { AddGift(1, 7, true, "结婚", 600, Day0); }, 8},
        {"gifts of no friend",
         [this] {
             Exec("delete from T_006_REDPACKET_INOUT");
             // A gift with friend 0 must not affect the result, which still comes from the friends
             // table.
             AddGift(1, 0, true, "", 0, Day0);
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        TDbError error;
        EXPECT_EQ(T006RedPacketStore(AnyDB).GetNextFriendID(&error), c.next);
        EXPECT_FALSE(error.IsError());
    }
    // A table that cannot be read gives no identifier rather than one that may be in use.
    Exec(QStringLiteral("drop table T_006_REDPACKET_INOUT"));
    TDbError error;
    // Zero together with an error: a caller cannot receive an id that might clash with one still
    // in use.
    EXPECT_EQ(T006RedPacketStore(AnyDB).GetNextFriendID(&error), 0);
    EXPECT_TRUE(error.IsError());
}

TEST_F(RedPacketStore, OccasionsComeByDirectionSortedWithoutRepeatsTheEmptyOneIncluded)
{
    AddGift(1, 1, true, "结婚", 600, Day0);
    AddGift(2, 1, true, "baby", 200, Day0);
    AddGift(3, 2, true, "结婚", 800, Day0);
    AddGift(4, 2, false, "乔迁", 500, Day0);
    AddGift(5, 2, true, "Birthday", 100, Day0);
    AddGift(6, 2, true, "", 100, Day0);
    // The row is inserted without a reason; the expected list still holds a single "" entry beside
    // gift 6's empty reason.
    Exec(QStringLiteral("insert into T_006_REDPACKET_INOUT (INOUTID, FRIENDID, ISIN, MONEY) values (7, 2, 1, 100)"));
    // "baby" comes before "Birthday", so the reasons are sorted without regard to case, and the
    // repeated "结婚" appears once.
    EXPECT_EQ(T006RedPacketStore(AnyDB).Reasons(true), (QStringList{"", "baby", "Birthday", "结婚"}));
    EXPECT_EQ(T006RedPacketStore(AnyDB).Reasons(false), (QStringList{"乔迁"}));
    QComboBox cbo;
    cbo.setEditable(true);
    cbo.setEditText(QStringLiteral("typed"));
    // Filling replaces the items but keeps what the user typed in the edit field.
    TRedPacketInOutReasonComboBox::FillCbo(&cbo, false);
    EXPECT_EQ(cbo.count(), 1);
    EXPECT_EQ(cbo.currentText(), QStringLiteral("typed"));
}

TEST_F(RedPacketStore, TheFriendCacheNamesFriendsAndFillsThePicker)
{
    AddFriend(2, 1, "乙");
    AddFriend(1, 1, "甲");
    // The rows are written straight to the tables, so the cache has to be reloaded before it can
    // name them.
    ReloadFriends();
    ASSERT_EQ(RedPacketFriends->Count(), 2);
    EXPECT_EQ(RedPacketFriends->GetFriendName_ByFriendID(1), QStringLiteral("甲"));
    // An unknown id gives an empty name, and id 0 gives no entry, rather than failing.
    EXPECT_EQ(RedPacketFriends->GetFriendName_ByFriendID(3), QString());
    EXPECT_EQ(RedPacketFriends->Find_ByFriendID(0), nullptr);
    QComboBox cbo;
    TRedPacketFriendComboBox::FillCbo(&cbo);
    ASSERT_EQ(cbo.count(), 2);
    EXPECT_EQ(cbo.currentIndex(), 0);
    // The item is found by its text, so the check does not depend on item order; its data carries
    // the FriendID.
    EXPECT_EQ(cbo.itemData(cbo.findText(QStringLiteral("甲"))).toInt(), 1);
    T006RedPacketFriend f;
    // Load_ByID reads one friend from the database itself, and returns false when the id is not
    // there.
    ASSERT_TRUE(f.Load_ByID(AnyDB, 2));
    EXPECT_EQ(f.FriendName, QStringLiteral("乙"));
    EXPECT_FALSE(f.Load_ByID(AnyDB, 9));
}
