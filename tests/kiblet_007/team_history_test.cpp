// Note history on a notebook shared through the server.
#include "team_fixture.h"

#include "kiblets/007/note_history_store.h"
#include "kiblets/007/note_store.h"

class TeamHistory : public TTeamNotepadFixture {};

// Another program's save keeps the replaced text on the server, naming who replaced it; this
// program sees it and can restore it.
TEST_F(TeamHistory, AnotherProgramsSaveKeepsAVersionWithItsUser)
{
    AddNote(1, 1, QStringLiteral("共享"), QStringLiteral("原文"), 0, Day0 - 1);
    TOtherProgram other = OtherProgram();
    TDbError error;
    ASSERT_TRUE(T007NoteStore(other.Database.get()).WriteText(1, QStringLiteral("Content"), QStringLiteral("对方改的"), Day0,
                                                              &error))
        << qPrintable(error.Text);
    QList<T007NoteVersion> versions;
    const T007NoteHistoryStore history(&FDatabase);
    ASSERT_TRUE(history.ListVersions(1, versions, &error)) << qPrintable(error.Text);
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(versions.first().UserName, TFbTestServer::TeamUser());
    ASSERT_TRUE(history.RestoreVersion(1, versions.first().HistoryID, Day0 + 0.1, &error)) << qPrintable(error.Text);
    EXPECT_EQ(Stored(1).Content, QStringLiteral("原文"));
}
