#pragma once

#include <QByteArray>
#include <QString>

// Files that must survive a power cut or a kill at any moment: a file is either its old self or
// its new self, never half of either.
class TxDurableFile {
public:
    // Writes ABytes under a temporary name in the target's folder (created 0700 when missing),
    // flushes it to the disk, renames it over APath and flushes the folder. The file is made
    // 0600. On failure the old file (if any) is untouched, nothing is left behind, and AError
    // says why (a full disk says so).
    static bool Write(const QString& APath, const QByteArray& ABytes, QString* AError = nullptr);
    // Removes the file and flushes the folder; true when no file of that path is left.
    static bool Remove(const QString& APath);
    // A folder only this user can enter: made 0700 when missing; an existing one must be a real
    // folder (not a link) of this user that nobody else can read. For places like the temp folder.
    static bool EnsurePrivateFolder(const QString& ADir, QString* AError = nullptr);
    // Renames a file into place (same file system) and flushes the target's folder.
    static bool Move(const QString& AFrom, const QString& ATo, QString* AError = nullptr);
    // The prefix of the temporary names Write uses, so that leftovers of a killed writer can be
    // recognised and removed.
    static QString TempPrefix() { return QStringLiteral(".~"); }
};
