// The real notepad on a virtual X display, killed as power cuts and crashes kill it: what was
// typed comes back at the next start as the user decides, never as half a text, and a change the
// database refuses is kept when the program is closed.
#include "data/fb_connection.h"
#include "kiblets/007/note_draft.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include "e2e/e2e_notepad.h"

#include <algorithm>
#include <csignal>

namespace {

const QString kBox = QStringLiteral("UserPromptBox");
const QString kStored = QStringLiteral("stored text");

struct TNote {
    QString Title;
    QString Content;
    double Update = 0;
};

class QuilletDrafts : public TNotepadWindowTest {
protected:
    void SetUpNotebook() override
    {
        // The first start makes the database; then one note to type into.
        Start();
        ASSERT_TRUE(WaitForMainWindow());
        ASSERT_TRUE(Stop(SIGTERM));
        ASSERT_EQ(Execute("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT, FLAG, CREATIONDATETIME, "
                          "UPDATEDATETIME) values (1, 1, 'E2E', 'stored text', 0, '2024-05-10 09:00', "
                          "'2024-05-10 09:00')"),
                  1);
    }

    bool AnswerRecovery(const QString& AButton)
    {
        if (!WaitFor([&] { return FProbe.Widget(kBox, {AButton}).has_value(); }, 60000))
            return false;
        const QList<TProbedWidget> shown = FProbe.Windows(kBox);
        if (shown.isEmpty())
            return false;
        const auto answered = shown.first().WindowId;
        Click(kBox, {AButton});
        // The next draft's question may follow at once: the answered box is gone when no box
        // with its window is left, whether or not another one is already up.
        return WaitFor(
            [&] {
                for (const TProbedWidget& w : FProbe.Windows(kBox))
                    if (w.WindowId == answered)
                        return false;
                return true;
            },
            30000);
    }
    // One question per draft, each answered the same way.
    bool AnswerRecoveries(int ACount, const QString& AButton)
    {
        for (int i = 0; i < ACount; ++i)
            if (!AnswerRecovery(AButton))
                return false;
        return true;
    }

    int Execute(const QString& ASql)
    {
        TFbConnection db;
        TFbConnectParams params;
        params.DatabasePath = FProgramDir + "/mini007.fdb";
        if (!db.Attach(params)) {
            ADD_FAILURE() << db.LastError().toStdString();
            return -1;
        }
        const int rows = db.Execute(ASql);
        EXPECT_GE(rows, 0) << db.LastError().toStdString();
        return rows;
    }
    TNote Note(int AID)
    {
        TFbConnection db;
        TFbConnectParams params;
        params.DatabasePath = FProgramDir + "/mini007.fdb";
        TNote n;
        TFbRows rows;
        if (!db.Attach(params)
            || !db.Select("select TITLE, CONTENT, UPDATEDATETIME from T_007_ARTICLE where ARTICLEID=:ID",
                          TFbParams{{QStringLiteral("ID"), AID}}, rows)
            || rows.Rows.size() != 1) {
            ADD_FAILURE() << "note " << AID << " not read: " << db.LastError().toStdString();
            return n;
        }
        n.Title = rows.Rows[0][0].toString();
        n.Content = rows.Rows[0][1].toString();
        n.Update = rows.Rows[0][2].toDouble();
        return n;
    }
    // Every draft file of the folder, each of which must be whole.
    QList<T007NoteDraft> Drafts()
    {
        const QDir dir(FProgramDir + "/mini007_drafts");
        const QList<T007NoteDraft> list = DraftsIn(dir);
        EXPECT_FALSE(dir.exists("damaged")) << "a draft file was found damaged";
        return list;
    }
};

} // namespace

TEST_F(QuilletDrafts, TextTypedBeforeAKillComesBackOrGoesAsTheUserSays)
{
    const double stored = Note(1).Update;

    // Typed, then SIGKILL two seconds after the last key: the draft has it, the note does not.
    Start();
    ASSERT_TRUE(WaitForMainWindow());
    ReadyToType();
    Type(" and typed before the kill");
    SyncWithProgram();
    QThread::msleep(2000);   // the scenario: the power goes two seconds after the last key
    ASSERT_TRUE(Stop(SIGKILL));
    EXPECT_EQ(Note(1).Content, kStored);
    ASSERT_EQ(Drafts().size(), 1);

    // The next start asks; restoring saves the text with a new time stamp.
    Start();
    ASSERT_TRUE(AnswerRecovery("btnRestoreDraft")) << FProbe.WindowsText();
    ASSERT_TRUE(Stop(SIGTERM));
    const TNote restored = Note(1);
    EXPECT_EQ(restored.Content, kStored + " and typed before the kill");
    EXPECT_GT(restored.Update, stored);
    EXPECT_TRUE(Drafts().isEmpty());

    // Again, and this time the user discards: the note stays as it was.
    Start();
    ASSERT_TRUE(WaitForMainWindow());
    ReadyToType();
    Type(" discarded");
    SyncWithProgram();
    QThread::msleep(2000);
    ASSERT_TRUE(Stop(SIGKILL));
    Start();
    ASSERT_TRUE(AnswerRecovery("btnDiscardDraft")) << FProbe.WindowsText();
    ASSERT_TRUE(Stop(SIGTERM));
    const TNote after = Note(1);
    EXPECT_EQ(after.Content, restored.Content);
    EXPECT_DOUBLE_EQ(after.Update, restored.Update);
    EXPECT_TRUE(Drafts().isEmpty());
}

TEST_F(QuilletDrafts, KillsWhileDraftsAreBeingWrittenNeverLeaveHalfADraftOrADamagedNote)
{
    // A long note: each draft takes a while to write, so the kills land in writes as well.
    QString stored;
    for (int line = 0; stored.size() < 2000000; ++line)
        stored += QStringLiteral("line %1 of a long note, written long ago\r\n").arg(line);
    stored += kStored;
    int updated = -1;
    {
        TFbConnection db;
        TFbConnectParams params;
        params.DatabasePath = FProgramDir + "/mini007.fdb";
        ASSERT_TRUE(db.Attach(params)) << db.LastError().toStdString();
        updated = db.Execute("update T_007_ARTICLE set CONTENT=:C where ARTICLEID=1",
                             TFbParams{{QStringLiteral("C"), stored}});
    }
    ASSERT_EQ(updated, 1);
    const QString typed = QStringLiteral(" the quick brown fox jumps over the lazy dog 0123456789");
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int killedInWrite = 0;
    const auto offered = [&] {
        int count = 0;
        for (const T007NoteDraft& d : Drafts())
            count += d.Content != stored ? 1 : 0;
        return count;
    };
    for (int round = 0; round < 3; ++round) {
        // The drafts kept in the rounds before are all asked about again (and kept again).
        Start();
        ASSERT_TRUE(AnswerRecoveries(offered(), "btnKeepDraft")) << FProbe.WindowsText();
        ASSERT_TRUE(WaitForMainWindow());
        ReadyToType();
        // Killed while the keys still come in, so drafts are written (and renamed) around the kill.
        QProcess typing;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", FDisplay.Name);
        typing.setProcessEnvironment(env);
        typing.start("xdotool", {"type", "--delay", "15", typed});
        // Every other round the kill comes the moment a draft is seen being written (its
        // temporary file exists), the others at a random moment.
        const int delay = 800 + static_cast<int>(random.bounded(1700));
        const bool inWrite = round % 2 == 0;
        const QDir folder(FProgramDir + "/mini007_drafts");
        QElapsedTimer clock;
        clock.start();
        bool caught = false;
        while (clock.elapsed() < (inWrite ? 5000 : delay) && !caught) {
            caught = inWrite && !folder.entryList({".~*"}, QDir::Files | QDir::Hidden).isEmpty();
            QThread::usleep(300);
        }
        ASSERT_TRUE(Stop(SIGKILL));
        killedInWrite += caught ? 1 : 0;
        typing.kill();
        typing.waitForFinished(10000);

        const TNote note = Note(1);
        EXPECT_TRUE(note.Content == stored) << "seed " << seed << ", round " << round << ", kill after " << delay
                                            << " ms: ..." << note.Content.right(80).toStdString() << " ("
                                            << note.Content.size() << " characters)";
        for (const T007NoteDraft& d : Drafts()) {
            // Whatever moment it was taken, a draft is the note with a beginning of what was typed.
            EXPECT_TRUE(d.Content.startsWith(stored) && typed.startsWith(d.Content.mid(stored.size())))
                << "seed " << seed << ", round " << round << ": ..." << d.Content.right(80).toStdString();
        }
    }
    RecordProperty("killed_while_a_draft_was_written", killedInWrite);
    // Restored oldest first, the newest draft is what the note holds at the end, whole. A draft
    // equal to what the note holds by then is not asked about.
    QList<T007NoteDraft> left = Drafts();
    std::sort(left.begin(), left.end(), [](const T007NoteDraft& A, const T007NoteDraft& B) {
        return A.SavedAt != B.SavedAt ? A.SavedAt < B.SavedAt : A.Key < B.Key;
    });
    QString newest = stored;
    int toRestore = 0;
    for (const T007NoteDraft& d : left) {
        if (d.Content != newest) {
            ++toRestore;
            newest = d.Content;
        }
    }
    Start();
    ASSERT_TRUE(AnswerRecoveries(toRestore, "btnRestoreDraft")) << FProbe.WindowsText();
    ASSERT_TRUE(WaitForMainWindow());
    ASSERT_TRUE(Stop(SIGTERM));
    EXPECT_TRUE(Note(1).Content == newest);
}

TEST_F(QuilletDrafts, ADraftKeptForLaterIsNeitherOverwrittenNorLostBySavingTheNote)
{
    // A kill leaves a draft; the next start keeps it for later.
    Start();
    ASSERT_TRUE(WaitForMainWindow());
    ReadyToType();
    Type(" first text");
    SyncWithProgram();
    QThread::msleep(2000);   // the power goes two seconds after the last key
    ASSERT_TRUE(Stop(SIGKILL));
    ASSERT_EQ(Drafts().size(), 1);
    Start();
    ASSERT_TRUE(AnswerRecovery("btnKeepDraft")) << FProbe.WindowsText();

    // Typing in the same note and saving it touches neither the kept draft nor its text.
    ASSERT_TRUE(WaitForMainWindow());
    ReadyToType();
    Type(" second text");
    SyncWithProgram();
    Key("ctrl+s");
    SyncWithProgram();
    ASSERT_TRUE(Stop(SIGTERM));
    EXPECT_EQ(Note(1).Content, kStored + " second text");
    const QList<T007NoteDraft> left = Drafts();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().Content, kStored + " first text");

    // The next start asks about it again; restoring it brings the first text back.
    Start();
    ASSERT_TRUE(AnswerRecovery("btnRestoreDraft")) << FProbe.WindowsText();
    ASSERT_TRUE(Stop(SIGTERM));
    EXPECT_EQ(Note(1).Content, kStored + " first text");
    EXPECT_TRUE(Drafts().isEmpty());
}

TEST_F(QuilletDrafts, ClosingWithAChangeTheDatabaseRefusesKeepsItAndOneSigtermEndsTheProgram)
{
    // The database refuses to change notes, as a full disk does.
    Execute("create exception E_TEST_NO_SPACE 'could not write: disk full'");
    Execute("create trigger T_TEST_NO_SPACE for T_007_ARTICLE before update as begin exception E_TEST_NO_SPACE; end");

    Start();
    ASSERT_TRUE(WaitForMainWindow());
    ReadyToType();
    Type(" kept on closing");
    SyncWithProgram();
    // Nobody is there to answer, as at a logout or shutdown: the one SIGTERM keeps the text as a
    // draft and ends the program, without a question.
    ASSERT_TRUE(Stop(SIGTERM)) << "the program stayed";
    EXPECT_EQ(FProgram->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProgram->exitCode(), 0);
    EXPECT_EQ(Note(1).Content, kStored);
    const QList<T007NoteDraft> drafts = Drafts();
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts.first().Content, kStored + " kept on closing");

    // Space again: the next start offers it back.
    Execute("drop trigger T_TEST_NO_SPACE");
    Start();
    ASSERT_TRUE(AnswerRecovery("btnRestoreDraft")) << FProbe.WindowsText();
    ASSERT_TRUE(Stop(SIGTERM));
    EXPECT_EQ(Note(1).Content, kStored + " kept on closing");
}
