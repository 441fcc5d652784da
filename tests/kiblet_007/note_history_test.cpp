/*
 * Tests for note version history. They cover six things: every kind of save keeps the replaced
 * text as a version; search ignores versions; restoring is itself a save; a deleted note can be
 * listed and brought back until thinning removes it; the keep schedule and size cap; and the
 * side-by-side text diff. Database cases add notes through TNotepadFixture and read them back
 * through T007NoteHistoryStore. Schedule and diff cases call TxNoteHistory::Doomed and TxNoteDiff
 * directly, with no database. The last two drive the notepad form, its history window and its
 * recently-deleted window. Times are TDateTime day counts offset from the fixture's Day0.
 */
#include "notepad_fixture.h"

#include "kiblets/007/dlg_007_note_history.h"
#include "kiblets/007/draft_recovery.h"
#include "kiblets/007/note_history.h"
#include "kiblets/007/note_history_store.h"
#include "kiblets/007/note_store.h"
#include "kiblets/007/note_text_diff.h"
#include "views/note_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTextBrowser>
#include <QTreeWidget>

#include <functional>

namespace {

// Joins the text of the pieces of one kind with '|' and skips the other kinds, so a row's changed
// words compare as one string. For the mixed-text diff case, the added pieces give "v2|已". With no
// piece of that kind the result is empty.
QString Joined(const QList<T007DiffPiece>& APieces, T007DiffKind AKind)
{
    QStringList out;
    for (const T007DiffPiece& p : APieces)
        if (p.Kind == AKind)
            out << p.Text;
    return out.join(u'|');
}

} // namespace

class NoteHistory : public TNotepadFixture {
protected:
    // Builds a fresh store over the fixture's AnyDB connection on each call.
    T007NoteHistoryStore History() const { return T007NoteHistoryStore(AnyDB); }

    // A failed listing is reported as a test failure carrying the store's error text, and the list
    // gathered so far is returned. The tests read this list as newest first.
    QList<T007NoteVersion> Versions(int AArticleID)
    {
        QList<T007NoteVersion> versions;
        TDbError error;
        EXPECT_TRUE(History().ListVersions(AArticleID, versions, &error)) << qPrintable(error.Text);
        return versions;
    }

    // Deleted at the pinned "now" (the database stamps the deletion with its own clock).
    void DeleteNote(int AArticleID)
    {
        // The delete alone produces the DELETED=1 history row that ListDeleted finds later. The
        // update only moves that row's stamp.
        Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID=:ID"), TFbParams{{QStringLiteral("ID"), AArticleID}});
        Exec(QStringLiteral("update T_007_ARTICLE_HISTORY set KEPTDATETIME=:D where DELETED=1 and ARTICLEID=:ID"),
             TFbParams{{QStringLiteral("D"), Day0}, {QStringLiteral("ID"), AArticleID}});
    }

    // Title and content are joined with '/', so one comparison checks both. A failed load fails
    // the test.
    QString VersionText(int AHistoryID)
    {
        T007NoteVersion v;
        EXPECT_TRUE(History().LoadVersion(AHistoryID, v));
        return v.Title + QStringLiteral("/") + v.Content;
    }
};

// Whichever way a note is saved, the text it replaces is kept with the time it had been saved.
TEST_F(NoteHistory, EveryKindOfSaveKeepsTheReplacedText)
{
    const T007NoteStore store(AnyDB);
    struct TCase {
        const char* Name;
        std::function<bool()> Save;
    };
    // Opens note 1 through the store, edits one field and posts it at Day0. It reports false if
    // the row cannot be opened for modify.
    auto postThroughQuery = [&](const QString& AField, const QString& AValue) {
        TDataSet query;
        query.SetConnection(&Db());
        if (!store.OpenForModify(&query, 1))
            return false;
        query.Edit();
        query.FieldByName(AField)->SetAsString(AValue);
        return store.PostCurrentRow(&query, 0, Day0);
    };
    // Each case saves over the text the case before it left, so every kept version must hold the
    // previous case's result.
    const QList<TCase> cases = {
        // The note dialog, the property dialog and the list write the edited row.
        {"row of a list or dialog", [&] { return postThroughQuery(QStringLiteral("Content"), QStringLiteral("二")); }},
        {"title only", [&] { return postThroughQuery(QStringLiteral("Title"), QStringLiteral("标题二")); }},
        // The pane writing to a note the list has left.
        {"text written straight", [&] { return store.WriteText(1, QStringLiteral("Content"), QStringLiteral("三"), Day0); }},
        {"draft restored",
         [&] {
             T007NoteDraft draft;
             draft.Key = T007NoteDraft::KeyForNote(1);
             draft.ArticleID = 1;
             draft.Title = QStringLiteral("标题二");
             draft.Content = QStringLiteral("草稿");
             int id = 0;
             // The restore must succeed and report note 1 as the note it wrote, not a newly added
             // one.
             return T007DraftRecovery::Restore(draft, store, 1, id) && id == 1;
         }},
        {"conflict settled as mine",
         [&] {
             // The query is opened before the other write, so its later post sees a changed row.
             TDataSet query;
             query.SetConnection(&Db());
             if (!store.OpenForModify(&query, 1))
                 return false;
             // Someone else saves first; the user keeps their own text over it.
             if (!store.WriteText(1, QStringLiteral("Content"), QStringLiteral("他人"), Day0))
                 return false;
             query.Edit();
             query.FieldByName(QStringLiteral("Content"))->SetAsString(QStringLiteral("我的"));
             if (store.PostCurrentRow(&query, 0, Day0))
                 return false;   // must have been a conflict
             // KeepMine writes the user's text over the other writer's text. That save keeps a
             // second version, holding the other writer's text.
             T007StoredText theirs;
             return store.ReadStoredText(1, theirs) && store.KeepMine(&query, theirs, Day0);
         }},
    };
    // The note's first save time is three days before Day0. That makes it differ from the Day0
    // stamp of every later save, so the SavedAt check below can tell them apart.
    AddNote(1, 1, QStringLiteral("标题"), QStringLiteral("一"), 0, Day0 - 3);
    int expected = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The stored row before the save is exactly what the new version must hold.
        const TStoredNote before = Stored(1);
        ASSERT_TRUE(c.Save());
        // A settled conflict keeps two versions: the text the other writer replaced and the other
        // writer's text that mine replaced. Every other save keeps one.
        const int added = c.Name == std::string("conflict settled as mine") ? 2 : 1;
        expected += added;
        const QList<T007NoteVersion> versions = Versions(1);
        ASSERT_EQ(versions.size(), expected);
        // Newest first, so index added-1 is the version holding the text as it stood before this
        // case. For a plain save that is the newest version. For a conflict it is the one under
        // the other writer's version.
        const T007NoteVersion& last = versions.at(added - 1);
        if (added == 1) {
            EXPECT_EQ(VersionText(last.HistoryID), before.Title + QStringLiteral("/") + before.Content);
            // A version's time is when its own text had been saved, not when it was replaced.
            EXPECT_DOUBLE_EQ(last.SavedAt, before.Update);
        }
        // Size counts the UTF-8 bytes of title and content. For example, "标题" plus "一" gives 6 + 3
        // = 9.
        EXPECT_EQ(last.Size, (before.Title.toUtf8().size() + before.Content.toUtf8().size()));
    }
    // A flag or a move changes no text and keeps no version.
    Exec(QStringLiteral("update T_007_ARTICLE set FLAG=2, GROUPID=3 where ARTICLEID=1"));
    EXPECT_EQ(Versions(1).size(), expected);
}

// The note list search never lists an old version.
TEST_F(NoteHistory, SearchFindsTheNoteByItsTextOnly)
{
    AddNote(1, 1, QStringLiteral("标题"), QStringLiteral("旧的词"));
    // After this write the old word exists only in the kept version, so a search for it shows
    // whether versions are searched.
    ASSERT_TRUE(T007NoteStore(AnyDB).WriteText(1, QStringLiteral("Content"), QStringLiteral("新的"), Day0));
    ASSERT_EQ(Versions(1).size(), 1);
    // Each key is paired with the number of notes the listing must return: 0 for the replaced
    // word, 1 for the current word.
    for (const auto& [key, found] : {std::pair{QStringLiteral("旧的词"), 0}, std::pair{QStringLiteral("新的"), 1}}) {
        TAnyDB_Firedac listing = T007NoteStore(AnyDB).List_ByKey(key);
        TDataSet query;
        query.SetConnection(&Db());
        ASSERT_TRUE(T007NoteStore::Open(listing, &query));
        EXPECT_EQ(query.RecordCount(), found) << qPrintable(key);
    }
}

// Restoring writes the version as a new save: the text it replaces is a version too.
TEST_F(NoteHistory, RestoreIsANewEditThatCanBeUndone)
{
    const T007NoteStore store(AnyDB);
    AddNote(1, 1, QStringLiteral("第一"), QStringLiteral("甲"), 0, Day0 - 2);
    // This write keeps "第一/甲" as the note's only version.
    ASSERT_TRUE(store.WriteText(1, QStringLiteral("Content"), QStringLiteral("乙"), Day0 - 1));
    const int first = Versions(1).first().HistoryID;
    // The restore writes 甲 back at Day0 as an ordinary save. The text it replaces, 乙, becomes a
    // new version.
    ASSERT_TRUE(History().RestoreVersion(1, first, Day0));
    EXPECT_EQ(Stored(1).Content, QStringLiteral("甲"));
    EXPECT_DOUBLE_EQ(Stored(1).Update, Day0);
    const QList<T007NoteVersion> after = Versions(1);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(VersionText(after.first().HistoryID), QStringLiteral("第一/乙"));
    // Undone by restoring that one.
    ASSERT_TRUE(History().RestoreVersion(1, after.first().HistoryID, Day0 + 0.1));
    EXPECT_EQ(Stored(1).Content, QStringLiteral("乙"));
    // A version of another note is never written into this one.
    AddNote(2, 1, QStringLiteral("别的"), QStringLiteral("丙"));
    TDbError error;
    // The version belongs to note 1, so restoring it into note 2 fails with NotFound.
    EXPECT_FALSE(History().RestoreVersion(2, first, Day0, &error));
    EXPECT_EQ(error.Kind, TDbErrorKind::NotFound);
    EXPECT_EQ(Stored(2).Content, QStringLiteral("丙"));
}

TEST_F(NoteHistory, ADeletedNoteComesBackWithItsHistoryUntilItsDaysAreOver)
{
    const T007NoteStore store(AnyDB);
    // The note is added in group 3 with flag 2, so the restore below can show that both come back.
    AddNote(5, 3, QStringLiteral("删掉的"), QStringLiteral("一"), 2, Day0 - 2);
    ASSERT_TRUE(store.WriteText(5, QStringLiteral("Content"), QStringLiteral("二"), Day0 - 1));
    DeleteNote(5);
    const TDateTime now = Day0;
    QList<T007NoteVersion> deleted;
    // Lists deleted notes as seen from now, within a 30-day span.
    ASSERT_TRUE(History().ListDeleted(now, 30, deleted));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.first().ArticleID, 5);
    EXPECT_EQ(deleted.first().Title, QStringLiteral("删掉的"));

    // Bringing the note back returns its last stored text, group, flag and update time. It does
    // not use the time of the restore.
    ASSERT_TRUE(History().RestoreDeleted(deleted.first().HistoryID));
    const TStoredNote back = Stored(5);
    ASSERT_TRUE(back.Found);
    EXPECT_EQ(back.Content, QStringLiteral("二"));
    EXPECT_EQ(back.GroupID, 3);
    EXPECT_EQ(back.Flag, 2);
    EXPECT_DOUBLE_EQ(back.Update, Day0 - 1);
    EXPECT_EQ(Versions(5).size(), 1);   // its earlier text is still its history
    // Once restored, the note no longer lists as deleted. Restoring with id 0 then must fail.
    ASSERT_TRUE(History().ListDeleted(now, 30, deleted));
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_FALSE(History().RestoreDeleted(deleted.isEmpty() ? 0 : deleted.first().HistoryID));

    // Deleted again and left: after 30 days nothing of it is kept.
    DeleteNote(5);
    T007HistorySettings settings;
    int removed = 0;
    // At 29 days the deleted note is still within its 30 days, so thinning leaves it listed.
    ASSERT_TRUE(History().Thin(now + 29, settings, 0, &removed));
    ASSERT_TRUE(History().ListDeleted(now + 29, 30, deleted));
    EXPECT_EQ(deleted.size(), 1);
    // Past 30 days, thinning removes both of the note's history rows: the deleted record and its
    // one earlier version.
    ASSERT_TRUE(History().Thin(now + 31, settings, 0, &removed));
    EXPECT_EQ(removed, 2);
    ASSERT_TRUE(History().ListDeleted(now, 30, deleted));
    EXPECT_TRUE(deleted.isEmpty());
}

// Ages in days before "now" (the pinned day, 09:00) of each version, and those the schedule keeps.
TEST(NoteHistorySchedule, KeepsAllOfAWeekThenOneADayThenOneAMonth)
{
    const TDateTime now = EncodeDateTime(2024, 5, 10, 9, 0, 0);
    struct TCase {
        const char* Name;
        QList<double> Ages;
        QList<double> Kept;
    };
    const QList<TCase> cases = {
        {"the last seven days keep every version", {0.01, 0.02, 3, 3.01, 6.9}, {0.01, 0.02, 3, 3.01, 6.9}},
        {"older: the newest of each day", {8.0, 8.1, 8.2, 9.0}, {8.0, 9.0}},
        {"the daily span ends at 90 days", {89.0, 89.1}, {89.0}},
        // 2024-01-15 09:00 and 2024-01-01, 2023-12-20 and 2023-12-01: one each month.
        {"older still: the newest of each month", {116.0, 130.0, 142.0, 161.0}, {116.0, 142.0}},
        {"a month the daily span reached keeps nothing older",
         // 2024-02-12 (88 days) kept daily; 2024-02-05 (95 days) is in the same month.
         {88.0, 95.0}, {88.0}},
        {"nothing to keep", {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<T007VersionStamp> stamps;
        for (int i = 0; i < c.Ages.size(); ++i)
            stamps.push_back({i + 1, now - c.Ages.at(i), 10});
        // Doomed returns the ids of versions the schedule gives up. For example, ages 8.0, 8.1 and
        // 8.2 before 09:00 fall at 09:00, 06:36 and 04:12 of one day, so only 8.0 survives, beside
        // 9.0 of the day before.
        const QList<int> doomed = TxNoteHistory::Doomed(stamps, now, T007HistorySettings());
        QList<double> kept;
        for (int i = 0; i < c.Ages.size(); ++i)
            if (!doomed.contains(i + 1))
                kept << c.Ages.at(i);
        EXPECT_EQ(kept, c.Kept);
    }
}

TEST(NoteHistorySchedule, TheSizeCapDropsTheOldestFirst)
{
    const TDateTime now = EncodeDateTime(2024, 5, 10, 9, 0, 0);
    const qint64 mb = 1024 * 1024;
    // Newest to oldest: 4 + 4 MB fit 10 MB, the third would not; the fourth is small but older.
    const std::vector<T007VersionStamp> stamps = {
        {1, now - 0.1, 4 * mb}, {2, now - 0.2, 4 * mb}, {3, now - 0.3, 3 * mb}, {4, now - 0.4, 10}};
    // Newest first, 4 + 4 = 8 MB fits. Adding the 3 MB version would make 11, so it goes. The
    // 10-byte fourth version goes too, because it is older than one already dropped.
    EXPECT_EQ(TxNoteHistory::Doomed(stamps, now, T007HistorySettings()), (QList<int>{3, 4}));
    T007HistorySettings small;
    small.MaxBytesPerNote = 100;
    // A single newest version over the cap is doomed even though the week rule would keep it.
    EXPECT_EQ(TxNoteHistory::Doomed({{1, now, 101}}, now, small), QList<int>{1});
}

TEST_F(NoteHistory, ThinningRemovesWhatTheScheduleGivesUpAndNeverReadsANewerNote)
{
    AddNote(1, 1, QStringLiteral("t"), QStringLiteral("0"), 0, Day0 - 20.3);
    // Three saves on one day 20 days ago, one today.
    const T007NoteStore store(AnyDB);
    // Each write keeps the text it replaced, stamped with that text's own save time. The three
    // kept versions are therefore all dated on the day 20 days back, well outside the week.
    ASSERT_TRUE(store.WriteText(1, QStringLiteral("Content"), QStringLiteral("1"), Day0 - 20.2));
    ASSERT_TRUE(store.WriteText(1, QStringLiteral("Content"), QStringLiteral("2"), Day0 - 20.1));
    ASSERT_TRUE(store.WriteText(1, QStringLiteral("Content"), QStringLiteral("3"), Day0));
    ASSERT_EQ(Versions(1).size(), 3);
    int removed = 0;
    // Of the three versions on that old day, the schedule keeps only the newest, "t/2". The
    // current text 3 is not history and stays.
    ASSERT_TRUE(History().Thin(Day0, T007HistorySettings(), 1, &removed));
    EXPECT_EQ(removed, 2);
    const QList<T007NoteVersion> left = Versions(1);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(VersionText(left.first().HistoryID), QStringLiteral("t/2"));
    EXPECT_EQ(Stored(1).Content, QStringLiteral("3"));
}

TEST(NoteTextDiff, LinesAndWordsAddedAndRemovedInEnglishAndChinese)
{
    struct TCase {
        const char* Name;
        QString Old, New;
        QString Removed, Added;   // the changed words of the first changed line
        // Counts are given as lines added, lines removed, words added, words removed. For the
        // mixed-text case, v2 and 已 are added and v1 removed, giving {0, 0, 2, 1}.
        T007DiffCounts Counts;
    };
    const QList<TCase> cases = {
        {"an English word replaced", QStringLiteral("the quick fox\r\njumps"), QStringLiteral("the slow fox\njumps"),
         QStringLiteral("quick"), QStringLiteral("slow"), {0, 0, 1, 1}},
        {"Chinese compared by character", QStringLiteral("今天天气很好"), QStringLiteral("今天天气不好"),
         QStringLiteral("很"), QStringLiteral("不"), {0, 0, 1, 1}},
        {"mixed text", QStringLiteral("版本 v1 发布"), QStringLiteral("版本 v2 已发布"), QStringLiteral("v1"),
         QStringLiteral("v2|已"), {0, 0, 2, 1}},
        {"a line added and one removed", QStringLiteral("一\n二\n三"), QStringLiteral("一\n三\n四"), QString(),
         QString(), {1, 1, 0, 0}},
        {"an edited line stays beside itself, a new line before it alone",
         QStringLiteral("标题\n下周计划：性能优化"), QStringLiteral("标题\n3. 整理文档\n下周计划：数据库性能优化"), QString(),
         QStringLiteral("数|据|库"), {1, 0, 3, 0}},
        {"the same text", QStringLiteral("a\nb"), QStringLiteral("a\r\nb"), QString(), QString(), {0, 0, 0, 0}},
        {"from nothing", QString(), QStringLiteral("新"), QString(), QString(), {1, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Rows pair old and new lines side by side. Count totals them, and CRLF and LF endings
        // compare equal, as the same-text case shows.
        const QList<T007DiffRow> rows = TxNoteDiff::Rows(c.Old, c.New);
        const T007DiffCounts n = TxNoteDiff::Count(rows);
        EXPECT_EQ(n.LinesAdded, c.Counts.LinesAdded);
        EXPECT_EQ(n.LinesRemoved, c.Counts.LinesRemoved);
        EXPECT_EQ(n.WordsAdded, c.Counts.WordsAdded);
        EXPECT_EQ(n.WordsRemoved, c.Counts.WordsRemoved);
        for (const T007DiffRow& r : rows) {
            // Only the first line present on both sides with a change is checked word by word.
            // Lines on one side only count as whole lines.
            if (r.HasLeft && r.HasRight && r.Changed()) {
                EXPECT_EQ(Joined(r.Left, T007DiffKind::Removed), c.Removed);
                EXPECT_EQ(Joined(r.Right, T007DiffKind::Added), c.Added);
                break;
            }
        }
    }
    // The view marks both sides and escapes the text.
    const QList<T007DiffRow> rows = TxNoteDiff::Rows(QStringLiteral("<b>旧</b>"), QStringLiteral("<b>新</b>"));
    // The old side is asked for with true. Its removed word is struck through, and the "<b>" of
    // the text is escaped, not rendered.
    const QString left = TxNoteDiff::SideHtml(rows, true);
    EXPECT_TRUE(left.contains(QStringLiteral("line-through;\">旧</span>")));
    EXPECT_TRUE(left.contains(QStringLiteral("&lt;b&gt;")));
    EXPECT_TRUE(TxNoteDiff::SideHtml(rows, false).contains(QStringLiteral("#8fe08f;\">新</span>")));
}

// Through the notepad: a pane edit saved keeps the old text; the history key opens the note's
// versions beside its text; restoring shows the old text in the pane at once.
TEST_F(NoteHistory, ThePaneSaveKeepsAVersionAndTheWindowRestoresItIntoThePane)
{
    // The stored content uses CRLF breaks, and the pane must keep them when saving.
    AddNote(1, 1, QStringLiteral("标题"), QStringLiteral("第一行\r\n原来的文字"), 0, Day0 - 1);
    StartForm();
    ClickGroup(1);
    ASSERT_EQ(Pane->DisplayedArticleID(), 1);
    Pane->FRichEdit->moveCursor(QTextCursor::End);
    TypeInto(Pane->FRichEdit, QStringLiteral("，改过"));
    // The save key writes the pane's text to the note. That keeps the earlier text as the note's
    // one version.
    Form->RunKey(T007Key::Save);
    ASSERT_EQ(Stored(1).Content, QStringLiteral("第一行\r\n原来的文字，改过"));
    ASSERT_EQ(Versions(1).size(), 1);

    Form->RunKey(T007Key::History);
    auto* window = Form->window()->findChild<T007NoteHistoryWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->lvVersions->topLevelItemCount(), 1);
    // The window opens with the newest version chosen.
    EXPECT_EQ(window->ChosenHistoryID(), Versions(1).first().HistoryID);
    // The added words are marked on the current side only.
    EXPECT_TRUE(window->txtCurrent->toHtml().contains(QStringLiteral("改过")));
    EXPECT_FALSE(window->txtVersion->toPlainText().contains(QStringLiteral("改过")));
    // The three typed characters are compared one by one, so the summary counts 3 additions.
    EXPECT_TRUE(window->lblSummary->text().contains(QStringLiteral("增加 3 处")));

    // The clipboard gets the chosen version's text as stored, CRLF breaks included.
    window->CopyChosen();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\r\n原来的文字"));
    // Restoring writes the version and puts its text straight into the pane.
    ASSERT_TRUE(window->RestoreChosen());
    EXPECT_EQ(Stored(1).Content, QStringLiteral("第一行\r\n原来的文字"));
    EXPECT_EQ(TxNoteText::ToStoredText(TxNoteText::EditorText(Pane->FRichEdit)), QStringLiteral("第一行\r\n原来的文字"));
    // The restore itself kept the edited text as a second version.
    EXPECT_EQ(window->lvVersions->topLevelItemCount(), 2);
    // The row shows the note as stored: nothing is pending, leaving it writes nothing.
    EXPECT_FALSE(Grid->HasPendingChange());
    window->close();
}

// "最近删除" in the tree lists a note deleted from the list; bringing it back shows it again.
TEST_F(NoteHistory, ADeletedNoteIsBroughtBackFromTheTree)
{
    AddNote(1, 1, QStringLiteral("留下"), QStringLiteral("甲"));
    AddNote(2, 1, QStringLiteral("删掉"), QStringLiteral("乙"));
    StartForm();
    ClickGroup(1);
    // The note is deleted in the database after the form has loaded, so the window must find it
    // through the history, not through the list.
    Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID=2"));
    Form->menuRecentDeleted->trigger();
    auto* window = Form->window()->findChild<T007DeletedNotesWindow*>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->lvNotes->topLevelItemCount(), 1);
    EXPECT_EQ(window->lvNotes->topLevelItem(0)->text(0), QStringLiteral("删掉"));
    EXPECT_EQ(window->txtPreview->toPlainText(), QStringLiteral("乙"));
    // RestoreRow brings the first listed note back. Settle lets the form reload its list before
    // the checks.
    ASSERT_TRUE(window->RestoreRow(0));
    Settle();
    EXPECT_TRUE(Stored(2).Found);
    EXPECT_TRUE(ListedIDs().contains(2));
    EXPECT_EQ(window->lvNotes->topLevelItemCount(), 0);
    window->close();
}
