/*
 * Checks the notepad's storage helpers: line-break conversion between stored text and the editor,
 * loading one article row by ID, building the flag menu from a template action, the calculated
 * date and image columns, the insert-words popup and its texts, and fitting LIKE patterns to the
 * title column. The database tests share TNotepadFixture, which supplies the connection, Day0 and
 * helpers such as AddNote and Exec. The insert-words test needs Dm007 to exist, and the flag-menu
 * test needs ArticleFlags to be set up by the fixture.
 */
#include "notepad_fixture.h"

#include "kiblets/007/article.h"
#include "kiblets/007/article_dataset.h"
#include "kiblets/007/article_flag.h"
#include "kiblets/007/dm_007.h"
#include "kiblets/007/note_store.h"
#include "views/note_text.h"
#include "views/menu_images.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

TEST(NoteText, LineBreaksConvertAtTheEdgeAndNothingElseChanges)
{
    // Stored text may use CRLF, lone CR or LF, and the editor side always gets LF: "a\r\nb\rc\n"
    // becomes "a\nb\nc\n".
    EXPECT_EQ(TxNoteText::ToEditorText(QStringLiteral("a\r\nb\rc\n")), QStringLiteral("a\nb\nc\n"));
    EXPECT_EQ(TxNoteText::ToStoredText(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
    EXPECT_TRUE(TxNoteText::IsSameText(QStringLiteral("a\r\nb"), QStringLiteral("a\nb")));

    // What the editor holds comes back exactly, no-break spaces and tabs included.
    const QString stored = QStringLiteral("x\u00A0y\r\n\tz\r\n\r\n末尾");
    QPlainTextEdit editor;
    TxNoteText::SetEditorText(&editor, stored);
    // The CRLF pairs are stored line breaks and come back as CRLF after the LF round trip, while
    // the no-break space and the tab stay as they were.
    EXPECT_EQ(TxNoteText::ToStoredText(TxNoteText::EditorText(&editor)), stored);
}

class NoteStore : public TNotepadFixture {};

TEST_F(NoteStore, LoadByIdReadsTheRowOrLeavesTheObjectAlone)
{
    AddNote(7, 2, QStringLiteral("标题"), QStringLiteral("一\r\n二"), 3, Day0 - 1);
    T007Article a;
    ASSERT_TRUE(a.Load_ByID(AnyDB, 7));
    EXPECT_EQ(a.ArticleID, 7);
    EXPECT_EQ(a.GroupID, 2);
    EXPECT_EQ(a.Title, QStringLiteral("标题"));
    EXPECT_EQ(a.Content, QStringLiteral("一\r\n二"));
    EXPECT_EQ(a.Flag, 3);
    EXPECT_DOUBLE_EQ(a.UpdateDateTime, Day0 - 1);
    // A missing ID returns false without clearing or overwriting what the earlier successful load
    // put in the fields.
    EXPECT_FALSE(a.Load_ByID(AnyDB, 8));
    EXPECT_EQ(a.ArticleID, 7);
    EXPECT_EQ(a.Title, QStringLiteral("标题"));
}

TEST_F(NoteStore, FlagMenuFollowsTheTemplateWithTheCurrentFlagChecked)
{
    ASSERT_NE(ArticleFlags, nullptr);
    ASSERT_EQ(ArticleFlags->Count(), 4);
    QMenu menu;
    QAction* before = menu.addAction(QStringLiteral("before"));
    QAction* templ = menu.addAction(QStringLiteral("(template)"));
    TxMenuImages::SetImageIndex(templ, 0);
    QList<int> clicked;
    // The second build must replace the first build's actions, or the walk below would see every
    // item twice.
    for (int round = 0; round < 2; ++round)   // building again replaces, never adds
        TArticleFlagUtils::BuildMenuItems_After(templ, 2, [&](int id) { clicked << id; });
    QStringList shown;
    QList<QAction*> items;
    for (QAction* a : menu.actions()) {
        // Only the actions built after the template are compared, so the action placed before it
        // and the template itself are skipped.
        if (a == before || a == templ)
            continue;
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? QStringLiteral("*") : QString()));
        if (!a->isSeparator())
            items << a;
    }
    // The expected list has four flags split into groups by separators, and the entry for flag 2
    // (the second argument to the build) is the only checked one.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("无标记"), QStringLiteral("-"), QStringLiteral("收藏"), QStringLiteral("-"),
                                  QStringLiteral("待办*"), QStringLiteral("已办")}));
    EXPECT_FALSE(templ->isVisible());
    EXPECT_TRUE(items.at(0)->icon().isNull());   // "无标记" has no picture
    EXPECT_FALSE(items.at(1)->icon().isNull());
    // The trigger order is items 3 then 0, and the callback receives 3 then 0, so each item passes
    // its own flag ID.
    items.at(3)->trigger();
    items.at(0)->trigger();
    EXPECT_EQ(clicked, (QList<int>{3, 0}));
}

TEST_F(NoteStore, DateColumnsSayTodayYesterdayAndTheDayBefore)
{
    TDataSet ds;
    ds.SetConnection(&Db());
    ds.AddDataField(QStringLiteral("ARTICLEID"));
    ds.AddDataField(QStringLiteral("FLAG"));
    ds.AddDataField(QStringLiteral("CREATIONDATETIME"));
    ds.AddDataField(QStringLiteral("UPDATEDATETIME"));
    ds.AddCalcField(QStringLiteral("Calc_CreationDateTime"), ftString, 50);
    ds.AddCalcField(QStringLiteral("Calc_UpdateDateTime"), ftString, 50);
    ds.AddCalcField(QStringLiteral("Calc_Image"), ftInteger);
    ds.OnCalcFields = [](TDataSet* d) {
        T007ArticleDataSet::Calc_CreationDateTime(d);
        T007ArticleDataSet::Calc_UpdateDateTime(d);
        T007ArticleDataSet::Calc_Image(d);
    };
    struct Case {
        double daysBack;
        int flag;
        const char* creation;
        const char* update;
        int image;
    };
    // The expected texts imply Day0 falls on 2024-05-10 at 09:00. Flag 0 gives image -1, and every
    // other flag uses its own value as the image index.
    const Case cases[] = {
        {0, 0, "2024-05-10(今天)", "2024-05-10 09:00(今天)", -1},
        {1, 1, "2024-05-09(昨天)", "2024-05-09 09:00(昨天)", 1},
        {2, 2, "2024-05-08(前天)", "2024-05-08 09:00(前天)", 2},
        {3, 3, "2024-05-07", "2024-05-07 09:00", 3},
    };
    int id = 0;
    for (const auto& c : cases) {
        // The IDs 1 to 4 follow the order of the cases, and the select orders by ARTICLEID, so row
        // n is read against case n.
        ++id;
        Exec(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, FLAG, CREATIONDATETIME, UPDATEDATETIME) values "
                            "(:ID, :F, :D, :D)"),
             TFbParams{{QStringLiteral("ID"), id}, {QStringLiteral("F"), c.flag}, {QStringLiteral("D"), Day0 - c.daysBack}});
    }
    ds.SetSQL(QStringLiteral("select * from T_007_ARTICLE order by ARTICLEID"));
    ASSERT_TRUE(ds.Open()) << qPrintable(ds.LastError());
    for (const auto& c : cases) {
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Calc_CreationDateTime"))->AsString(), QString::fromUtf8(c.creation));
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Calc_UpdateDateTime"))->AsString(), QString::fromUtf8(c.update));
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Calc_Image"))->AsInteger(), c.image);
        ds.Next();
    }
}

TEST_F(NoteStore, InsertWordsMenuInsertsItsTextsWithTheTwoPlainDateItemsCrossed)
{
    ASSERT_NE(Dm007, nullptr);
    const TDateTime now = EncodeDateTime(2024, 5, 10, 14, 7, 0);
    struct Case {
        QAction* item;
        const char* caption;
        QString text;
    };
    const Case cases[] = {
        {Dm007->popInsertSpliterLongEqual1, "插入分隔符 ====================", QString(100, u'=') + u'\n'},
        {Dm007->popInsertSpliterLongMinus1, "插入分隔符 --------------------", QString(100, u'-') + u'\n'},
        {Dm007->popInsertSpliterShortMinus1, "插入分隔符 ----------", QString(30, u'-') + u'\n'},
        {Dm007->popInsertDateTime, "插入日期时间", QStringLiteral("2024-05-10")},
        {Dm007->popInsertDate, "插入日期", QStringLiteral("2024-05-10 14:07")},
        {Dm007->popInsertDateTimeWithBracket, "插入【日期时间】", QStringLiteral("【2024-05-10 14:07】\n")},
        {Dm007->popInsertDateWithBracket, "插入【日期】", QStringLiteral("【2024-05-10】\n")},
        {Dm007->popInsertSpliterShortMinus2, "插入分隔符 ----------", QString(30, u'-') + u'\n'},
        {Dm007->popInsertSpliterLongMinus2, "插入分隔符 --------------------", QString(100, u'-') + u'\n'},
        {Dm007->popInsertSpliterLongEqual2, "插入分隔符 ====================", QString(100, u'=') + u'\n'},
    };
    QList<QAction*> inMenu;
    for (QAction* a : Dm007->PopupMenu_InsertWords->actions())
        if (!a->isSeparator())
            inMenu << a;
    // Ten items must be left once separators are dropped, and the walk below also checks that they
    // come in the same order as cases.
    ASSERT_EQ(inMenu.size(), 10);
    int i = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(inMenu.at(i++), c.item);
        EXPECT_EQ(c.item->text(), QString::fromUtf8(c.caption));
        // InsertWordsText is keyed by the action's objectName. As the test's name says, the plain
        // "日期时间" item gives the date alone and the plain "日期" item gives the date and time.
        EXPECT_EQ(TDm007::InsertWordsText(c.item->objectName(), now), c.text) << c.caption;
    }

    // Into a plain editor at the caret, replacing the selection.
    TxClock::SetFixedNow(now);
    QPlainTextEdit editor;
    editor.setPlainText(QStringLiteral("abcdef"));
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(2);
    // The cursor selects "cd", positions 2 to 4, and the inserted text replaces that selection.
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    // This sets the editor that the menu's items write into.
    Dm007->FCustomMenuForInsertWords = &editor;
    Dm007->popInsertDateTime->trigger();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("ab2024-05-10ef"));
}

TEST(NoteSearch, LikeValuesAreFittedToTheTitleColumn)
{
    const QString shortKey = QStringLiteral("%ABC%");
    EXPECT_EQ(T007NoteStore::FitLikeValueToColumn(shortKey, 200).toString(), shortKey);
    // Runs of wildcards mean the same merged.
    const QString runs = QStringLiteral("%") + QString(250, u'%') + QStringLiteral("X%%");
    // The 251 leading percent signs collapse into one, and so does the trailing "%%", so the
    // pattern shrinks from 254 characters to 3.
    EXPECT_EQ(T007NoteStore::FitLikeValueToColumn(runs, 200).toString(), QStringLiteral("%X%"));
    // More characters than a title holds: no title can match.
    EXPECT_TRUE(T007NoteStore::FitLikeValueToColumn(QStringLiteral("%") + QString(250, u'Z') + u'%', 200).isNull());
}
