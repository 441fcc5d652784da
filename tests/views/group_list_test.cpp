/*
 * Tests the group cache and what surrounds it. That covers sorting a list by the stored order
 * text, merging and parsing that text, and reading group categories from configuration strings. It
 * also covers creating and releasing the program-wide group objects, inserting, loading and
 * updating single groups, name lookup, deleting through TGroupUtils, and the calculated group-name
 * field of a dataset. The first tests build unsaved lists in memory or a bare context; the fixture
 * tests run on the notepad database, where groups 1 to 4 exist and SetUp has loaded the cache.
 */
#include "group_fixture.h"

#include "data/dataset.h"
#include "host/kiblet_config.h"
#include "views/group_dataset.h"
#include "views/group_order.h"
#include "views/group_utils.h"

#include <memory>

namespace {

// A list of unsaved groups (category, id) in the given order, owned by the list.
std::unique_ptr<TGroupList> MakeList(const QList<QPair<int, int>>& ACategoryAndIDs)
{
    auto list = std::make_unique<TGroupList>();
    for (const auto& [category, id] : ACategoryAndIDs) {
        auto* g = new TGroup;
        g->CategoryID = category;
        g->GroupID = id;
        list->Add(g);
    }
    return list;
}

// Comma-joined GroupIDs in list order, such as 3,1,2,4, so a whole order is compared as one
// string.
QString IDs(const TGroupList& AList)
{
    QStringList ids;
    for (const TGroup* g : AList.List())
        ids << QString::number(g->GroupID);
    return ids.join(QLatin1Char(','));
}

} // namespace

TEST(GroupOrder, ExchangeSortByOrderText)
{
    struct TCase {
        QList<QPair<int, int>> Items;
        QString OrderText;
        QString Expected;
    };
    // In the second case 3 and 1 are listed, so they move to the front in that order, while the
    // unlisted 2 and 4 compare equal and stay behind them in GroupID order.
    const TCase cases[] = {
        // No order text: every group compares equal, the cache's GROUPID order stays.
        {{{1, 1}, {1, 2}, {1, 3}, {1, 4}}, QString(), QStringLiteral("1,2,3,4")},
        {{{1, 1}, {1, 2}, {1, 3}, {1, 4}}, QStringLiteral("3,1"), QStringLiteral("3,1,2,4")},
        // Groups missing from the text end up in the order the swaps leave them, not sorted:
        // 5 changes place with 1, and 6 and 5 are then equal.
        {{{1, 5}, {1, 6}, {1, 1}}, QStringLiteral("1"), QStringLiteral("1,6,5")},
        // The category decides first; repeated and unreadable entries are read once.
        {{{2, 1}, {1, 2}, {1, 3}}, QStringLiteral("1,3,3,x,2"), QStringLiteral("3,2,1")},
        // An unsaved group (identifier 0) goes after the saved ones unless both are unlisted.
        {{{1, 0}, {1, 7}}, QStringLiteral("7"), QStringLiteral("7,0")},
    };
    for (const TCase& c : cases) {
        auto list = MakeList(c.Items);
        // The list is sorted in place; the order text is printed with a failure to name the case.
        list->Sort_ByOrdersText(c.OrderText);
        EXPECT_EQ(IDs(*list), c.Expected) << qPrintable(c.OrderText);
    }
}

TEST(GroupOrder, MergeMovesThePartToTheEnd)
{
    // The part's identifiers are taken out of the old text wherever they occur, repeats included,
    // and appended at the end: 5,1,9,2,1 loses both 1s and the 2, leaving 5,9, and then 2,1
    // follows.
    EXPECT_EQ(TGroupOrderUtils::MergeOrderText(QStringLiteral("5,1,9,2,1"), QStringLiteral("2,1")),
              QStringLiteral("5,9,2,1"));
    EXPECT_EQ(TGroupOrderUtils::MergeOrderText(QString(), QStringLiteral("3,1,2")), QStringLiteral("3,1,2"));
    EXPECT_EQ(TGroupOrderUtils::MergeOrderText(QStringLiteral("4,3"), QStringLiteral("3,4")), QStringLiteral("3,4"));
    // Of the five entries three identifiers survive: the space before 1 is ignored, the repeated 3
    // is kept once and one of the blank or non-numeric entries reads as 0.
    EXPECT_EQ(TGroupOrderUtils::ParseOrderIDs(QStringLiteral("3, 1,,abc,3")), (QList<int>{3, 1, 0}));
    EXPECT_TRUE(TGroupOrderUtils::ParseOrderIDs(QStringLiteral("")).isEmpty());
}

TEST(GroupCategories, ReadFromConfigStrings)
{
    TGroupCategoryConfigList list;
    // Each string is trimmed and split at commas into identifier, table and name; the lone ? and
    // the empty string give no entry, while x? is kept and the bare 2 is kept with an empty table.
    list.ReadFromConfigStrings({QStringLiteral(" 1,t_007_Article,记事文档 "), QStringLiteral("?"), QString(),
                                QStringLiteral("x?,t_x,别的"), QStringLiteral("2")});
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->CategoryID, 1);
    EXPECT_EQ(list.Items(0)->TableName, QStringLiteral("t_007_Article"));
    EXPECT_EQ(list.Items(0)->CategoryName, QStringLiteral("记事文档"));
    EXPECT_EQ(list.Items(1)->CategoryID, 0);   // kept although not a number
    EXPECT_EQ(list.Items(1)->TableName, QStringLiteral("t_x"));
    EXPECT_EQ(list.Items(2)->CategoryID, 2);
    EXPECT_TRUE(list.Items(2)->TableName.isEmpty());
    // Lookups by identifier return an empty string both for an entry without a table and for an
    // unknown identifier such as 9.
    EXPECT_EQ(list.GetTableName_ByCategoryID(2), QString());
    EXPECT_EQ(list.GetCategoryName_ByCategoryID(1), QStringLiteral("记事文档"));
    EXPECT_EQ(list.GetCategoryName_ByCategoryID(9), QString());
}

TEST(GroupGlobals, MadeIntoTheContextAndReleasedWithIt)
{
    {
        TProgramContext context;
        // CreateGroupGlobals stores the three objects in the context; they are released, and the
        // globals reset to null, when the context goes out of scope at the closing brace.
        CreateGroupGlobals(context);
        ASSERT_NE(Groups, nullptr);
        ASSERT_NE(GroupCategories, nullptr);
        ASSERT_NE(GroupNotices, nullptr);
        // Without a Kiblet that files records into groups there is nothing to load.
        EXPECT_FALSE(LoadGroupGlobals());
    }
    EXPECT_EQ(Groups, nullptr);
    EXPECT_EQ(GroupCategories, nullptr);
    EXPECT_EQ(GroupNotices, nullptr);
}

using GroupList = TGroupFixture;

TEST_F(GroupList, LoadsTheDefaultGroupsAndDerivedNames)
{
    ASSERT_EQ(Groups->Count(), 4);
    // After SetUp the cache holds just the four default groups, and looking up 0 finds none.
    EXPECT_EQ(Groups->GetGroupName_ByGroupID(3), QStringLiteral("技术文档"));
    EXPECT_EQ(Groups->Find_ByGroupID(0), nullptr);
    AddGroupRow(5, QStringLiteral("Qt"), 3);
    ASSERT_TRUE(Groups->LoadRecords_All());
    const TGroup* child = Groups->Find_ByGroupID(5);
    ASSERT_NE(child, nullptr);
    // Group 5 under 3 is second-level, its first-level group is 3, and its full name joins the
    // parent's name and its own with two backslash characters.
    EXPECT_EQ(child->Level(), 2);
    EXPECT_EQ(child->FirstGroupID(), 3);
    EXPECT_EQ(child->ParentGroupName(), QStringLiteral("技术文档"));
    EXPECT_EQ(child->FullGroupName(), QStringLiteral("技术文档\\\\Qt"));
    EXPECT_EQ(child->CategoryName(), QStringLiteral("记事文档"));
    EXPECT_TRUE(TGroupUtils::IsFirstGroupAndHasChildren(3));
    EXPECT_TRUE(TGroupUtils::IsSecondGroup(5));
    EXPECT_FALSE(TGroupUtils::IsFirstGroup(99));
    EXPECT_EQ(Groups->PickList_Children(3)->Count(), 1);
    // PickList_Children gives a list of the cached children that does not own them.
    EXPECT_FALSE(Groups->PickList_Children(3)->OwnsObjects());

    // A database that cannot be read leaves the cache as it was.
    FDatabase.BindConnection(nullptr);
    EXPECT_FALSE(Groups->LoadRecords_All());
    // The count of 5 comes from the successful load above.
    EXPECT_EQ(Groups->Count(), 5);
}

TEST_F(GroupList, LoadGroupGlobalsReadsTheKibletsCategories)
{
    TKibletConfig config;
    config.FGroupCategoryStrings = {QStringLiteral("1,t_007_Article,记事文档")};
    // The current Kiblet's config supplies the category strings; both globals are emptied first,
    // so the counts show they were read again.
    FContext.Use(&TProgramObjects::CurrentKiblet, &config);
    GroupCategories->Clear();
    Groups->Clear();
    EXPECT_TRUE(LoadGroupGlobals());
    EXPECT_EQ(Groups->Count(), 4);
    ASSERT_EQ(GroupCategories->Count(), 1);
    EXPECT_EQ(GroupCategories->Items(0)->TableName, QStringLiteral("t_007_Article"));
}

TEST_F(GroupList, NewIdentifiersStayAboveEveryGroupIDTheRecordsCarry)
{
    TGroup first;
    first.CategoryID = 1;
    first.GroupName = QStringLiteral("新组");
    ASSERT_TRUE(first.DB_Insert());
    // With groups 1 to 4 in the table, the first insert takes 5.
    EXPECT_EQ(first.GroupID, 5);

    // Notes still filed under a group that no longer exists keep their identifier taken.
    AddArticle(1, 40);
    TGroup second;
    second.CategoryID = 1;
    second.GroupName = QStringLiteral("另一组");
    second.ParentGroupID = 5;
    ASSERT_TRUE(second.DB_Insert());
    // Article 1 is filed under group 40, which has no row, so the next identifier is 41, above the
    // GROUPIDs carried by the articles as well as by the groups.
    EXPECT_EQ(second.GroupID, 41);

    TGroup loaded;
    ASSERT_TRUE(loaded.DB_LoadByID(41));
    EXPECT_EQ(loaded.GroupName, QStringLiteral("另一组"));
    EXPECT_EQ(loaded.ParentGroupID, 5);
    // Loading an identifier that has no row, 77, returns false.
    EXPECT_FALSE(loaded.DB_LoadByID(77));

    loaded.GroupName = QStringLiteral("改名");
    EXPECT_TRUE(loaded.DB_Update());
    // DB_Reload reads the row again into the other object, which still held the old name.
    ASSERT_TRUE(second.DB_Reload());
    EXPECT_EQ(second.GroupName, QStringLiteral("改名"));
    // A row that is gone is no successful update.
    Exec(QStringLiteral("delete from T_007_GROUP where GROUPID=41"));
    EXPECT_FALSE(loaded.DB_Update());
}

TEST_F(GroupList, NamesCompareIgnoringOnlyLatinLetterCase)
{
    // Groups 5 and 7 share a name under different parents, 0 and 3, and group 6 begins with a
    // non-Latin capital letter.
    AddGroupRow(5, QStringLiteral("Tech Notes"), 0);
    AddGroupRow(6, QStringLiteral("Ärger"), 0);
    AddGroupRow(7, QStringLiteral("Tech Notes"), 3);
    ASSERT_TRUE(Groups->LoadRecords_All());
    // Lookups match within one category and one parent, ignoring only Latin letter case: Ärger and
    // ärger differ, another category finds nothing, and an empty name finds nothing.
    EXPECT_EQ(Groups->Find_ByGroupName(1, QStringLiteral("tECH notes"), 0)->GroupID, 5);
    EXPECT_EQ(Groups->Find_ByGroupName(1, QStringLiteral("TECH NOTES"), 3)->GroupID, 7);
    EXPECT_FALSE(Groups->IsExist_ByGroupName(1, QStringLiteral("ärger"), 0));
    EXPECT_FALSE(Groups->IsExist_ByGroupName(2, QStringLiteral("Tech Notes"), 0));
    EXPECT_FALSE(Groups->IsExist_ByGroupName(1, QString(), 0));
    // Leaving out group 5 itself finds no other Tech Notes at the top level, while leaving out 6
    // still finds 5.
    EXPECT_FALSE(Groups->IsExist_ByGroupName_ExcludeSelf(1, QStringLiteral("tech notes"), 5, 0));
    EXPECT_TRUE(Groups->IsExist_ByGroupName_ExcludeSelf(1, QStringLiteral("tech notes"), 6, 0));
}

TEST_F(GroupList, DisplayOrderFollowsTheStoredText)
{
    // Without stored text the order is GroupID order.
    EXPECT_EQ(Groups->GetOrderedGroupIDList_ByCategoryID(1), (QList<int>{1, 2, 3, 4}));
    EXPECT_FALSE(TGroupOrderUtils::SaveGroupOrderText_MergePart(QString()));
    ASSERT_TRUE(TGroupOrderUtils::SaveGroupOrderText_MergePart(QStringLiteral("4,2")));
    ASSERT_TRUE(TGroupOrderUtils::SaveGroupOrderText_MergePart(QStringLiteral("1,4")));
    // Merging 1,4 into 4,2 removes 4 and appends the part, giving 2 then 1,4; group 3, absent from
    // the text, comes after the listed groups.
    EXPECT_EQ(TGroupOrderUtils::ReadGroupOrderText(), QStringLiteral("2,1,4"));
    EXPECT_EQ(Groups->GetOrderedGroupIDList_ByCategoryID(1), (QList<int>{2, 1, 4, 3}));
}

TEST_F(GroupList, DeleteAsksWithTheRecordCountAndKeepsTheRecords)
{
    // Group 1 gets two children and group 3 two notes, so the refusal and the counted question are
    // both covered.
    AddGroupRow(5, QStringLiteral("子组一"), 1);
    AddGroupRow(6, QStringLiteral("子组二"), 1);
    ASSERT_TRUE(Groups->LoadRecords_All());
    AddArticle(1, 3);
    AddArticle(2, 3);

    // A group with children is refused before any question.
    EXPECT_FALSE(TGroupUtils::TryDeleteGroup(nullptr, 1));
    EXPECT_EQ(MessageTexts().last(), QStringLiteral("【公司文档】下面还有2个子组，请先删除子组！"));
    EXPECT_FALSE(TGroupUtils::TryDeleteGroup(nullptr, 99));

    FPrompt.Prompt.Answers = {MsgAnswer::No};
    // The scripted No keeps the group; the question states the note count and says the notes then
    // show only among all records.
    EXPECT_FALSE(TGroupUtils::TryDeleteGroup(nullptr, 3));
    EXPECT_EQ(MessageTexts().last(), QStringLiteral("真的要删除分组【技术文档】吗？\r\n\r\n"
                                                    "该分组下面还有2条记事文档记录，删除分组之后，"
                                                    "这些记录只会显示在[全部记事文档]中！"));
    EXPECT_EQ(FPrompt.Prompt.History.back().flags, MsgFlags::YesNo + MsgFlags::IconWarning);
    EXPECT_TRUE(Groups->IsExist_ByGroupID(3));

    // Asked again with no scripted answer left, the delete goes ahead: the group leaves the cache
    // and the table, but both notes keep GROUPID 3.
    EXPECT_TRUE(TGroupUtils::TryDeleteGroup(nullptr, 3));
    EXPECT_FALSE(Groups->IsExist_ByGroupID(3));
    EXPECT_EQ(Count(QStringLiteral("T_007_GROUP where GROUPID=3")), 0);
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE where GROUPID=3")), 2);

    EXPECT_TRUE(TGroupUtils::TryDeleteGroup(nullptr, 4));
    // Group 4 has no notes, so the question leaves out the count sentence.
    EXPECT_EQ(MessageTexts().last(), QStringLiteral("真的要删除分组【运营文档】吗？"));

    // The next group never takes over the orphaned notes' identifier.
    TGroup next;
    next.CategoryID = 1;
    next.GroupName = QStringLiteral("技术文档");
    ASSERT_TRUE(next.DB_Insert());
    // The highest group is 6 and the notes still carry 3, so the new group takes 7.
    EXPECT_EQ(next.GroupID, 7);
    EXPECT_EQ(TGroupUtils::GetDependentRecordCount_ForGroupID(7, 1), 0);
    EXPECT_EQ(TGroupUtils::GetDependentRecordCount_ForGroupID(3, 1), 2);
    // The count is per category: group 3 has 2 notes in category 1 and none in category 5.
    EXPECT_EQ(TGroupUtils::GetDependentRecordCount_ForGroupID(3, 5), 0);
}

TEST_F(GroupList, FailedDeleteIsReportedAndTheGroupStays)
{
    // A second table referencing group 2 makes the database refuse the delete, so the failure
    // report is exercised.
    Exec(QStringLiteral("create table T_HOLD (ID integer not null primary key, GID integer "
                        "references T_007_GROUP (GROUPID))"));
    Exec(QStringLiteral("insert into T_HOLD values (1, 2)"));
    EXPECT_FALSE(TGroupUtils::TryDeleteGroup(nullptr, 2));
    EXPECT_TRUE(MessageTexts().last().startsWith(QStringLiteral("删除分组失败，请重试！")))
        << qPrintable(MessageTexts().last());
    EXPECT_TRUE(Groups->IsExist_ByGroupID(2));
    EXPECT_EQ(Count(QStringLiteral("T_007_GROUP where GROUPID=2")), 1);
}

TEST_F(GroupList, CalculatedGroupName)
{
    AddArticle(1, 2);
    // Article 2 points at group 99, which has no row.
    AddArticle(2, 99);
    TDataSet ds;
    ds.SetConnection(&Db());
    ds.SetSQL(QStringLiteral("select * from T_007_ARTICLE order by ARTICLEID"));
    ds.AddCalcField(QStringLiteral("Calc_GroupName"), ftString, 50);
    QStringList names;
    // The handler presets the field to a dash, so the second record shows that Calc_GroupName
    // leaves the field unchanged for an unknown group, while the first gets group 2's name.
    ds.OnCalcFields = [&](TDataSet* d) {
        d->FieldByName(QStringLiteral("Calc_GroupName"))->SetAsString(QStringLiteral("-"));
        TGroupDataSet::Calc_GroupName(d);
    };
    ASSERT_TRUE(ds.Open()) << qPrintable(ds.LastError());
    names << ds.FieldByName(QStringLiteral("Calc_GroupName"))->AsString();
    ds.Next();
    names << ds.FieldByName(QStringLiteral("Calc_GroupName"))->AsString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("个人日记"), QStringLiteral("-")}));
}
