// The data layer against a real Firebird server started by the test: reaching it, the messages
// when it cannot be reached, and a server that goes away in the middle of a session.

#include "data/any_db.h"
#include "data/database_backup.h"
#include "data/dataset.h"
#include "data/fb_connection.h"
#include "data/fb_services.h"
#include "data/field.h"
#include "support/fb_test_server.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QString NewDatabaseName()
{
    return QStringLiteral("c%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

} // namespace

class ServerConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        if (!TFbTestServer::Available(&why))
            GTEST_SKIP() << qPrintable(why);
        FServer = SharedTestServer(&why);
        ASSERT_NE(FServer, nullptr) << qPrintable(why);
    }
    QString NewDatabase()
    {
        const QString path = FServer->DataFolder() + QLatin1Char('/') + NewDatabaseName();
        QString error;
        EXPECT_TRUE(FServer->CreateDatabase(path, &error)) << qPrintable(error);
        return path;
    }

    TFbTestServer* FServer = nullptr;
};

TEST_F(ServerConnection, ReachesTheServerByPathOrAliasAndNeverOpensAFileForAServerAddress)
{
    const QString path = NewDatabase();
    TFbConnection c;
    ASSERT_TRUE(c.Attach(FServer->Params(path))) << qPrintable(c.LastError());
    EXPECT_TRUE(c.IsRemote());
    QVariant user;
    ASSERT_TRUE(c.SelectScalar(QStringLiteral("select current_user from rdb$database"), {}, user));
    EXPECT_EQ(user.toString().trimmed(), TFbTestServer::TeamUser());
    // The notes cross the network encrypted.
    QVariant encrypted;
    ASSERT_TRUE(c.SelectScalar(QStringLiteral("select rdb$get_context('SYSTEM', 'WIRE_ENCRYPTED') from rdb$database"),
                               {}, encrypted));
    EXPECT_EQ(encrypted.toString().trimmed(), QStringLiteral("TRUE"));
    c.Detach();

    QString error;
    ASSERT_TRUE(FServer->CreateDatabase(TFbTestServer::TeamAlias(), &error) || error.contains(QLatin1String("exist")))
        << qPrintable(error);
    TFbConnection byAlias;
    EXPECT_TRUE(byAlias.Attach(FServer->Params(TFbTestServer::TeamAlias()))) << qPrintable(byAlias.LastError());

    // The server's file path given as a server address on a port where nobody listens: the
    // attach fails over the network and never falls back to the embedded engine on the file,
    // which this process could open.
    TFbConnectParams wrongPort = FServer->Params(path);
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    wrongPort.Port = probe.serverPort();
    probe.close();
    TFbConnection refused;
    EXPECT_FALSE(refused.Attach(wrongPort));
    EXPECT_FALSE(refused.LastError().isEmpty());
}

// A machine posing as the server cannot have the notes in the clear or a crackable login: a
// server that offers no encrypted wire, or only the legacy login, is refused with a message
// that says why.
TEST(InsecureServer, IsRefusedWithAMessageThatSaysWhy)
{
    QString why;
    if (!TFbTestServer::Available(&why))
        GTEST_SKIP() << qPrintable(why);
    const struct {
        const char* config;
        const char* said;
    } cases[] = {
        {"WireCrypt = Disabled", "不提供加密的网络连接"},
        {"AuthServer = Legacy_Auth", "不接受 SRP 登录"},
    };
    for (const auto& c : cases) {
        TFbTestServer server;
        server.ExtraConfig = QString::fromLatin1(c.config);
        ASSERT_TRUE(server.Start(&why)) << qPrintable(why);
        const QString path = server.DataFolder() + QStringLiteral("/plain.fdb");
        TFbConnection connection;
        // The same request makes a database on a server that offers both.
        EXPECT_FALSE(connection.CreateDatabase(server.Params(path))) << c.config;
        EXPECT_TRUE(connection.LastError().contains(QString::fromUtf8(c.said))) << qPrintable(connection.LastError());
        EXPECT_FALSE(connection.LastError().contains(TFbTestServer::TeamPassword()));
    }
}

TEST_F(ServerConnection, TheConnectionMessageNamesTheServerAndDatabaseButNeverThePassword)
{
    const QString path = NewDatabase();
    TFbConnection connection;
    TAnyDB_Firedac_Firebird db;
    db.BindConnection(&connection);

    struct TCase {
        const char* Name;
        int Port;
        QString User;
        QString Password;
    };
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int closedPort = probe.serverPort();
    probe.close();
    const QString secret = QStringLiteral("not-the-password-77");
    const TCase cases[] = {
        {"nobody listens", closedPort, TFbTestServer::TeamUser(), TFbTestServer::TeamPassword()},
        {"refused login", FServer->Port(), TFbTestServer::TeamUser(), secret},
        {"unknown user", FServer->Port(), QStringLiteral("NOBODY"), secret},
    };
    for (const TCase& c : cases) {
        db.SetConnectionParams_Remote(FServer->Host(), c.Port, path, c.User, c.Password, QStringLiteral("UTF8"));
        EXPECT_FALSE(db.OpenConnection()) << c.Name;
        const QString text = db.LastError().Text;
        EXPECT_EQ(db.LastError().Kind, TDbErrorKind::Connect) << c.Name;
        EXPECT_TRUE(text.startsWith(QStringLiteral("数据库连接失败！"))) << c.Name;
        EXPECT_TRUE(text.contains(QStringLiteral("%1/%2@%3").arg(FServer->Host()).arg(c.Port).arg(path)))
            << c.Name << "\n" << qPrintable(text);
        EXPECT_FALSE(text.contains(secret)) << c.Name;
        EXPECT_FALSE(text.contains(TFbTestServer::TeamPassword())) << c.Name;
    }
    db.SetConnectionParams_Remote(FServer->Host(), FServer->Port(), path, TFbTestServer::TeamUser(),
                                  TFbTestServer::TeamPassword(), QStringLiteral("UTF8"));
    EXPECT_TRUE(db.OpenConnection()) << qPrintable(db.LastError().Text);
    EXPECT_TRUE(db.IsRemote());
    EXPECT_EQ(db.ConnectionDescription(), QStringLiteral("%1/%2@%3").arg(FServer->Host()).arg(FServer->Port()).arg(path));
    db.CloseConnection();
}

// A server of its own: this test stops it.
TEST(ServerGoesAway, StatementsFailAsALostConnectionAndWorkAgainOnceTheServerIsBack)
{
    QString why;
    if (!TFbTestServer::Available(&why))
        GTEST_SKIP() << qPrintable(why);
    TFbTestServer server;
    ASSERT_TRUE(server.Start(&why)) << qPrintable(why);
    const QString path = server.DataFolder() + QStringLiteral("/gone.fdb");
    ASSERT_TRUE(server.CreateDatabase(path, &why)) << qPrintable(why);

    TFbConnection c;
    ASSERT_TRUE(c.Attach(server.Params(path))) << qPrintable(c.LastError());
    ASSERT_GE(c.Execute(QStringLiteral("create table T (ID integer not null primary key, TXT varchar(100))")), 0)
        << qPrintable(c.LastError());
    ASSERT_EQ(c.Execute(QStringLiteral("insert into T values (1, 'one')")), 1) << qPrintable(c.LastError());

    TDataSet ds;
    ds.SetConnection(&c);
    ds.SetSQL(QStringLiteral("select * from T"));
    ASSERT_TRUE(ds.Open()) << qPrintable(ds.LastError());

    server.Kill();
    ASSERT_TRUE(ds.Edit());
    ASSERT_TRUE(ds.FieldByName(QStringLiteral("TXT"))->SetAsString(QStringLiteral("typed while it was gone")));
    EXPECT_FALSE(ds.Post());
    EXPECT_EQ(c.LastFailure(), TFbFailure::ConnectionLost) << qPrintable(c.LastError());
    EXPECT_TRUE(c.ConnectionLost());
    // Nothing typed is lost: the row is still being edited with the text.
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TXT"))->AsString(), QStringLiteral("typed while it was gone"));
    // While the server stays away every try fails the same way, quickly.
    EXPECT_FALSE(ds.Post());
    EXPECT_EQ(c.LastFailure(), TFbFailure::ConnectionLost);
    // Any statement of the program says so with the connection message, the server shown.
    TAnyDB_Firedac statement(&c);
    TFbRows rows;
    EXPECT_FALSE(statement.DoSelect_Rows(QStringLiteral("select TXT from T"), rows));
    EXPECT_EQ(statement.LastError().Kind, TDbErrorKind::ConnectionLost);
    EXPECT_TRUE(statement.LastError().Text.startsWith(QStringLiteral("数据库连接失败！")));
    const QString where = QStringLiteral("%1/%2@%3").arg(server.Host()).arg(server.Port()).arg(path);
    EXPECT_TRUE(statement.LastError().Text.contains(where)) << qPrintable(statement.LastError().Text);

    ASSERT_TRUE(server.Start(&why)) << qPrintable(why);
    EXPECT_TRUE(ds.Post()) << qPrintable(ds.LastError());
    EXPECT_FALSE(c.ConnectionLost());
    QVariant stored;
    ASSERT_TRUE(c.SelectScalar(QStringLiteral("select TXT from T where ID=1"), {}, stored)) << qPrintable(c.LastError());
    EXPECT_EQ(stored.toString(), QStringLiteral("typed while it was gone"));
    c.Detach();
}

TEST_F(ServerConnection, ABackupOfTheServersDatabaseIsAPrivateDatabaseFileWithItsRows)
{
    const QString path = NewDatabase();
    TFbConnection live;
    ASSERT_TRUE(live.Attach(FServer->Params(path))) << qPrintable(live.LastError());
    ASSERT_GE(live.Execute(QStringLiteral("create table T (ID integer not null primary key, TXT varchar(100))")), 0)
        << qPrintable(live.LastError());
    ASSERT_EQ(live.Execute(QStringLiteral("insert into T values (1, '公司文档')")), 1) << qPrintable(live.LastError());

    QTemporaryDir folder;
    auto& context = TDatabaseBackupUtils::Context();
    const TDatabaseBackupUtils::TContext saved = context;
    context = TDatabaseBackupUtils::TContext();
    context.Live = &live;
    context.Server = FServer->Params(path);
    const QString target = folder.filePath(QStringLiteral("day/20时00分00秒 退出时备份.bak"));
    QString error;
    const bool made = TDatabaseBackupUtils::BackupFile(target, &error);

    // A server that cannot be reached leaves no file under the name, and says why.
    context.Server.Password = QStringLiteral("wrong-password");
    const QString refused = folder.filePath(QStringLiteral("day/refused.bak"));
    QString refusedError;
    EXPECT_FALSE(TDatabaseBackupUtils::BackupFile(refused, &refusedError));
    EXPECT_FALSE(refusedError.isEmpty());
    EXPECT_FALSE(refusedError.contains(QStringLiteral("wrong-password")));
    context = saved;
    ASSERT_TRUE(made) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(refused));
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("day"))).entryList(QDir::Files),
              QStringList{QStringLiteral("20时00分00秒 退出时备份.bak")});
    EXPECT_EQ(QFileInfo(target).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // The backup is a database file of its own: it opens here, without the server.
    TFbConnection restored;
    TFbConnectParams local;
    local.DatabasePath = target;
    ASSERT_TRUE(restored.Attach(local)) << qPrintable(restored.LastError());
    QVariant text;
    ASSERT_TRUE(restored.SelectScalar(QStringLiteral("select TXT from T where ID=1"), {}, text));
    EXPECT_EQ(text.toString(), QStringLiteral("公司文档"));
    restored.Detach();
    live.Detach();

    // A stream that is not a backup never becomes a database file.
    const QString garbage = folder.filePath(QStringLiteral("garbage.fbk"));
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(QByteArray(100000, 'x'));
    g.close();
    const QString notMade = folder.filePath(QStringLiteral("not-made.fdb"));
    EXPECT_FALSE(TFbServices::RestoreToFile(garbage, notMade, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(notMade));
}
