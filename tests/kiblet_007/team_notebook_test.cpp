// A notebook shared on a Firebird server started by the test: two programs editing notes, their
// identifiers, the group order, the first start of both on an empty database.

#include "team_fixture.h"

#include "data/schema_upgrade.h"
#include "kiblets/007/note_store.h"
#include "kiblets/007/schema_007.h"
#include "views/group.h"
#include "views/group_order.h"
#include "views/group_store.h"

#include <QSet>

#include <atomic>
#include <latch>
#include <thread>

namespace {

// The note's row in a fresh list of the given program, put into edit mode with a new text.
std::unique_ptr<TDataSet> EditNote(const TAnyDB_Firedac_Firebird& ADatabase, int AArticleID, const QString& ATitle,
                                   const QString& AContent)
{
    // Each call makes a new dataset, so each caller holds its own copy of the note as it was read
    // at that moment; the conflict tests below depend on these copies being taken before the other
    // program writes.
    auto list = std::make_unique<TDataSet>();
    // The listing is built on the given program's database object, so the rows come through that
    // program's own attachment and not the fixture's.
    TAnyDB_Firedac listing = T007NoteStore(&ADatabase).List_All();
    // EXPECT and not ASSERT, because gtest's ASSERT macros only work in functions returning void;
    // a failed open or locate is recorded, but the list is still returned and the caller goes on
    // with whatever row is current.
    EXPECT_TRUE(T007NoteStore::Open(listing, list.get()));
    EXPECT_TRUE(list->Locate(QStringLiteral("ArticleID"), AArticleID));
    // From here the field changes live only in the dataset's buffer until PostCurrentRow writes
    // them.
    list->Edit();
    // A null QString, as callers pass with QString(), leaves the field as read; an empty but
    // non-null string would still be written and would clear the field.
    if (!ATitle.isNull())
        list->FieldByName(QStringLiteral("Title"))->SetAsString(ATitle);
    if (!AContent.isNull())
        list->FieldByName(QStringLiteral("Content"))->SetAsString(AContent);
    return list;
}

} // namespace

// An empty subclass, so these tests get their own suite name on the server fixture.
class TeamNotebook : public TTeamNotepadFixture {};

// Each program reads both notes and changes a different one; neither save may take the other's
// field along, as the four checks on title and content show.
TEST_F(TeamNotebook, TwoProgramsEditingDifferentNotesBothKeepTheirEdits)
{
    // The second argument is the note's group, as the GroupID check in the SaveMineAsNew case
    // bears out.
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    AddNote(2, 1, QStringLiteral("二"), QStringLiteral("乙"));
    TOtherProgram other = OtherProgram();
    const T007NoteStore mine(&FDatabase);
    const T007NoteStore theirs(other.Database.get());

    // Both lists are read before either program posts, so each holds the other's note as it was
    // before the edits.
    auto myList = EditNote(FDatabase, 1, QString(), QStringLiteral("甲，我改的"));
    auto theirList = EditNote(*other.Database, 2, QStringLiteral("二，对方改的"), QString());
    TDbError error;
    // The other posts first; mine still succeeds afterwards because it changed a different note.
    ASSERT_TRUE(theirs.PostCurrentRow(theirList.get(), 0, Day0 + 0.1, &error)) << qPrintable(error.Text);
    ASSERT_TRUE(mine.PostCurrentRow(myList.get(), 0, Day0 + 0.2, &error)) << qPrintable(error.Text);

    EXPECT_EQ(Stored(1).Content, QStringLiteral("甲，我改的"));
    EXPECT_EQ(Stored(1).Title, QStringLiteral("一"));
    EXPECT_EQ(Stored(2).Title, QStringLiteral("二，对方改的"));
    EXPECT_EQ(Stored(2).Content, QStringLiteral("乙"));

    // A flag or a move by the other never stands in the way of a text saved here.
    auto flagged = EditNote(*other.Database, 1, QString(), QString());
    // The flag is written from a row of the other program's list, and the move goes through its
    // store; both change note 1 after myList last read it.
    ASSERT_TRUE(T007NoteStore::WriteFlag(flagged.get(), 2, &error)) << qPrintable(error.Text);
    ASSERT_TRUE(theirs.MoveToGroup(1, 3, &error)) << qPrintable(error.Text);
    // myList is edited again from its state after its first post; the save still succeeds, so
    // changes to flag and group made elsewhere since then do not count as a conflict.
    myList->Edit();
    myList->FieldByName(QStringLiteral("Content"))->SetAsString(QStringLiteral("再改"));
    ASSERT_TRUE(mine.PostCurrentRow(myList.get(), 0, Day0 + 0.3, &error)) << qPrintable(error.Text);
    EXPECT_EQ(Stored(1).Content, QStringLiteral("再改"));
    // The other program's flag and group survive this program's content save.
    EXPECT_EQ(Stored(1).Flag, 2);
    EXPECT_EQ(Stored(1).GroupID, 3);
}

TEST_F(TeamNotebook, TheSameNoteSavedByBothEndsInTheChoiceAndNothingIsLost)
{
    struct TCase {
        const char* Name;
        int Choice;   // 0 keep mine, 1 keep theirs, 2 save mine as new
    };
    // Each case starts from an emptied table, a new note and a new second program, so no case sees
    // the rows or the attachment left by the one before.
    for (const TCase& c : {TCase{"keep mine", 0}, TCase{"keep theirs", 1}, TCase{"save mine as new", 2}}) {
        SCOPED_TRACE(c.Name);
        Exec(QStringLiteral("delete from T_007_ARTICLE"));
        AddNote(1, 3, QStringLiteral("计划"), QStringLiteral("原文"));
        TOtherProgram other = OtherProgram();
        const T007NoteStore mine(&FDatabase);

        // Both read the note; the other saves first.
        auto myList = EditNote(FDatabase, 1, QString(), QStringLiteral("我的文字"));
        // The other program changes both title and content, so the KeepMine case can show that
        // only this program's changed field replaces what is stored.
        auto theirList = EditNote(*other.Database, 1, QStringLiteral("计划（对方）"), QStringLiteral("对方的文字"));
        TDbError error;
        ASSERT_TRUE(T007NoteStore(other.Database.get()).PostCurrentRow(theirList.get(), 0, Day0 + 0.1, &error));

        // Mine is not written over theirs: it stays in the row, and the save says why.
        EXPECT_FALSE(mine.PostCurrentRow(myList.get(), 0, Day0 + 0.2, &error));
        // The Kind tells a conflict apart from any other failed save, and it is what a caller
        // would use to offer the three choices below.
        EXPECT_EQ(error.Kind, TDbErrorKind::Conflict) << qPrintable(error.Text);
        // The row stays in edit mode with this program's text in the buffer, so the resolution can
        // still work with it.
        EXPECT_EQ(myList->State(), dsEdit);
        EXPECT_EQ(myList->FieldByName(QStringLiteral("Content"))->AsString(), QStringLiteral("我的文字"));
        EXPECT_EQ(Stored(1).Content, QStringLiteral("对方的文字"));

        // ReadStoredText reads the note as it now is in the database; Found is false when the note
        // no longer exists.
        T007StoredText stored;
        ASSERT_TRUE(mine.ReadStoredText(1, stored, &error)) << qPrintable(error.Text);
        ASSERT_TRUE(stored.Found);
        EXPECT_EQ(stored.Title, QStringLiteral("计划（对方）"));
        EXPECT_EQ(stored.Content, QStringLiteral("对方的文字"));
        switch (c.Choice) {
        case 0:
            // KeepMine gets the stored text just read, so what it writes is judged against the
            // other's save and not the older copy in the row.
            ASSERT_TRUE(mine.KeepMine(myList.get(), stored, Day0 + 0.3, &error)) << qPrintable(error.Text);
            // The title the other gave stays: only what this program changed is written.
            EXPECT_EQ(Stored(1).Title, QStringLiteral("计划（对方）"));
            EXPECT_EQ(Stored(1).Content, QStringLiteral("我的文字"));
            break;
        case 1:
            // KeepTheirs takes no store: it drops the buffered edit, puts the row back in browse
            // mode showing the other's text, and the database keeps that text.
            ASSERT_TRUE(T007NoteStore::KeepTheirs(myList.get(), &error)) << qPrintable(error.Text);
            EXPECT_EQ(myList->State(), dsBrowse);
            EXPECT_EQ(myList->FieldByName(QStringLiteral("Content"))->AsString(), QStringLiteral("对方的文字"));
            EXPECT_EQ(Stored(1).Content, QStringLiteral("对方的文字"));
            break;
        case 2: {
            // SaveMineAsNew returns the new note's id; note 1 is the only one in the table, so a
            // good result is above 1, and the error text is printed when it is not.
            const int id = mine.SaveMineAsNew(myList.get(), Day0 + 0.3, &error);
            ASSERT_GT(id, 1) << qPrintable(error.Text);
            EXPECT_EQ(Stored(1).Content, QStringLiteral("对方的文字"));
            EXPECT_EQ(Stored(id).Content, QStringLiteral("我的文字"));
            // The new note takes the group of the row it came from, which is 3.
            EXPECT_EQ(Stored(id).GroupID, 3);
            // After saving as new, this program's row shows the other's stored text again.
            EXPECT_EQ(myList->FieldByName(QStringLiteral("Content"))->AsString(), QStringLiteral("对方的文字"));
            break;
        }
        }

        // The other's next save of its stale row is now the conflict, the other way round.
        if (c.Choice == 0) {
            theirList->Edit();
            theirList->FieldByName(QStringLiteral("Content"))->SetAsString(QStringLiteral("对方又改"));
            EXPECT_FALSE(T007NoteStore(other.Database.get()).PostCurrentRow(theirList.get(), 0, Day0 + 0.4, &error));
            EXPECT_EQ(error.Kind, TDbErrorKind::Conflict);
            EXPECT_EQ(Stored(1).Content, QStringLiteral("我的文字"));
        }
    }
}

TEST_F(TeamNotebook, ThePanesDirectWriteIsANewVersionThatAnotherProgramsSaveDoesNotOverwrite)
{
    // The pane writes a note the list has left straight to the table; a program that read the
    // note before must not write over that text without asking.
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    TOtherProgram other = OtherProgram();
    // The other program reads the note before the direct write and edits it in its buffer.
    auto theirList = EditNote(*other.Database, 1, QString(), QStringLiteral("对方的文字"));
    TDbError error;
    // WriteText writes one column straight to the table; as the test name states, this counts as a
    // new version, which makes the other's earlier copy stale.
    ASSERT_TRUE(T007NoteStore(&FDatabase).WriteText(1, QStringLiteral("Content"), QStringLiteral("窗格里写的"), Day0,
                                                    &error))
        << qPrintable(error.Text);
    EXPECT_FALSE(T007NoteStore(other.Database.get()).PostCurrentRow(theirList.get(), 0, Day0 + 0.1, &error));
    EXPECT_EQ(error.Kind, TDbErrorKind::Conflict);
    EXPECT_EQ(Stored(1).Content, QStringLiteral("窗格里写的"));
}

TEST_F(TeamNotebook, IdentifiersNeverCollideWhenTwoProgramsAddAtOnce)
{
    // Keys written by other means (an older program, a restore) are stepped over.
    AddNote(40, 1, QStringLiteral("旧"));
    // 150 notes per program: 300 handed out in all, plus the one planted above.
    constexpr int kPerProgram = 150;
    struct TRun {
        QList<int> Notes;
        QList<int> Groups;
        QString Failure;
    } runs[2];
    // The latch releases both threads only when both have arrived; a thread whose attach failed
    // still arrives, or the other would wait for ever.
    std::latch start(2);
    auto program = [&](TRun& ARun, int AIndex) {
        TFbConnection c;
        // Each thread makes its own attachment from the fixture's FParams, so the two really are
        // separate connections to the server.
        if (!c.Attach(FParams)) {
            ARun.Failure = c.LastError();
            start.arrive_and_wait();
            return;
        }
        TAnyDB_Firedac_Firebird db;
        db.BindConnection(&c);
        const T007NoteStore store(&db);
        start.arrive_and_wait();
        // The loop stops at the first failure of either the id or the insert.
        for (int i = 0; i < kPerProgram && ARun.Failure.isEmpty(); ++i) {
            TDbError error;
            // The id goes straight into the insert; a duplicate would appear either as a failed
            // insert or as too small a set at the end.
            const int id = store.GetNextArticleID(&error);
            TAnyDB_Firedac insert = db.Statement();
            insert.AddInParam(QStringLiteral("ArticleID"), id);
            insert.AddInParam(QStringLiteral("Title"), QStringLiteral("%1-%2").arg(AIndex).arg(i));
            // An id of zero or less is taken as a failed GetNextArticleID; the failure text joins
            // the store's and the insert's error texts, whichever is set.
            if (id <= 0 || !insert.DoInsert(T007NoteStore::TableName())) {
                ARun.Failure = error.Text + insert.LastError().Text;
                break;
            }
            ARun.Notes << id;
            // Groups are added when i is 0, 15, 30, ..., 135: ten per program, made between the
            // note inserts.
            if (i % 15 == 0) {
                TGroup g;
                g.GroupName = QStringLiteral("组%1-%2").arg(AIndex).arg(i);
                g.CategoryID = 1;
                // Insert fills g.GroupID, which is collected for the uniqueness check.
                if (!TGroupStore(&db).Insert(g, T007NoteStore::TableName(), &error)) {
                    ARun.Failure = error.Text;
                    break;
                }
                ARun.Groups << g.GroupID;
            }
        }
        c.Detach();
    };
    // std::ref is needed because std::thread passes copies of its arguments, and a copy cannot
    // bind to the lambda's TRun&.
    std::thread a(program, std::ref(runs[0]), 0);
    std::thread b(program, std::ref(runs[1]), 1);
    a.join();
    b.join();
    for (const TRun& run : runs) {
        ASSERT_TRUE(run.Failure.isEmpty()) << qPrintable(run.Failure);
        ASSERT_EQ(run.Notes.size(), kPerProgram);
    }
    QSet<int> notes, groups;
    for (const TRun& run : runs) {
        for (int id : run.Notes) {
            EXPECT_GT(id, 40);
            notes.insert(id);
        }
        for (int id : run.Groups) {
            // Group ids must all be above 4, the number of groups a new database holds according
            // to the schema test below.
            EXPECT_GT(id, 4);
            groups.insert(id);
        }
    }
    EXPECT_EQ(notes.size(), 2 * kPerProgram);
    // No group id is shared between or within the two runs.
    EXPECT_EQ(groups.size(), runs[0].Groups.size() + runs[1].Groups.size());
    // 301 rows: the 300 inserted plus note 40.
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE")), 2 * kPerProgram + 1);

    // A deleted note's number is never given out again.
    const int last = *std::max_element(notes.begin(), notes.end());
    Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID=:ID"), {{"ID", last}});
    // After deleting the highest note, the next id is still above it, so ids do not come from the
    // largest key left in the table.
    EXPECT_GT(T007NoteStore(&FDatabase).GetNextArticleID(), last);
}

TEST_F(TeamNotebook, GroupOrderChangesOfTwoProgramsMergeInsteadOfOverwriting)
{
    TOtherProgram other = OtherProgram();
    constexpr int kMerges = 8;
    std::latch start(2);
    // Atomic because both threads may count a failure at the same time.
    std::atomic<int> failures{0};
    // Each program moves its own groups to the end, many times and at the same moments.
    auto program = [&](const TAnyDB_Firedac_Firebird* ADatabase, int AFirstID) {
        const TGroupStore store(ADatabase);
        start.arrive_and_wait();
        for (int i = 0; i < kMerges; ++i) {
            const QString part = QString::number(AFirstID + i);
            TDbError error;
            // The store hands the callback the order text it holds and writes the callback's
            // result; each change is built on the stored text rather than an earlier copy, which
            // is how both programs' moves can end up in it.
            if (!store.MergeOrderText(
                    [&](const QString& AStored) { return TGroupOrderUtils::MergeOrderText(AStored, part); }, &error)) {
                ++failures;
                ADD_FAILURE() << qPrintable(error.Text);
            }
        }
    };
    std::thread a(program, &FDatabase, 100);
    std::thread b(program, other.Database.get(), 200);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    const QList<int> stored = TGroupOrderUtils::ParseOrderIDs(StoredOrderText());
    for (int i = 0; i < kMerges; ++i) {
        EXPECT_TRUE(stored.contains(100 + i)) << i;
        EXPECT_TRUE(stored.contains(200 + i)) << i;
    }
    // All 16 ids are present and the list has exactly 16 entries, so none appears twice and
    // nothing else is in it.
    EXPECT_EQ(stored.size(), 2 * kMerges);
}

// Two programs start at the same moment on a database the administrator just made: the domains,
// tables, default groups, generators and the text trigger are made once, and both start.
TEST(TeamSchema, TwoProgramsStartingTogetherOnAnEmptyServerDatabaseMakeItOnce)
{
    QString why;
    if (!TFbTestServer::Available(&why))
        GTEST_SKIP() << qPrintable(why);
    TFbTestServer* server = SharedTestServer(&why);
    ASSERT_NE(server, nullptr) << qPrintable(why);
    const QString path = server->DataFolder() + QStringLiteral("/first-start.fdb");
    // CreateDatabase leaves the database empty, with none of the notebook's schema yet.
    ASSERT_TRUE(server->CreateDatabase(path, &why)) << qPrintable(why);

    TDbError errors[2];
    bool changed[2] = {false, false};
    std::latch start(2);
    auto program = [&](int AIndex) {
        TFbConnection c;
        // Attach happens before the latch, and both threads arrive even if it fails, so neither
        // can be left waiting.
        const bool attached = c.Attach(server->Params(path));
        start.arrive_and_wait();
        if (!attached) {
            errors[AIndex] = TDbError(TDbErrorKind::Connect, c.LastError());
            return;
        }
        // AlterStruct_All returns whether it changed the structure; at least one program must
        // have, while the other may find the work already done.
        changed[AIndex] = T007DatabaseUpdate::AlterStruct_All(&c, errors[AIndex]);
        c.Detach();
    };
    std::thread a(program, 0);
    std::thread b(program, 1);
    a.join();
    b.join();
    for (const TDbError& e : errors)
        EXPECT_FALSE(e.IsError()) << qPrintable(e.Text);
    EXPECT_TRUE(changed[0] || changed[1]);

    TFbConnection c;
    ASSERT_TRUE(c.Attach(server->Params(path)));
    int version = 0;
    TDbError error;
    ASSERT_TRUE(TSchemaUpgrader(&c).ReadStoredVersion(7, version, error)) << qPrintable(error.Text);
    EXPECT_EQ(version, T007DatabaseUpdate::Schema().LatestVersion());
    QVariant groups;
    ASSERT_TRUE(c.SelectScalar(QStringLiteral("select count(*) from T_007_GROUP"), {}, groups));
    // Exactly four groups: had both programs inserted the default groups there would be eight.
    EXPECT_EQ(groups.toInt(), 4);
    bool active = false;
    // HasTextTrigger reports whether the trigger exists and sets active to whether it is enabled.
    EXPECT_TRUE(T007NoteStore::HasTextTrigger(c, active, error));
    EXPECT_TRUE(active);
    TAnyDB_Firedac_Firebird db;
    db.BindConnection(&c);
    EXPECT_TRUE(db.Statement().ExistGenerator(T007NoteStore::ArticleGeneratorName()));
    // A fresh database gives 1 as the first article id.
    EXPECT_EQ(T007NoteStore(&db).GetNextArticleID(), 1);
}
