#pragma once

#include <QByteArray>
#include <QString>

// Unpacking an update package (libzip). Before anything is written every entry name is checked;
// an archive with an entry whose name is absolute ("/x", "C:x"), holds a ".." part or a
// backslash, or that is a symbolic link or another special file, is refused as a whole.
// Files are written with their folders, overwriting; files that carry an execute bit in the
// archive, and the installer program "_Main", get the execute bits.
class TxVclZip {
public:
    struct TResult {
        bool Ok = false;         // every entry was checked and written
        int EntryCount = 0;      // entries of the archive
        int FilesWritten = 0;    // files (not folders) written
        QString ErrorText;       // why not (never holds the password)
    };

    // Unpacks an archive held in memory (the very bytes whose signature was checked).
    static TResult UnZipBufferToDir(const QByteArray& AZipData, const QString& AOutDir, const QString& APassword);
    // Reads the file and unpacks it.
    static TResult UnZipAllFilesToDir(const QString& AZipFilePath, const QString& AOutDir, const QString& APassword);

    // The name test (pure, for tests): true when the entry name may be unpacked.
    static bool IsSafeEntryName(const QString& AName);

    // The most an archive may unpack to in all.
    static qint64 MaxUnpackedBytes;
};
