// The real notepad on a virtual X display: an edit saved through the window, then the note's
// earlier text restored from its history, is what the notebook holds after a restart, and both
// texts stay in the history.
#include "data/fb_connection.h"

#include <gtest/gtest.h>

#include "e2e/e2e_notepad.h"

#include <csignal>

namespace {

const QString kHistoryWindow = QStringLiteral("T007NoteHistoryWindow");

class QuilletHistory : public TNotepadWindowTest {
protected:
    void SetUpNotebook() override
    {
        // The first start makes the database; then one note to edit.
        Start();
        ASSERT_TRUE(WaitForMainWindow());
        ASSERT_TRUE(Stop(SIGTERM));
        TFbConnection db;
        ASSERT_TRUE(Attach(db));
        ASSERT_EQ(db.Execute("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT, FLAG, CREATIONDATETIME, "
                             "UPDATEDATETIME) values (1, 1, 'E2E', 'stored text', 0, '2024-05-10 09:00', "
                             "'2024-05-10 09:00')"),
                  1)
            << db.LastError().toStdString();
    }

    bool Attach(TFbConnection& ADb)
    {
        TFbConnectParams params;
        params.DatabasePath = FProgramDir + "/mini007.fdb";
        return ADb.Attach(params);
    }

    QVector<QVector<QVariant>> Select(const QString& ASql)
    {
        TFbConnection db;
        TFbRows rows;
        if (!Attach(db) || !db.Select(ASql, {}, rows))
            ADD_FAILURE() << db.LastError().toStdString();
        return rows.Rows;
    }

    QString Content() { return Select(QStringLiteral("select CONTENT from T_007_ARTICLE where ARTICLEID=1")).value(0).value(0).toString(); }

    QStringList History()
    {
        QStringList texts;
        for (const auto& r : Select(QStringLiteral("select CONTENT from T_007_ARTICLE_HISTORY where ARTICLEID=1 "
                                                   "order by HISTORYID")))
            texts << r.value(0).toString();
        return texts;
    }
};

} // namespace

TEST_F(QuilletHistory, AnEditSavedThenRestoredFromHistorySurvivesARestart)
{
    Start();
    ASSERT_TRUE(WaitForMainWindow());
    ReadyToType();
    Type(" edited");
    Key("ctrl+s");
    SyncWithProgram();

    // The note's history: the text before the edit, beside the note as it is now.
    Key("ctrl+h");
    ASSERT_TRUE(WaitForWidget(kHistoryWindow, {"btnRestore"})) << FProbe.WindowsText();
    const auto rows = [&] {
        const auto list = FProbe.Widget(kHistoryWindow, {"lvVersions"});
        return list ? list->Rows : -1;
    };
    ASSERT_TRUE(WaitFor([&] { return rows() == 1; }, 30000)) << FProbe.WindowsText();
    ASSERT_TRUE(Click(kHistoryWindow, {"btnRestore"}));
    // The restore is a save of its own: the edited text is now a version too.
    ASSERT_TRUE(WaitFor([&] { return rows() == 2; }, 30000)) << FProbe.WindowsText();
    ASSERT_TRUE(Stop(SIGTERM));
    EXPECT_EQ(Content(), QStringLiteral("stored text"));
    EXPECT_EQ(History(), (QStringList{QStringLiteral("stored text"), QStringLiteral("stored text edited")}));

    // After a restart the note holds the restored text and its history still opens.
    Start();
    ASSERT_TRUE(WaitForMainWindow());
    ReadyToType();
    Key("ctrl+h");
    ASSERT_TRUE(WaitForWidget(kHistoryWindow, {"lvVersions"})) << FProbe.WindowsText();
    ASSERT_TRUE(Stop(SIGTERM));
    EXPECT_EQ(Content(), QStringLiteral("stored text"));
    EXPECT_EQ(History().size(), 2);
}
