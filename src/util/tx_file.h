#pragma once

#include <QString>
#include <QStringList>

// The version texts a program file carries.
struct TFileVersionInfo {
    QString ProductName;
    QString ProductVersion;
    QString FileDescription;
    QString LegalCopyright;
    QString FileVersion;
    QString CompanyName;
    QString LegalTradeMarks;
    QString InternalName;
    QString OriginalFileName;
};

// Our executables carry their version texts as a block of "Name=Value" lines behind a marker,
// since ELF files have no version resource. Put this once in a program's main.cpp:
//   KIB_EMBED_VERSION_INFO("ProductVersion=1.0.5\nFileVersion=1.0.5.12\n")
// The names are those of TFileVersionInfo; the block ends at the string's end. The first block
// in the file is the one read, so a program carries exactly one.
#define KIB_EMBED_VERSION_INFO(lines)                                                          \
    extern "C" [[gnu::used]] const char kKibVersionInfoBlock[] = "KIBVERINFO:040904E4\n" lines;

// File and folder helpers. Paths use "/". Results are the real outcome; nothing throws.
class TxFile {
public:
    // Creates the folder with all missing parents; true when it exists afterwards.
    static bool TryCreateDirectories(const QString& dir);
    static bool TryCreateDirectories_ByFilePath(const QString& path);
    // Copies src over dest (creating dest's folder). The copy is written under a temporary name
    // in dest's folder and renamed over dest at the end, so a failed copy never leaves half a
    // file under dest's name and an existing dest stays intact until the copy is complete.
    static bool CopyFile(const QString& src, const QString& dest);
    // False for an empty path or a folder; else true when no file of that path is left.
    static bool DeleteFile(const QString& path);
    // Deletes the folder with everything in it; true when it is gone (or was never there).
    // An empty path or the file-system root is refused.
    static bool DeleteDir(const QString& dir);
    // Appends the files below dir (not cleared first): full paths or paths relative to dir.
    // With recursive, plain sub-folders are walked instead of listed; hidden folders and
    // links to folders are listed as entries, not walked (no loops).
    static void GetFileListInDir(const QString& dir, QStringList& list, bool fullPaths,
                                 bool recursive);
    // The names of the folders directly in dir (cleared first; nothing when dir is missing).
    static void GetDirListInDir(const QString& dir, QStringList& list);

    // Reads the embedded version block; false when the file is missing or has none.
    static bool GetExeVersionInfo(const QString& path, TFileVersionInfo& info);
    static QString GetExeVersionInfo_BuildVersion(const QString& path);
    static QString GetExeVersionInfo_ProductVersion(const QString& path);
};
