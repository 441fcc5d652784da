#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// One file the installer replaces: the file in the program folder and its replacement in
// "_TempUpdate".
class TUpFile {
public:
    QString MasterFilePath;
    QString UpdateFilePath;
};

// The file operations of the swap, replaceable by tests (a failing rename or copy).
struct TUpFileOps {
    std::function<bool(const QString& AFrom, const QString& ATo)> Rename;  // never overwrites
    std::function<bool(const QString& AFrom, const QString& ATo)> Copy;    // never overwrites
    std::function<bool(const QString& APath)> Remove;
    static TUpFileOps Real();
};

// What a swap did.
struct TSwapResult {
    bool Ok = false;               // every file replaced
    QString FailedName;            // the master's file name that could not be handled
    bool RolledBack = false;       // a failure was undone completely
    bool RollbackFailed = false;   // a failure could not be undone: the "_bak" files are kept
    QStringList KeptBakFiles;      // those "_bak" files (full paths)
};

// The files of one update, with the swap and its rollback.
class TUpFileList {
public:
    TUpFileList() : Ops(TUpFileOps::Real()) {}

    TUpFileOps Ops;

    void Add(const QString& AMasterFilePath, const QString& AUpdateFilePath);
    int Count() const { return static_cast<int>(FItems.size()); }
    TUpFile* Items(int i) const { return FItems.at(i).get(); }
    TUpFile* FindByMaster(const QString& AMasterFilePath) const;

    // The list of an installer run: (master dir + master name, update dir + "_Main"), then one
    // entry for each file of the update folder whose name begins and ends with "_" (the master
    // is the name without its first and last character; empty names and names already listed
    // are skipped). The user's data is never a master: database files, options files, the
    // backup and update folders (IsUserDataName), anything that is not a plain file (a folder, a
    // link), and every extra file when the program lies inside a backup folder. Both folders with
    // trailing "/".
    static void BuildForUpdateDir(TUpFileList& AList, const QString& AMasterDir, const QString& AMasterExeName,
                                  const QString& AUpdateDir);

    static bool IsUserDataName(const QString& AName);

    static QString BakPath(const QString& AMasterFilePath) { return AMasterFilePath + QStringLiteral("_bak"); }
    static QString DotBakPath(const QString& AMasterFilePath) { return AMasterFilePath + QStringLiteral(".bak"); }

    // Every update file exists; otherwise AMissingName gets the first missing one's file name.
    bool CheckFiles(QString& AMissingName) const;
    // A "_bak" left by an interrupted earlier swap whose master is missing is first renamed back
    // (it is then the only copy of that file); then every master + "_bak" and master + ".bak" is
    // deleted. False with the master's file name when a "_bak" is still there.
    bool Delete_BakFiles(QString& AName);
    // Deletes every update file.
    void Delete_UpFiles();
    // The swap: "_bak" backups cleared; every existing master renamed to master + "_bak"; then
    // every update file copied to its master (program files keep or get their execute bits).
    // A failure undoes what was done (copies deleted, "_bak" renamed back). Backups and update
    // files are deleted only after a complete swap or a complete rollback; after a failed
    // rollback every "_bak" file stays where it is.
    TSwapResult ReplaceFiles();

private:
    std::vector<std::unique_ptr<TUpFile>> FItems;
};
