#pragma once

// The real notepad in a window of its own, driven as a person drives it: started, typed into in
// the pane of the current note, and ended by a signal. Also the notebook of a test of its own on
// the shared test server, and the options that open it.

#include "kiblets/007/note_draft.h"
#include "support/fb_test_server.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include "e2e/e2e_program.h"

class TNotepadWindowTest : public TProgramWindowTest {
protected:
    inline static const QString kMainWindow = QStringLiteral("MainForm");
    inline static const QStringList kPane = {"frmDetail", "RichEdit1"};

    void SetUp() override
    {
        SetUpProgram(QStringLiteral(QUILLET_PATH));
        if (!IsSkipped() && !HasFatalFailure())
            SetUpNotebook();
    }

    // What the test puts in place, with the program's folder ready, before its own first start.
    virtual void SetUpNotebook() {}

    void Start() { ASSERT_TRUE(StartProgram()); }

    // The main window is up with the note's pane.
    ::testing::AssertionResult WaitForMainWindow() { return WaitForWidget(kMainWindow, kPane); }

    // Sends the signal; whether the program ended within a minute.
    bool Stop(int ASignal)
    {
        ::kill(static_cast<pid_t>(FProgram->processId()), ASignal);
        return FProgram->waitForFinished(60000);
    }

    // Comes back once the program has handled every key and click sent before: the editor's own
    // menu only opens after them. A window placed again just after it showed may not be where the
    // probe last said, so the click is repeated often, at the place the probe says now.
    void SyncWithProgram() { ASSERT_TRUE(TProgramWindowTest::SyncWithProgram(kMainWindow, kPane, 15, 2000)); }

    // The caret at the end of the current note's text in the pane, the list having shown the note
    // there.
    void ReadyToType()
    {
        ASSERT_TRUE(Click(kMainWindow, kPane));
        // Twice: between the two rounds the list's 100 ms delay has surely run, so the pane shows
        // the note and takes typing.
        SyncWithProgram();
        SyncWithProgram();
        ASSERT_TRUE(Click(kMainWindow, kPane));
        Key("ctrl+End");
    }

    // The draft files of a drafts folder, each of which must be whole.
    static QList<T007NoteDraft> DraftsIn(const QDir& AFolder)
    {
        QList<T007NoteDraft> list;
        for (const QString& name : AFolder.entryList({"*.draft"}, QDir::Files)) {
            QFile f(AFolder.filePath(name));
            T007NoteDraft d;
            QString why;
            EXPECT_TRUE(f.open(QIODevice::ReadOnly) && Tx007DraftFile::Decode(f.readAll(), d, &why))
                << name.toStdString() << ": " << why.toStdString();
            list << d;
        }
        return list;
    }
};

// A notebook of the test's own on the shared test server.
struct TServerNotebook {
    TFbTestServer* Server = nullptr;
    QString Database;

    // A new empty database on the shared server (which must be available).
    ::testing::AssertionResult Create()
    {
        QString why;
        Server = SharedTestServer(&why);
        if (!Server)
            return ::testing::AssertionFailure() << qPrintable(why);
        Database = Server->DataFolder()
            + QStringLiteral("/e2e-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        if (!Server->CreateDatabase(Database, &why))
            return ::testing::AssertionFailure() << qPrintable(why);
        return ::testing::AssertionSuccess();
    }

    TFbConnectParams Params() const { return Server->Params(Database); }

    // The [Database] section of the options in the program's folder: the notebook, as the team
    // user, with the password in team.password beside the program.
    ::testing::AssertionResult WriteOptions(const QString& AProgramDir) const
    {
        QFile options(AProgramDir + "/Options.ini");
        if (!options.open(QIODevice::Append))
            return ::testing::AssertionFailure() << "Options.ini could not be opened";
        options.write(QStringLiteral("\r\n[Database]\r\nServer=%1\r\nPort=%2\r\nDatabase=%3\r\nUser=%4\r\n"
                                     "PasswordFile=team.password\r\n")
                          .arg(Server->Host())
                          .arg(Server->Port())
                          .arg(Database, TFbTestServer::TeamUser())
                          .toUtf8());
        return ::testing::AssertionSuccess();
    }

    static ::testing::AssertionResult WritePassword(const QString& AProgramDir, const QByteArray& APassword,
                                                    QFileDevice::Permissions AMode)
    {
        QFile f(AProgramDir + "/team.password");
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "team.password could not be written";
        f.write(APassword + "\n");
        f.close();
        if (!f.setPermissions(AMode))
            return ::testing::AssertionFailure() << "team.password's permissions could not be set";
        return ::testing::AssertionSuccess();
    }
};
