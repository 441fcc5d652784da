/*
 * Loads the Firebird client library at run time and keeps what it found in one process-wide state.
 * Load runs DoLoad at most once. DoLoad prepares the private lock folder, finds the engine plugin,
 * loads libfbclient from beside the program or from the system, then calls fb_get_master_interface
 * to reach the master, util and dispatcher interfaces. Later Load calls answer the stored result,
 * or false once Shutdown has run. The accessors hand out the interfaces only while that result is
 * a success.
 */
#include "data/fb_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>

#include "util/tx_safe_file.h"

#include <firebird/Interface.h>

#include <unistd.h>

namespace {

const char* const kSystemPluginDir = "/usr/lib/x86_64-linux-gnu/firebird/3.0/plugins";
const char* const kEnginePlugin = "libEngine12.so";

// Tried keeps DoLoad from running a second time, Ok holds its result, and ShutDown is set once, by
// Shutdown.
struct TClientState {
    bool Tried = false;
    bool Ok = false;
    bool ShutDown = false;
    QString Error;
    QString PluginPath;
    QString LockFolder;
    QLibrary* Library = nullptr;   // never unloaded: the engine keeps threads and handlers in it
    Firebird::IMaster* Master = nullptr;
    Firebird::IUtil* Util = nullptr;
    Firebird::IProvider* Provider = nullptr;
};

TClientState& State()
{
    // A function-local static is built on its first call, so the state exists whenever any
    // TFbClient function first asks for it.
    static TClientState state;
    return state;
}

QString ProgramFolder()
{
    // Without a QCoreApplication there is no program folder, and the callers then skip the search
    // beside the program.
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::applicationDirPath();
}

// A folder only this user can enter. The environment's FIREBIRD_LOCK is taken as it is; otherwise
// "firebird" in the session's runtime folder, or "firebird-<uid>" in the temp folder, or in the
// user's cache folder, made with mode 0700. One that another user made first, or that is a link,
// is passed over: the engine would otherwise keep its locks where someone else controls them.
bool DoPrepareLockFolder(QString& AFolder, QString& AError)
{
    const QByteArray existing = qgetenv("FIREBIRD_LOCK");
    if (!existing.isEmpty()) {
        AFolder = QString::fromLocal8Bit(existing);
        return true;
    }
    QString error;
    const QString folder = TxSafeFile::PrivateLockFolder(QStringLiteral("firebird"),
                                                         QStringLiteral("firebird-%1").arg(::geteuid()), &error);
    if (folder.isEmpty()) {
        AError = QStringLiteral("The database engine's lock folder cannot be used: %1").arg(error);
        return false;
    }
    // The variable goes into this process's environment, where the client library loaded
    // afterwards can see it.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    AFolder = folder;
    return true;
}

QString FindEnginePlugin()
{
    const QString programFolder = ProgramFolder();
    if (!programFolder.isEmpty()) {
        const QString beside = programFolder + QStringLiteral("/plugins/") + QLatin1String(kEnginePlugin);
        if (QFileInfo::exists(beside)) {
            // A Firebird root shipped with the program: let the client find its plugins there.
            if (qEnvironmentVariableIsEmpty("FIREBIRD"))
                qputenv("FIREBIRD", QFile::encodeName(programFolder));
            return beside;
        }
    }
    const QString system = QLatin1String(kSystemPluginDir) + QLatin1Char('/') + QLatin1String(kEnginePlugin);
    if (QFileInfo::exists(system))
        return system;
    return {};
}

QLibrary* LoadClientLibrary(QString& error)
{
    QStringList candidates;
    const QString programFolder = ProgramFolder();
    if (!programFolder.isEmpty()) {
        for (const char* name : {"libfbclient.so.2", "libfbclient.so"}) {
            const QString path = programFolder + QLatin1Char('/') + QLatin1String(name);
            if (QFileInfo::exists(path))
                candidates << path;
        }
    }
    // The reason of every failed attempt is collected, so the final message lists each library
    // that was tried.
    QStringList reasons;
    for (const QString& path : candidates) {
        auto* lib = new QLibrary(path);
        if (lib->load())
            return lib;
        reasons << lib->errorString();
        delete lib;
    }
    // First the versioned name ("fbclient" with version "2", that is libfbclient.so.2), then the
    // plain name. QLibrary searches the system's library paths for both.
    for (const QString& version : {QStringLiteral("2"), QString()}) {
        auto* lib = version.isEmpty() ? new QLibrary(QStringLiteral("fbclient"))
                                      : new QLibrary(QStringLiteral("fbclient"), version);
        if (lib->load())
            return lib;
        reasons << lib->errorString();
        delete lib;
    }
    error = QStringLiteral("The Firebird client library (libfbclient) cannot be loaded: ") + reasons.join(QStringLiteral("; "));
    return nullptr;
}

bool DoLoad()
{
    TClientState& s = State();
    // The lock folder comes first, so FIREBIRD_LOCK is set before the client library is loaded.
    if (!TFbClient::PrepareLockFolder(&s.Error))
        return false;
    // The plugin search may set FIREBIRD; it also runs before the library load.
    s.PluginPath = FindEnginePlugin();
    if (s.PluginPath.isEmpty()) {
        s.Error = QStringLiteral("The Firebird engine plugin %1 was not found (looked in %2 and %3)")
                      .arg(QLatin1String(kEnginePlugin),
                           ProgramFolder().isEmpty() ? QStringLiteral("<program folder>/plugins")
                                                     : ProgramFolder() + QStringLiteral("/plugins"),
                           QLatin1String(kSystemPluginDir));
        return false;
    }
    s.Library = LoadClientLibrary(s.Error);
    if (!s.Library)
        return false;
    using TGetMaster = Firebird::IMaster* (*)();
    auto getMaster = reinterpret_cast<TGetMaster>(s.Library->resolve("fb_get_master_interface"));
    if (!getMaster) {
        s.Error = QStringLiteral("%1 has no fb_get_master_interface (a Firebird 3 client or later is needed)")
                      .arg(s.Library->fileName());
        return false;
    }
    s.Master = getMaster();
    if (!s.Master) {
        s.Error = QStringLiteral("The Firebird client library did not start");
        return false;
    }
    s.Util = s.Master->getUtilInterface();
    s.Provider = s.Master->getDispatcher();
    // Ok needs both interfaces; a missing one makes the whole load count as failed.
    return s.Util && s.Provider;
}

} // namespace

bool TFbClient::Load(QString* error)
{
    TClientState& s = State();
    if (!s.Tried) {
        // Tried is set before DoLoad runs, so a failed load is never retried and every later call
        // gets the same error.
        s.Tried = true;
        s.Ok = DoLoad();
    }
    // Ok stays true after Shutdown, so the accessors still return the interfaces; only Load
    // reports the engine as gone.
    if (s.Ok && s.ShutDown) {
        if (error)
            *error = QStringLiteral("The Firebird engine has been shut down");
        return false;
    }
    if (!s.Ok && error)
        *error = s.Error;
    return s.Ok;
}

bool TFbClient::PrepareLockFolder(QString* AError)
{
    TClientState& s = State();
    // Once a folder is recorded, later calls answer true without looking at the environment again.
    if (!s.LockFolder.isEmpty())
        return true;
    QString folder, error;
    if (!DoPrepareLockFolder(folder, error)) {
        if (AError)
            *AError = error;
        return false;
    }
    s.LockFolder = folder;
    return true;
}

// Each accessor checks Ok, so a load that stopped partway (for example a master without a
// dispatcher) exposes nothing.
Firebird::IMaster* TFbClient::Master() { return State().Ok ? State().Master : nullptr; }
Firebird::IUtil* TFbClient::Util() { return State().Ok ? State().Util : nullptr; }
Firebird::IProvider* TFbClient::Provider() { return State().Ok ? State().Provider : nullptr; }
QString TFbClient::EnginePluginPath() { return State().PluginPath; }
QString TFbClient::LockFolder() { return State().LockFolder; }
QString TFbClient::LibraryPath() { return State().Library ? State().Library->fileName() : QString(); }

void TFbClient::Shutdown()
{
    TClientState& s = State();
    // A failed load or a second call never reaches the provider.
    if (!s.Ok || s.ShutDown)
        return;
    s.ShutDown = true;
    Firebird::IStatus* status = s.Master->getStatus();
    // CheckStatusWrapper keeps an error in the status instead of throwing, and that status is only
    // disposed of, so a failing shutdown passes silently.
    Firebird::CheckStatusWrapper wrapper(status);
    s.Provider->shutdown(&wrapper, 0, fb_shutrsn_app_stopped);
    status->dispose();
}

bool FbClientAvailable(QString* error)
{
    // The same as Load, so the first question about availability is what loads the library.
    return TFbClient::Load(error);
}
