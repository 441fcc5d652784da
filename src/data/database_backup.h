#pragma once

#include "data/fb_connection.h"
#include "util/tdatetime.h"

#include <QString>
#include <QStringList>
#include <functional>


// The backup choices (they live in the options file; the host passes them in).
struct TBackupSettings {
    bool TimerBackupUsed = false;
    QString TimerBackupDisk1;
    QString TimerBackupDisk2;
    bool ExitingBackupUsed = false;
    QString ExitingBackupDisk1;
    QString ExitingBackupDisk2;
    // The base folder that always gets a backup on closing; empty means the user's documents.
    QString ForcedBackupDisk;
};

// Copies of the database file, filed by day under a base folder ("disk"):
//   <base>/我的数据库备份/Zanbu(Quillet)数据库备份/2024年03月05日/20时00分00秒 定时备份.bak
//
// A copy is written under a temporary name, validated by the engine (pages and records, as
// gfix -v -full does) and only then renamed into place, so a file with a backup's name is always
// a sound database. While the program runs, the copy is made under the engine's backup lock
// (ALTER DATABASE BEGIN BACKUP ... END BACKUP): the engine leaves the file alone meanwhile and
// keeps its changes aside, so the copy is consistent; its header is then marked as a normal
// database again, as nbackup -F does. After the program detached, the file is copied as it is.
//
// A database on a server is not a file here: the server's engine writes its backup stream over
// the connection (as gbak -se does), the stream is restored into the backup file with the
// embedded engine and validated the same way, so a backup is always a database file that opens.
//
// Backups are private: files 0600, folders the program makes 0700. Old day folders are thinned
// out; thinning removes only real folders of this user (never a link) and only their backup files.
class TDatabaseBackupUtils {
public:
    static const int BackupHours[4];  // 8, 12, 16, 20
    // The newest exit backups kept in one day folder; older ones of that day are removed.
    static constexpr int MaxExitBackupsPerDay = 10;
    static QString TimerDesc() { return QStringLiteral("定时备份"); }
    static QString ExitDesc() { return QStringLiteral("退出时备份"); }

    // What the program needs to know; set once at start-up.
    struct TContext {
        QString DatabasePath;           // the live database file
        QString ChsName;                // the running Kiblet's display name
        TFbConnection* Live = nullptr;  // its connection: committed before copying
        // A notebook on a server (Server set): backed up by the server's engine instead, its
        // stream restored here into the backup file, which is then validated as a copy is.
        TFbConnectParams Server;
    };
    static TContext& Context();

    static QString DefaultBaseDir();  // the user's documents folder
    static QString ResolveDisk(const QString& ADisk);  // empty -> DefaultBaseDir()
    static QString GetCurrentAppBackupRootDir(const QString& ADisk);
    static QString MakeDestFilePath(const QString& ARootDir, const QString& ABackupDesc, TDateTime ANow);
    static QString GetCurrentAppBackupFullPath(const QString& ADisk, const QString& ABackupDesc, TDateTime ANow);

    // Copies the live database to the path (replacing a file of that name) and checks the copy
    // opens as a database. False on any failure; nothing half-written is left under the name.
    static bool BackupFile(const QString& ADestFilePath, QString* AError = nullptr);
    // "我的数据库备份": the top folder the program makes on a backup disk.
    static QString BackupsFolderName();
    // Makes the backup's folders (0700) and checks that each of them, from the top folder the
    // program makes down to the day's, is a real folder of this user; the file's name must not be
    // a link. False, with the reason, otherwise.
    static bool PrepareBackupFolder(const QString& ADestFilePath, QString* AError = nullptr);

    static QStringList TimerDisks(const TBackupSettings& S);
    static QStringList ExitDisks(const TBackupSettings& S);
    static QStringList AllDisks(const TBackupSettings& S);

    // Each target that failed adds TimerFailureText to AFailures for the caller to show.
    static bool TryBackup_OnTimer(const TBackupSettings& S, TDateTime ARightDateTime,
                                  QStringList* AFailures = nullptr);
    static QString TimerFailureText(const QString& ATarget, const QString& AReason);
    // Every exit disk gets its copy; a target that failed adds its message (ExitFailureText) to
    // AFailures for the caller to show.
    static bool TryBackup_OnExit(const TBackupSettings& S, QStringList* AFailures = nullptr);
    static bool TryDeleteExpiredBakFiles(const TBackupSettings& S);
    static QString ExitFailureText(const QString& ATarget);
    static QString RightHoursText();  // "定时备份时间为：8点、12点、16点、20点"
    static QString ExitKeepText();    // what the settings dialog says about MaxExitBackupsPerDay
    // Removes the oldest exit backups of a day folder beyond AKeep (only plain files).
    static void KeepNewestExitBackups(const QString& ADayFolder, int AKeep = MaxExitBackupsPerDay);

    // A backup lock left by a program that ended during a copy keeps the engine writing aside
    // for ever: end it. Call once after the database is opened. False when one was there and
    // could not be ended (AError says why).
    static bool EndLeftoverBackupLock(TFbConnection* AConnection, QString* AError = nullptr);
    // Marks the header of a file copied under the backup lock as a normal database again.
    static bool ClearBackupLockMark(const QString& AFile, QString* AError = nullptr);
    // Lets the engine validate the file; false (with what it found) when it is not sound.
    static bool ValidateDatabase(const QString& AFile, QString* AError = nullptr);

private:
    static bool BackupServerDatabase(const QString& ADestFilePath, QString* AError);
};

// Thins out old day folders: the newest ten are kept; an older folder goes when the next backup
// day came less than 7 days later and the one after that less than 2 days after the next. Only
// real folders of this user count (a link named like a day folder is ignored), and a folder goes
// with its backup files only: anything else in it keeps it.
class TExpiredBakMan {
public:
    QStringList FExpiredDirections;
    void ScanDir(const QString& ARootDir, int AKeepCount = 10);
    // The same rule on plain folder names (pure, for tests); answers the names to delete.
    static QStringList ExpiredNames(QStringList ANames, int AKeepCount = 10);
    void DeleteExpiredDirs();
};
