#pragma once

// A Firebird server of the test's own: the Debian server binary started on a free loopback port
// with a private root folder (configuration, security database with the users below, lock
// folder, database folder). Nothing of the machine's own server or its files is used or touched.
//
// Users: SYSDBA (the administrator) and TEAM, who may create databases and owns those the tests
// make, as the README's team set-up has it.

#include "data/fb_connection.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

class TFbTestServer {
public:
    TFbTestServer();
    ~TFbTestServer();   // stops the server and removes its folder
    TFbTestServer(const TFbTestServer&) = delete;
    TFbTestServer& operator=(const TFbTestServer&) = delete;

    // The server program is installed (false: the reason in AWhy).
    static bool Available(QString* AWhy = nullptr);

    // Makes the folder (first time only) and starts the server; answers once it accepts
    // connections. False with the reason in AError.
    bool Start(QString* AError = nullptr);
    // Ends the server as the system's service manager would (SIGTERM), and waits for it.
    void Stop();
    // Ends it at once (SIGKILL): a server that simply goes away.
    void Kill();
    bool IsRunning() const;

    // The server's page cache per database, in pages; set before the first Start. Small for
    // tests; a benchmark gives the embedded engine's default.
    int CachePages = 256;
    // Lines added to the server's firebird.conf; set before the first Start (a server that offers
    // no encrypted wire, say).
    QString ExtraConfig;

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    int Port() const { return FPort; }
    QString Root() const { return FRoot.path(); }
    QString DataFolder() const;
    static QString TeamUser() { return QStringLiteral("TEAM"); }
    static QString TeamPassword() { return QStringLiteral("team-pw-1"); }
    static QString AdminPassword() { return QStringLiteral("admin-pw-1"); }
    // The alias the server's databases.conf gives DataFolder()/team.fdb.
    static QString TeamAlias() { return QStringLiteral("team"); }

    // Connection parameters for a database of the server (a path in DataFolder or an alias),
    // as the team user.
    TFbConnectParams Params(const QString& ADatabase) const;
    // A new empty database on the server, owned by the team user; ADatabase as for Params.
    bool CreateDatabase(const QString& ADatabase, QString* AError = nullptr);

private:
    bool Prepare(QString* AError);
    bool RunIsql(const QString& ADatabase, const QString& AInput, QString* AError);
    bool WaitUntilAnswering(QString* AError);

    QTemporaryDir FRoot;
    bool FPrepared = false;
    int FPort = 0;
    std::unique_ptr<QProcess> FProcess;
};

// One server for a whole test program, started on first use and stopped when the program ends.
// Tests that stop or kill a server make one of their own instead.
TFbTestServer* SharedTestServer(QString* AError = nullptr);
