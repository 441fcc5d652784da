#pragma once

#include <QString>

// Named program-wide locks standing in for named mutexes: an exclusive flock() on a lock file
// named after the lock, in the user's runtime (or temp) folder. The kernel releases it when the
// process ends in any way, also after a crash or SIGKILL.
class TxInstanceLock {
public:
    // Folder that holds the lock files.
    static QString LockDir();
    static QString LockFilePath(const QString& AName);
    // True when another process holds the lock of that name (tested without keeping it).
    static bool ExistsMutex(const QString& AName);
    // Takes the lock and answers its handle (> 0), or 0 when someone else holds it.
    static int CreateMutex(const QString& AName);
    // Releases a handle from CreateMutex; answers whether it was released.
    static bool DestroyMutex(int AHandle);
};
