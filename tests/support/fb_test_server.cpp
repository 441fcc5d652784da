/*
 * Runs a private Firebird server for tests. Start checks that the installed programs exist.
 * Prepare then builds the temporary root once: lock and data folders, firebird.conf,
 * databases.conf, and a security database that isql fills with the two users. Start then launches
 * the server on that root and polls its loopback port until a TCP connect succeeds. The isql runs
 * and the server are given the same FIREBIRD and FIREBIRD_LOCK values, so both see one
 * configuration and one security database. Stop and Kill drop only the process, not FRoot,
 * FPrepared or FPort, so a later Start reuses the prepared folder and port.
 */
#include "support/fb_test_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>


namespace {

const char* const kServerProgram = "/usr/sbin/firebird";
const char* const kIsqlProgram = "/usr/bin/isql-fb";
const char* const kSecurityScript = "/usr/share/firebird/3.0/security.sql";

bool WriteFile(const QString& APath, const QByteArray& AText, QString* AError)
{
    QFile f(APath);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(AText) == AText.size())
        return true;
    if (AError)
        *AError = QStringLiteral("cannot write %1").arg(APath);
    return false;
}

// Listening on port 0 makes the system choose a free port, which is then read back. The probe
// stops listening when it goes out of scope on return, leaving the port unbound for the server.
// Returns 0 when listening fails.
int FreeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

TFbTestServer::TFbTestServer() = default;

TFbTestServer::~TFbTestServer()
{
    Stop();
}

bool TFbTestServer::Available(QString* AWhy)
{
    // The three paths are checked in order, and only the first missing one is reported.
    for (const char* program : {kServerProgram, kIsqlProgram, kSecurityScript}) {
        if (!QFileInfo::exists(QLatin1String(program))) {
            if (AWhy)
                *AWhy = QStringLiteral("%1 is missing (Debian packages firebird3.0-server, firebird3.0-utils)")
                            .arg(QLatin1String(program));
            return false;
        }
    }
    return true;
}

QString TFbTestServer::DataFolder() const
{
    return FRoot.filePath(QStringLiteral("data"));
}

TFbConnectParams TFbTestServer::Params(const QString& ADatabase) const
{
    TFbConnectParams p;
    p.Server = Host();
    p.Port = FPort;
    p.DatabasePath = ADatabase;
    p.UserName = TeamUser();
    p.Password = TeamPassword();
    p.ConnectTimeoutSeconds = 5;
    // Test databases are thrown away: commits need not wait for the disk.
    p.ForcedWrites = false;
    return p;
}

// Runs isql-fb as SYSDBA with AInput on its standard input, either on ADatabase or, when it is
// empty, with no database so the input can create one. -bail stops at the first failing statement.
// Success needs a normal exit with code 0 and no output at all: with -q and merged channels, any
// text printed is taken as the error.
bool TFbTestServer::RunIsql(const QString& ADatabase, const QString& AInput, QString* AError)
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The embedded engine of isql reads this root's configuration, so users go into this
    // root's security database.
    env.insert(QStringLiteral("FIREBIRD"), Root());
    // Start gives the server the same lock folder.
    env.insert(QStringLiteral("FIREBIRD_LOCK"), FRoot.filePath(QStringLiteral("lock")));
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"), QStringLiteral("SYSDBA")};
    if (!ADatabase.isEmpty())
        args << ADatabase;
    isql.start(QLatin1String(kIsqlProgram), args);
    if (!isql.waitForStarted(10000)) {
        if (AError)
            *AError = QStringLiteral("isql-fb did not start");
        return false;
    }
    // Closing the write channel gives isql end of input, so it exits after the last statement
    // instead of running into the 60-second wait.
    isql.write(AInput.toUtf8());
    isql.closeWriteChannel();
    const bool finished = isql.waitForFinished(60000);
    const QString output = QString::fromUtf8(isql.readAll());
    if (finished && isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0 && output.trimmed().isEmpty())
        return true;
    if (AError)
        *AError = QStringLiteral("isql-fb failed: %1").arg(output);
    return false;
}

// FPrepared is set only after every step has succeeded, so a failure part way leaves it false.
bool TFbTestServer::Prepare(QString* AError)
{
    if (FPrepared)
        return true;
    if (!FRoot.isValid()) {
        if (AError)
            *AError = QStringLiteral("no temporary folder");
        return false;
    }
    QDir root(Root());
    if (!root.mkpath(QStringLiteral("lock")) || !root.mkpath(QStringLiteral("data")))
        return false;
    const QString security = FRoot.filePath(QStringLiteral("security3.fdb"));
    // The port is chosen only here, so restarts after Stop or Kill keep the same port.
    FPort = FreeLoopbackPort();
    if (FPort <= 0) {
        if (AError)
            *AError = QStringLiteral("no free loopback port");
        return false;
    }
    // DatabaseAccess Restrict limits the server to database files in DataFolder. CachePages and
    // ExtraConfig are read only here, and this file is written once, so both must be set before
    // the first Start.
    const QByteArray conf = QStringLiteral("ServerMode = Super\n"
                                           "RemoteBindAddress = 127.0.0.1\n"
                                           "RemoteServicePort = %1\n"
                                           "SecurityDatabase = %2\n"
                                           "DatabaseAccess = Restrict %3\n"
                                           "UdfAccess = None\n"
                                           "DefaultDbCachePages = %4\n%5\n")
                                .arg(FPort)
                                .arg(security, DataFolder())
                                .arg(CachePages)
                                .arg(ExtraConfig)
                                .toUtf8();
    // With a root of /tmp/r, the second line reads "team = /tmp/r/data/team.fdb", so TeamAlias()
    // names that file.
    const QByteArray aliases = QStringLiteral("security.db = %1\n%2 = %3/team.fdb\n")
                                   .arg(security, TeamAlias(), DataFolder())
                                   .toUtf8();
    if (!WriteFile(FRoot.filePath(QStringLiteral("firebird.conf")), conf, AError)
        || !WriteFile(FRoot.filePath(QStringLiteral("databases.conf")), aliases, AError))
        return false;
    // The security database as the Debian package makes its own, then the two users.
    if (!RunIsql(QString(), QStringLiteral("create database '%1';\n").arg(security), AError))
        return false;
    // Runs the installed script against the new file to build the security tables.
    if (!RunIsql(security, QStringLiteral("input '%1';\n").arg(QLatin1String(kSecurityScript)), AError))
        return false;
    // TEAM gets the create database right so that CreateDatabase, which connects as TEAM through
    // Params, can make databases. The commit ends the transaction before isql exits.
    if (!RunIsql(security,
                 QStringLiteral("create user SYSDBA password '%1';\n"
                                "create user %2 password '%3';\n"
                                "grant create database to user %2;\n"
                                "commit;\n")
                     .arg(AdminPassword(), TeamUser(), TeamPassword()),
                 AError))
        return false;
    FPrepared = true;
    return true;
}

// Polls for up to 30 seconds. A server process that has exited fails at once. Otherwise each round
// tries a TCP connect with a 500 ms limit, and an accepted connect counts as answering.
bool TFbTestServer::WaitUntilAnswering(QString* AError)
{
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (!IsRunning()) {
            // Start creates FProcess before calling this, so readAll returns what the exited
            // server printed through the merged channels.
            if (AError)
                *AError = QStringLiteral("the server ended at start: %1").arg(QString::fromUtf8(FProcess->readAll()));
            return false;
        }
        QTcpSocket socket;
        socket.connectToHost(Host(), static_cast<quint16>(FPort));
        if (socket.waitForConnected(500))
            return true;
        // The server is still starting: give it the processor before asking again.
        QThread::msleep(20);
    }
    if (AError)
        *AError = QStringLiteral("the server did not answer on port %1").arg(FPort);
    return false;
}

// An already running server answers true without any checks. If the process does not start, it is
// dropped so IsRunning stays false. A server that starts but never answers is left running, and
// Stop or the destructor ends it.
bool TFbTestServer::Start(QString* AError)
{
    if (IsRunning())
        return true;
    if (!Available(AError) || !Prepare(AError))
        return false;
    FProcess = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), Root());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), FRoot.filePath(QStringLiteral("lock")));
    FProcess->setProcessEnvironment(env);
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    FProcess->start(QLatin1String(kServerProgram),
                    {QStringLiteral("-e"), Root(), QStringLiteral("-el"), FRoot.filePath(QStringLiteral("lock"))});
    if (!FProcess->waitForStarted(10000)) {
        if (AError)
            *AError = QStringLiteral("%1 did not start").arg(QLatin1String(kServerProgram));
        FProcess.reset();
        return false;
    }
    return WaitUntilAnswering(AError);
}

bool TFbTestServer::IsRunning() const
{
    return FProcess && FProcess->state() != QProcess::NotRunning;
}

// Asks the process to terminate and allows 15 seconds, then kills it and waits up to 5 more. The
// process object is dropped in every case, so the next Start launches a fresh one.
void TFbTestServer::Stop()
{
    if (!FProcess)
        return;
    if (IsRunning()) {
        FProcess->terminate();
        if (!FProcess->waitForFinished(15000)) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
    }
    FProcess.reset();
}

void TFbTestServer::Kill()
{
    if (!FProcess)
        return;
    if (IsRunning()) {
        FProcess->kill();
        FProcess->waitForFinished(5000);
    }
    FProcess.reset();
}

// Connects with Params(ADatabase), so TEAM creates the database. On success the connection
// detaches at once and leaves the file on the server. On failure the connection's LastError
// becomes the reason.
bool TFbTestServer::CreateDatabase(const QString& ADatabase, QString* AError)
{
    TFbConnection c;
    if (!c.CreateDatabase(Params(ADatabase))) {
        if (AError)
            *AError = c.LastError();
        return false;
    }
    c.Detach();
    return true;
}
