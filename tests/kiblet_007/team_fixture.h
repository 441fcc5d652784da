#pragma once

// The notepad on a notebook shared on a Firebird server: the notepad fixture with its database
// made on the test's own server (a new database per test), the program's database object set up
// for the server as the host does it, and other programs on the same notebook.

#include "notepad_fixture.h"

#include "support/fb_test_server.h"

#include <QUuid>

class TTeamNotepadFixture : public TNotepadFixture {
protected:
    void SetUp() override
    {
        QString why;
        if (!TFbTestServer::Available(&why))
            GTEST_SKIP() << qPrintable(why);
        FServer = Server(&why);
        ASSERT_NE(FServer, nullptr) << qPrintable(why);
        FDatabaseName = FServer->DataFolder() + QStringLiteral("/team-")
            + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".fdb");
        TNotepadFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // As the host does it for a [Database] section: the same attachment, now by the server.
        FDatabase.SetConnectionParams_Remote(FServer->Host(), FServer->Port(), FDatabaseName,
                                             TFbTestServer::TeamUser(), TFbTestServer::TeamPassword(),
                                             QStringLiteral("UTF8"));
        ASSERT_TRUE(FDatabase.OpenConnection()) << qPrintable(FDatabase.LastError().Text);
        ASSERT_TRUE(FDatabase.IsRemote());
    }

    TFbConnectParams NewDatabaseParams() const override { return FServer->Params(FDatabaseName); }

    // The shared server; a test that stops its server gives one of its own.
    virtual TFbTestServer* Server(QString* AWhy) { return SharedTestServer(AWhy); }

    // Another program on the same notebook: its own attachment and database object.
    struct TOtherProgram {
        std::unique_ptr<TFbConnection> Connection;
        std::unique_ptr<TAnyDB_Firedac_Firebird> Database;
    };
    TOtherProgram OtherProgram()
    {
        TOtherProgram p;
        p.Connection = SecondConnection();
        p.Database = std::make_unique<TAnyDB_Firedac_Firebird>();
        p.Database->BindConnection(p.Connection.get());
        return p;
    }

    TFbTestServer* FServer = nullptr;
    QString FDatabaseName;
};
