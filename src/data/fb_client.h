#pragma once

#include <QString>

namespace Firebird {
class IMaster;
class IUtil;
class IProvider;
} // namespace Firebird

// The Firebird client library, loaded at run time (never linked), so that a machine without it
// gets a message instead of a program that cannot start. The embedded engine runs inside this
// process; no server is involved.
//
// Search order for the library: beside the program (libfbclient.so.2, libfbclient.so), then the
// system's. The engine plugin must be found too: <program folder>/plugins/libEngine12.so (a
// Firebird root shipped with the program; FIREBIRD then points there unless already set), else
// the system's /usr/lib/x86_64-linux-gnu/firebird/3.0/plugins/libEngine12.so.
//
// Before the library is loaded FIREBIRD_LOCK is set (unless the environment already has it) to a
// folder of this user, so lock files never land in a shared folder someone else owns.
class TFbClient {
public:
    // Loads once; later calls answer the first result. error gets the reason on failure.
    static bool Load(QString* error = nullptr);
    // Sets FIREBIRD_LOCK to a folder only this user can enter (made with mode 0700), unless the
    // environment names one. False, with the reason, when the folder is another user's or a
    // link; Load then fails the same way. Done once.
    static bool PrepareLockFolder(QString* AError = nullptr);

    // Null until Load succeeded.
    static Firebird::IMaster* Master();
    static Firebird::IUtil* Util();
    static Firebird::IProvider* Provider();

    // Where the engine plugin was found ("" when nowhere) and the lock folder in use.
    static QString EnginePluginPath();
    static QString LockFolder();
    // The loaded client library's file.
    static QString LibraryPath();

    // Stops the embedded engine. Call once at the very end, after every connection is closed;
    // the library stays loaded but no further connection is possible.
    static void Shutdown();
};

// True when the client library and the engine plugin can be used; otherwise error says why.
bool FbClientAvailable(QString* error = nullptr);
