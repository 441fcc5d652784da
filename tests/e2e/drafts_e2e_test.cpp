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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "support/test_waits.h"

#include <csignal>
#include <iostream>

namespace {

const QString kMainWindow = QStringLiteral("MainForm");
const QString kBox = QStringLiteral("UserPromptBox");
const QString kStored = QStringLiteral("stored text");

struct TNote {
    QString Title;
    QString Content;
    double Update = 0;
};

class QuilletDrafts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_TRUE(FDisplay.Start());
        ASSERT_TRUE(FDir.isValid());
        FProgramDir = FDir.filePath("Notes");
        QDir().mkpath(FProgramDir);
        QDir().mkpath(FDir.filePath("home/Documents"));
        QDir().mkpath(FDir.filePath("run"));
        QFile::setPermissions(FDir.filePath("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PATH), FProgramDir + "/Quillet"));
        WriteLoopbackSiteLinks(FProgramDir + "/Options.ini");
        // The first start makes the database; then one note to type into.
        Start();
        ASSERT_TRUE(WaitForMainWindow());
        ASSERT_TRUE(Stop(SIGTERM));
        ASSERT_EQ(Execute("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT, FLAG, CREATIONDATETIME, "
                          "UPDATEDATETIME) values (1, 1, 'E2E', 'stored text', 0, '2024-05-10 09:00', "
                          "'2024-05-10 09:00')"),
                  1);
    }
    void TearDown() override
    {
        if (HasFailure()) {
            QFile log(FDir.filePath("program.log"));
            if (log.open(QIODevice::ReadOnly))
                std::cerr << "---- what the program said ----\n" << log.readAll().right(4000).toStdString() << "\n";
        }
        if (FProgram.state() != QProcess::NotRunning) {
            FProgram.kill();
            FProgram.waitForFinished(10000);
        }
    }

    void Start()
    {
        // A killed program leaves its last probe file behind; its places are not this one's.
        QFile::remove(FProbe.Path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", FDisplay.Name);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", FDir.filePath("home"));
        env.insert("XDG_RUNTIME_DIR", FDir.filePath("run"));
        env.insert("KIBLETS_WIDGET_PROBE", FProbe.Path());
        FProgram.setProcessEnvironment(env);
        FProgram.setWorkingDirectory(FProgramDir);
        FProgram.setProcessChannelMode(QProcess::MergedChannels);
        FProgram.setStandardOutputFile(FDir.filePath("program.log"), QIODevice::Append);
        FProgram.start(FProgramDir + "/Quillet", {});
        ASSERT_TRUE(FProgram.waitForStarted(10000));
    }
    bool WaitForMainWindow()
    {
        return WaitFor([this] { return FProbe.Widget(kMainWindow, {"frmDetail", "RichEdit1"}).has_value(); }, 60000);
    }
    bool Stop(int ASignal)
    {
        ::kill(static_cast<pid_t>(FProgram.processId()), ASignal);
        return FProgram.waitForFinished(60000);
    }

    bool Click(const QString& AWindow, const QStringList& ANames, int AButton = 1)
    {
        const auto w = FProbe.Widget(AWindow, ANames);
        if (!w)
            return false;
        XDo(FDisplay.Name, {"mousemove", QString::number(w->Center().x()), QString::number(w->Center().y()), "click",
                            QString::number(AButton)});
        return true;
    }
    // Comes back once the program has handled every key and click sent before: the editor's own
    // menu only opens after them.
    void SyncWithProgram()
    {
        // A window placed again just after it showed may not be where the probe last said: the
        // click is repeated at the place the probe says now.
        bool opened = false;
        for (int attempt = 0; attempt < 15 && !opened; ++attempt) {
            ASSERT_TRUE(Click(kMainWindow, {"frmDetail", "RichEdit1"}, 3)) << FProbe.WindowsText();
            opened = WaitFor([this] { return !FProbe.Windows("QMenu").isEmpty(); }, 2000);
        }
        ASSERT_TRUE(opened) << FProbe.WindowsText();
        XDo(FDisplay.Name, {"key", "Escape"});
        ASSERT_TRUE(WaitFor([this] { return FProbe.Windows("QMenu").isEmpty(); }, 30000));
    }
    // The caret at the end of the note's text in the pane, the list having shown the note there.
    void ReadyToType()
    {
        ASSERT_TRUE(Click(kMainWindow, {"frmDetail", "RichEdit1"}));
        // Twice: between the two rounds the list's 100 ms delay has surely run, so the pane shows
        // the note and takes typing.
        SyncWithProgram();
        SyncWithProgram();
        ASSERT_TRUE(Click(kMainWindow, {"frmDetail", "RichEdit1"}));
        XDo(FDisplay.Name, {"key", "ctrl+End"});
    }
    bool AnswerRecovery(const QString& AButton)
    {
        if (!WaitFor([&] { return FProbe.Widget(kBox, {AButton}).has_value(); }, 60000))
            return false;
        Click(kBox, {AButton});
        return WaitFor([this] { return FProbe.Windows(kBox).isEmpty(); }, 30000);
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
        QList<T007NoteDraft> list;
        const QDir dir(FProgramDir + "/mini007_drafts");
        for (const QString& name : dir.entryList({"*.draft"}, QDir::Files)) {
            QFile f(dir.filePath(name));
            T007NoteDraft d;
            QString why;
            EXPECT_TRUE(f.open(QIODevice::ReadOnly) && Tx007DraftFile::Decode(f.readAll(), d, &why))
                << name.toStdString() << ": " << why.toStdString();
            list << d;
        }
        EXPECT_FALSE(dir.exists("damaged")) << "a draft file was found damaged";
        return list;
    }

    TVirtualDisplay FDisplay;
    QTemporaryDir FDir;
    QString FProgramDir;
    TWidgetProbeFile FProbe{FDir.filePath("probe.txt")};
    QProcess FProgram;
};

} // namespace

TEST_F(QuilletDrafts, TextTypedBeforeAKillComesBackOrGoesAsTheUserSays)
{
    const double stored = Note(1).Update;

    // Typed, then SIGKILL two seconds after the last key: the draft has it, the note does not.
    Start();
    ASSERT_TRUE(WaitForMainWindow()) << FProbe.WindowsText();
    ReadyToType();
    XDo(FDisplay.Name, {"type", "--delay", "20", " and typed before the kill"});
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
    ASSERT_TRUE(WaitForMainWindow()) << FProbe.WindowsText();
    ReadyToType();
    XDo(FDisplay.Name, {"type", "--delay", "20", " discarded"});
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
    for (int round = 0; round < 3; ++round) {
        bool offered = false;
        for (const T007NoteDraft& d : Drafts())
            offered = offered || d.Content != stored;
        Start();
        if (offered) {
            ASSERT_TRUE(AnswerRecovery("btnKeepDraft")) << FProbe.WindowsText();
        }
        ASSERT_TRUE(WaitForMainWindow()) << FProbe.WindowsText();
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
    // What the last draft holds is what a restore writes, whole.
    const QList<T007NoteDraft> last = Drafts();
    Start();
    if (!last.isEmpty() && last.first().Content != stored) {
        ASSERT_TRUE(AnswerRecovery("btnRestoreDraft")) << FProbe.WindowsText();
    }
    ASSERT_TRUE(WaitForMainWindow());
    ASSERT_TRUE(Stop(SIGTERM));
    EXPECT_TRUE(Note(1).Content == (last.isEmpty() ? stored : last.first().Content));
}

TEST_F(QuilletDrafts, ClosingWithAChangeTheDatabaseRefusesKeepsItAndOneSigtermEndsTheProgram)
{
    // The database refuses to change notes, as a full disk does.
    Execute("create exception E_TEST_NO_SPACE 'could not write: disk full'");
    Execute("create trigger T_TEST_NO_SPACE for T_007_ARTICLE before update as begin exception E_TEST_NO_SPACE; end");

    Start();
    ASSERT_TRUE(WaitForMainWindow()) << FProbe.WindowsText();
    ReadyToType();
    XDo(FDisplay.Name, {"type", "--delay", "20", " kept on closing"});
    SyncWithProgram();
    // Nobody is there to answer, as at a logout or shutdown: the one SIGTERM keeps the text as a
    // draft and ends the program, without a question.
    ASSERT_TRUE(Stop(SIGTERM)) << "the program stayed";
    EXPECT_EQ(FProgram.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProgram.exitCode(), 0);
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
