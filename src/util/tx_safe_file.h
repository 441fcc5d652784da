#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Careful file operations for what the user keeps: whole-or-nothing writes, private folders,
// files created exclusively and never through a link, folders synced after a rename. Failures
// are answered with the system's reason; nothing throws.
class TxSafeFile {
public:
    // Writes ABytes to APath through a new file beside it (created exclusively, never through a
    // link), checks every write, syncs it, renames it over APath and syncs the folder. On any
    // failure (full disk, read-only folder) APath is left exactly as it was. A new file gets
    // ANewFileMode whatever the umask; an existing one keeps its permissions, narrowed to
    // ANewFileMode (a notes file once readable by others is private from its next write on).
    static bool WriteAtomic(const QString& APath, const QByteArray& ABytes, QString* AError = nullptr,
                            int ANewFileMode = 0600);
    // Reads the whole file when it holds at most AMaxBytes. False when it is missing (AMissing
    // set), unreadable or larger (AError says which).
    static bool ReadCapped(const QString& APath, qint64 AMaxBytes, QByteArray& AOut, QString* AError = nullptr,
                           bool* AMissing = nullptr);

    // A folder only this user can enter: created with mode 0700 when missing; an existing one is
    // accepted only when it is a real folder (not a link) owned by this user. One that others
    // could enter loses those permission bits, or with ARefuseOpen is refused (in a shared place
    // like the temp folder it may hold what another user put there).
    static bool EnsurePrivateDir(const QString& ADir, QString* AError = nullptr, bool ARefuseOpen = false);
    // An existing plain file of this user loses every permission of group and others (a file of
    // the user's notes made before they were kept private, or by a wide umask). False when the
    // path is a link, not a plain file, another user's, or cannot be changed; true when it is
    // missing or private now.
    static bool KeepPrivate(const QString& APath);
    // A private folder of this user for lock files: "<XDG_RUNTIME_DIR>/<ARuntimeName>" when the
    // session's runtime folder is a private folder of this user (the runtime folder itself is used
    // as it is and never changed; an empty ARuntimeName means the runtime folder itself), else
    // "<temp>/<ATempName>", else "<cache>/kiblets/<ATempName>" (another local user who made the
    // temp folder's name first then cannot keep the program from starting). Empty, with every
    // reason in AError, when none can be used.
    static QString PrivateLockFolder(const QString& ARuntimeName, const QString& ATempName, QString* AError = nullptr);
    // Creates the missing folders of the path, each with AMode; existing folders stay as they are.
    static bool MakePath(const QString& ADir, int AMode, QString* AError = nullptr);
    // Opens a new file for writing with AMode; fails when anything (a link included) is there.
    // Answers the descriptor or -1.
    static int CreateExclusive(const QString& APath, int AMode, QString* AError = nullptr);
    // Writes all bytes to a descriptor, retrying short writes.
    static bool WriteAll(int AFd, const char* AData, qint64 ASize, QString* AError = nullptr);
    // Makes a rename or a new entry in the folder durable.
    static bool SyncFolder(const QString& ADir);
    // rename() followed by a sync of the target's folder.
    static bool RenameDurably(const QString& AFrom, const QString& ATo, QString* AError = nullptr);
    // unlink() followed by a sync of the folder; true when no file of that path is left.
    static bool RemoveDurably(const QString& APath);
    // The name filter that finds what WriteAtomic left of files matching AFileNamePattern when
    // it was killed before its rename (the target itself is then still whole).
    static QString TemporaryNameFilter(const QString& AFileNamePattern);

    // lstat-based tests: the path itself, never what a link points to.
    static bool IsSymLink(const QString& APath);
    static bool IsOwnRealDir(const QString& APath);
    static bool IsRealFile(const QString& APath);
    // Removes a folder with its content; a link (at the top or inside) is removed as a link and
    // never followed. True when nothing is left under the path.
    static bool RemoveTree(const QString& APath);

    // The names of the sub-folders of ADir that are real folders (not links) of this user.
    static QStringList OwnRealSubDirs(const QString& ADir);
    // In AParent/AName, when that is a real folder of this user (never through a link), removes
    // the plain files whose names end with one of ASuffixes, then the folder itself when nothing
    // else is left in it. Answers whether the folder is gone.
    static bool RemoveOwnFilesAndFolder(const QString& AParent, const QString& AName, const QStringList& ASuffixes);

    // The system's text for an errno value; a full disk says so in the user's words first.
    static QString ErrorText(int AErrno);
};
