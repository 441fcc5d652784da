// Entity member tables: selection, parameters, copying and reading rows.

#include "any_db_fixture.h"

#include "data/dataset.h"
#include "data/entity_info.h"

namespace {

// Entities shaped like the program's note, group and friend records.
class TEntity_TestArticle : public TMyEntityInfo {
public:
    // Each public member below is registered in the member table by name, and only those
    // registrations take part in parameters, copying and reading rows.
    int ArticleID = 0;
    int GroupID = 0;
    QString Title;
    QString Content;
    int Flag = 0;
    TDateTime CreationDateTime = 0;
    TDateTime UpdateDateTime = 0;

    // Built once, on first call, as a function-local static, so every object shares one table; the
    // null parent means no base class table is chained.
    static const TEntityClass& EntityClass()
    {
        static const TEntityClass table{
            QStringLiteral("TEntity_TestArticle"),
            nullptr,
            {EntityField("ArticleID", emtInteger, &TEntity_TestArticle::ArticleID),
             EntityField("GroupID", emtInteger, &TEntity_TestArticle::GroupID),
             EntityField("Title", emtText, &TEntity_TestArticle::Title),
             EntityField("Content", emtText, &TEntity_TestArticle::Content),
             EntityField("Flag", emtInteger, &TEntity_TestArticle::Flag),
             EntityField("CreationDateTime", emtDateTime, &TEntity_TestArticle::CreationDateTime),
             EntityField("UpdateDateTime", emtDateTime, &TEntity_TestArticle::UpdateDateTime)}};
        return table;
    }
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

// A business class: what it adds is never stored.
class TTestArticle : public TEntity_TestArticle {
public:
    QString Extra = QStringLiteral("not stored");

    static const TEntityClass& OwnClass()
    {
        // Chains to the entity's table as parent, so the class sees the entity's members plus
        // Extra; the tests expect selection, parameters, copying and clearing to use only the
        // entity's members.
        static const TEntityClass table{QStringLiteral("TTestArticle"),
                                        &TEntity_TestArticle::EntityClass(),
                                        {EntityField("Extra", emtText, &TTestArticle::Extra)}};
        return table;
    }
    const TEntityClass* ClassTable() const override { return &OwnClass(); }
};

class TEntity_TestGroup : public TMyEntityInfo {
public:
    int GroupID = 0;
    QString GroupName;
    int CategoryID = 0;
    int ParentGroupID = 0;
    // It is registered below like the other fields, yet the group test expects it left out of
    // every selection.
    QString FTableName = QStringLiteral("t_007_Group");   // bookkeeping: never mapped
    bool Hidden = false;

    // Registered as a property, not a field, so the tests expect it never to become a parameter.
    bool IsTopLevel() const { return ParentGroupID == 0; }

    static const TEntityClass& EntityClass()
    {
        static const TEntityClass table{
            QStringLiteral("TEntity_TestGroup"),
            nullptr,
            {EntityField("GroupID", emtInteger, &TEntity_TestGroup::GroupID),
             EntityField("GroupName", emtText, &TEntity_TestGroup::GroupName),
             EntityField("CategoryID", emtInteger, &TEntity_TestGroup::CategoryID),
             EntityField("ParentGroupID", emtInteger, &TEntity_TestGroup::ParentGroupID),
             EntityField("FTableName", emtText, &TEntity_TestGroup::FTableName),
             EntityField("Hidden", emtBoolean, &TEntity_TestGroup::Hidden),
             EntityProperty("IsTopLevel", emtBoolean, &TEntity_TestGroup::IsTopLevel)}};
        return table;
    }
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

class TEntity_TestFriend : public TMyEntityInfo {
public:
    int FriendID = 0;
    int GroupID = 0;
    QString FriendName;

    static const TEntityClass& EntityClass()
    {
        static const TEntityClass table{QStringLiteral("TEntity_TestFriend"),
                                        nullptr,
                                        {EntityField("FriendID", emtInteger, &TEntity_TestFriend::FriendID),
                                         EntityField("GroupID", emtInteger, &TEntity_TestFriend::GroupID),
                                         EntityField("FriendName", emtText, &TEntity_TestFriend::FriendName)}};
        return table;
    }
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

// Has a member table but no entity class name.
class TPlainThing : public TVelkBaseEntityInfo {
public:
    // Derives from TVelkBaseEntityInfo rather than TMyEntityInfo, and the tests expect it to
    // report no entity class despite having a member table.
    int Value = 3;
    static const TEntityClass& OwnClass()
    {
        static const TEntityClass table{
            QStringLiteral("TPlainThing"), nullptr, {EntityField("Value", emtInteger, &TPlainThing::Value)}};
        return table;
    }
    const TEntityClass* ClassTable() const override { return &OwnClass(); }
};

} // namespace

TEST(EntityInfo, MemberExpressionsSelectFields)
{
    struct TCase {
        QString Expression;
        QString Expected;
    };
    // Selections come back in the table's declaration order, joined by commas with no spaces.
    const QString all = QStringLiteral("ArticleID,GroupID,Title,Content,Flag,CreationDateTime,UpdateDateTime");
    // Empty, blank and "all" select everything. "-Name" drops a member. Names match without regard
    // to case. Fullwidth commas, fullwidth minus signs, ideographic spaces and plain spaces all
    // act as separators. A partial name such as "Titl" matches nothing.
    const QList<TCase> cases{
        {QString(), all},
        {QStringLiteral("  "), all},
        {QStringLiteral("all"), all},
        {QStringLiteral("all,-GroupID"), QStringLiteral("ArticleID,Title,Content,Flag,CreationDateTime,UpdateDateTime")},
        {QStringLiteral("ALL -groupid"), QStringLiteral("ArticleID,Title,Content,Flag,CreationDateTime,UpdateDateTime")},
        {QStringLiteral("all，－Title　-Flag"), QStringLiteral("ArticleID,GroupID,Content,CreationDateTime,UpdateDateTime")},
        {QStringLiteral("Title，Content"), QStringLiteral("Title,Content")},
        {QStringLiteral("content title"), QStringLiteral("Title,Content")},
        {QStringLiteral("Titl"), QString()},
    };
    for (const TCase& c : cases) {
        // A fresh entity and recorder for each case, so parameters from one case never add to the
        // next.
        TTestArticle article;
        TRecordingAnyDB db;
        EXPECT_EQ(db.AddInParams_FromEntityInfo(&article, c.Expression), c.Expected) << qPrintable(c.Expression);
        // One parameter per selected name, so "Title,Content" has one comma and expects two
        // parameters; an empty result expects none.
        EXPECT_EQ(db.Params().InParamsCount(), c.Expected.isEmpty() ? 0 : c.Expected.count(u',') + 1);
    }
}

TEST(EntityInfo, ParametersTakeEntityMembersOnly)
{
    TTestArticle article;
    article.ArticleID = 9;
    article.Title = QStringLiteral("标题");
    // Fractional day values must reach the parameter unchanged as a double.
    article.CreationDateTime = 45000.25;

    TRecordingAnyDB db;
    // The business class reports the entity's table, not its own, as the entity class.
    EXPECT_EQ(article.GetEntityInfoClass(), &TEntity_TestArticle::EntityClass());
    db.AddInParams_FromEntityInfo(&article, QStringLiteral("all"));
    EXPECT_EQ(db.Params().FindInParam(QStringLiteral("Extra")), nullptr);
    EXPECT_EQ(db.Params().FindInParam(QStringLiteral("ArticleID"))->VariantValue, QVariant(9));
    EXPECT_EQ(db.Params().FindInParam(QStringLiteral("Title"))->VariantValue, QVariant(QStringLiteral("标题")));
    EXPECT_EQ(db.Params().FindInParam(QStringLiteral("CreationDateTime"))->VariantValue, QVariant(45000.25));

    // Fields only: properties and bookkeeping names never.
    TEntity_TestGroup group;
    group.GroupID = 2;
    group.Hidden = true;
    // Clears the article's parameters so that only the group's are counted and looked up.
    db.ClearSqlTextAndParams();
    EXPECT_EQ(db.AddInParams_FromEntityInfo(&group, QStringLiteral("all")),
              QStringLiteral("GroupID,GroupName,CategoryID,ParentGroupID,Hidden"));
    EXPECT_EQ(db.Params().FindInParam(QStringLiteral("Hidden"))->VariantValue, QVariant(true));

    // No entity class: nothing happens.
    TPlainThing plain;
    // Without an entity class, adding parameters returns an empty selection, adds nothing, and
    // clearing reports false.
    EXPECT_EQ(plain.GetEntityInfoClass(), nullptr);
    db.ClearSqlTextAndParams();
    EXPECT_EQ(db.AddInParams_FromEntityInfo(&plain, QString()), QString());
    EXPECT_EQ(db.Params().GetCount(), 0);
    EXPECT_FALSE(plain.ClearEntityInfo());
}

TEST(EntityInfo, CopyAndClear)
{
    TEntity_TestGroup group;
    group.GroupID = 7;
    group.GroupName = QStringLiteral("组");
    TEntity_TestFriend friendRecord;
    friendRecord.FriendID = 3;
    // An empty expression copies every member the two classes share by name; here only GroupID.
    // FriendID keeps its value, and the result lists what was copied.
    EXPECT_EQ(friendRecord.CopyFromOtherInfo(&group, QString()), QStringLiteral("GroupID"));
    EXPECT_EQ(friendRecord.GroupID, 7);
    EXPECT_EQ(friendRecord.FriendID, 3);

    friendRecord.GroupID = 8;
    // Excluding the only shared member leaves nothing to copy, so the result is empty and the
    // group keeps 7.
    EXPECT_EQ(friendRecord.CopyToOtherInfo(&group, QStringLiteral("all,-GroupID")), QString());
    EXPECT_EQ(group.GroupID, 7);
    EXPECT_EQ(friendRecord.CopyToOtherInfo(&group, QStringLiteral("GroupID")), QStringLiteral("GroupID"));
    EXPECT_EQ(group.GroupID, 8);

    TTestArticle article;
    article.Title = QStringLiteral("x");
    article.CreationDateTime = 3.5;
    article.Flag = 2;
    // Resets entity members to empty text and zero, including date-times, but leaves the business
    // class's Extra alone.
    EXPECT_TRUE(article.ClearEntityInfo());
    EXPECT_EQ(article.Title, QString());
    EXPECT_EQ(article.CreationDateTime, 0.0);
    EXPECT_EQ(article.Flag, 0);
    EXPECT_EQ(article.Extra, QStringLiteral("not stored"));
}

class EntityRows : public TAnyDbFixture {};

TEST_F(EntityRows, ReadWithNullsAndValues)
{
    CreateNotepadTables();
    // Only the key column is given, so the rest of this row comes from the table's own defaults or
    // null.
    Exec(QStringLiteral("insert into t_007_Article (ArticleID) values (1)"));
    Exec(QStringLiteral("insert into t_007_Article values (2, 3, '记事', 'body', 2, '2024-03-05 08:30:00', null)"));

    TTestArticle article;
    article.Title = QStringLiteral("old");
    article.CreationDateTime = 99;
    // Title and CreationDateTime were set beforehand to show that null columns overwrite them with
    // empty text and zero rather than leaving the old values.
    ASSERT_TRUE(article.LoadSingleRecord_ByID(FDatabase, QStringLiteral("select * from t_007_Article"), QStringLiteral("ArticleID"), 1));
    EXPECT_EQ(article.ArticleID, 1);
    EXPECT_EQ(article.Title, QString());
    EXPECT_EQ(article.Content, QString());
    EXPECT_EQ(article.CreationDateTime, 0.0);
    EXPECT_EQ(article.Flag, 0);

    // Finds the row by a text column instead of the key; the non-ASCII title must compare exactly.
    ASSERT_TRUE(article.LoadSingleRecord_ByNo(FDatabase, QStringLiteral("select * from t_007_Article"), QStringLiteral("Title"),
                                              QStringLiteral("记事")));
    EXPECT_EQ(article.ArticleID, 2);
    EXPECT_EQ(article.GroupID, 3);
    EXPECT_EQ(article.Content, QStringLiteral("body"));
    EXPECT_EQ(article.Flag, 2);
    // 08:30 is 8.5 hours, so the time adds 8.5 / 24 ≈ 0.3542 of a day to the date's day number.
    EXPECT_DOUBLE_EQ(article.CreationDateTime, EncodeDate(2024, 3, 5) + 8.5 / 24);
    EXPECT_EQ(article.Extra, QStringLiteral("not stored"));

    // No row: nothing changes.
    EXPECT_FALSE(article.LoadSingleRecord_ByID(FDatabase, QStringLiteral("select * from t_007_Article"), QStringLiteral("ArticleID"), 9));
    // A lookup that finds no row returns false and leaves every member as the previous load set
    // it.
    EXPECT_EQ(article.ArticleID, 2);

    // A row written from the entity reads back the same.
    TTestArticle copy;
    copy.Title = QStringLiteral("复制");
    copy.UpdateDateTime = EncodeDate(2023, 12, 31) + 0.75;
    // The key is left out so that the insert supplies it.
    FAnyDB.AddInParams_FromEntityInfo(&copy, QStringLiteral("all,-ArticleID"));
    const int id = FAnyDB.DoInsert_ReturnNewNextID(QStringLiteral("t_007_Article"), QStringLiteral("ArticleID"));
    // With rows 1 and 2 already present, the insert is expected to hand out 3.
    ASSERT_EQ(id, 3) << qPrintable(FAnyDB.LastExceptionMessage);
    TDataSet ds;
    ASSERT_TRUE(FAnyDB.OpenDataSet_ByID(&ds, QStringLiteral("t_007_Article"), QStringLiteral("ArticleID"), id));
    TTestArticle back;
    // Returns the names of the members it filled from the dataset's columns; Extra is never among
    // them.
    EXPECT_EQ(back.ReadFromDataset(&ds),
              QStringLiteral("ArticleID,GroupID,Title,Content,Flag,CreationDateTime,UpdateDateTime"));
    EXPECT_EQ(back.Title, copy.Title);
    EXPECT_DOUBLE_EQ(back.UpdateDateTime, copy.UpdateDateTime);
}
