#pragma once

#include <QString>

// Named program-wide locks standing in for named mutexes: an exclusive flock() on a lock file
// named after the lock, in the user's runtime (or temp) folder. The kernel releases it when the
// process ends in any way, also after a crash or SIGKILL.
//
// The folder must be this user's own: the session's runtime folder when the environment names
// one, otherwise "kiblets-<uid>" in the temp folder, created with mode 0700. A folder there that
// belongs to someone else, or is a link, is passed over for one in the user's cache folder
// (another local user could otherwise hold the lock and keep the program from starting).
class TxInstanceLock {
public:
    // Folder that holds the lock files; empty when no usable one exists (AError says why).
    static QString LockDir(QString* AError = nullptr);
    // The temp-folder fallback, whatever the environment says (for tests).
    static QString TempLockDir();
    // True when another process holds the lock of that name (tested without keeping it).
    static bool ExistsMutex(const QString& AName);
    // Takes the lock and answers its handle (> 0), or 0 when it cannot be taken. AError stays
    // empty when another holder has it, and says why otherwise (an unusable lock folder).
    static int CreateMutex(const QString& AName, QString* AError = nullptr);
    // Releases a handle from CreateMutex; answers whether it was released.
    static bool DestroyMutex(int AHandle);
};
