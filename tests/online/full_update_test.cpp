// The whole update: version A installed, version B served from a loopback server, the check,
// the download, the signature, the unpacking, the installer's swap and the cleaning.

#include "host/kiblet_config.h"
#include "host/site_links.h"
#include "host/startup.h"
#include "online/replace_master_dialog.h"
#include "online/update_flash.h"
#include "online/update_params.h"
#include "platform/instance_lock.h"
#include "platform/user_prompt.h"
#include "update_test_support.h"
#include "util/tx_safe_file.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kTxtPath = QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.txt");
const QString kZipPath = QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.zip");

// Fixture for one update run. It installs version A into a temporary folder, serves version B from
// the loopback server, and replaces the environment's StartProgram and CloseProgram hooks so that
// launches and closes are recorded instead of performed. Guard and Prompt are declared first, so
// they are constructed before the server and folder and destroyed after them.
struct TFullUpdate {
    TEnvironmentGuard Guard;
    TScopedPrompt Prompt;
    TTestHttpServer Server;
    QTemporaryDir Temp;
    QString Dir;  // program folder, canonical, with "/"
    QString Main = TxFlashUpdateForCommon::MainExeName();
    // Started and StartedArgs grow together, one entry per StartProgram call: index 0 is the
    // installer the update launches, index 1 the program the installer starts after the swap.
    QStringList Started;
    QList<QStringList> StartedArgs;
    int Closed = 0;

    TFullUpdate()
    {
        // The canonical path resolves any links in the temporary path, so the paths the update
        // code builds compare equal to Dir-based ones (as at the Started[0] check). The trailing
        // "/" lets file names be appended directly.
        Dir = QDir(Temp.path()).canonicalPath() + u'/';
        // Version A.
        WriteFile(Dir + QStringLiteral("Quillet"), "A-program");
        // Owner read, write and execute, so version A's program is executable as an installed one
        // would be; after the swap B's program must be executable too.
        QFile::setPermissions(Dir + QStringLiteral("Quillet"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        WriteFile(Dir + QStringLiteral("libfoo.so"), "A-lib");
        WriteFile(Dir + QStringLiteral("mini007.fdb"), "A-data");
        // Options.ini holds only an empty SiteLinks section; Params hands its path to
        // MakeUpdateParams.
        WriteFile(Dir + QStringLiteral("Options.ini"), "[SiteLinks]\n");

        // Records the path and arguments and reports success, so the installer is never really
        // launched; RunInstaller later replays the launch from these records.
        TUpdateEnvironment::Current().StartProgram = [this](const QString& p, const QStringList& args) {
            Started << p;
            StartedArgs << args;
            return true;
        };
        TUpdateEnvironment::Current().CloseProgram = [this] { ++Closed; };
    }

    // Version B: the package and its information file with a signed manifest (AVersionLines
    // replace the manifest lines when given).
    QByteArray Serve(const std::vector<TZipEntry>& AEntries, const QString& APassword, const QString& ARules,
                     const QString& AVersionLines = QString())
    {
        const QByteArray zip = MakeZip(AEntries, APassword);
        Server.Set(kZipPath, 200, zip);
        // A null AVersionLines means "sign this zip with the test key". An empty but non-null
        // string is served as given.
        const QString lines = AVersionLines.isNull() ? TTestKeys::Get().ManifestLines(zip) : AVersionLines;
        // Offers version 1.02 under ARules (for example "1.0=force"). Params declares the running
        // version as 1.0.0.
        Server.Set(kTxtPath, 200, InfoText(QStringLiteral("1.02"), ARules, lines).toUtf8());
        return zip;
    }
    std::vector<TZipEntry> VersionB() const
    {
        // The installer entry carries Unix mode 0100755 (regular file, rwxr-xr-x). The library's
        // name is wrapped in underscores in the package, and after installation it appears as
        // libfoo.so.
        return {{Main, "B-program", 0100755}, {QStringLiteral("_libfoo.so_"), "B-lib"}};
    }

    TUpdateParamRecord Params() const
    {
        TCopyright links;
        // Package and information file URLs are built from this root, so both resolve to the
        // loopback server.
        links.FilesRootUrl = Server.Root();
        TKibletConfig k;
        k.AppID = 7;
        k.AppName = QStringLiteral("Quillet");
        // Version 1.0.0 is the one the manifest tests treat as running: manifests labelled 1.0 or
        // 0.9 are refused.
        k.Version = QStringLiteral("1.0.0");
        TUpdateParamRecord r = MakeUpdateParams(links, k, Dir + QStringLiteral("Options.ini"), Dir, QStringLiteral("Quillet"));
        // The test's packages are signed with the test's key, which the program would be built with.
        r.PublicKey = TTestKeys::Get().Public;
        return r;
    }

    QByteArray Read(const QString& AName) const { return ReadFile(Dir + AName); }
    // Only the program, library and data file are compared; Options.ini is checked separately
    // where it matters.
    void ExpectA() const
    {
        EXPECT_EQ(Read(QStringLiteral("Quillet")), QByteArray("A-program"));
        EXPECT_EQ(Read(QStringLiteral("libfoo.so")), QByteArray("A-lib"));
        EXPECT_EQ(Read(QStringLiteral("mini007.fdb")), QByteArray("A-data"));
    }
    QStringList Baks() const
    {
        // Backup leftovers in either naming style; every test expects none after a finished or
        // refused update.
        return QDir(Dir).entryList({QStringLiteral("*_bak"), QStringLiteral("*.bak")}, QDir::Files);
    }
    bool TempUpdateExists() const { return QFileInfo::exists(Dir + QStringLiteral("_TempUpdate")); }

    // The installer run as the started program would do it.
    int RunInstaller(int AWaitMs = 200, int ALockWaitMs = 300)
    {
        // The master's name comes from the installer's first argument ("MasterExeName=Quillet").
        // QList::value returns an empty value on an empty list, so calling this before any launch
        // gives empty names instead of failing.
        const QString master = TxFlashUpdateForMain::GetMasterFileName(StartedArgs.value(0).value(0));
        // The working folder is the installer's own folder, i.e. "_TempUpdate". "007_Quillet" is
        // the name the lock test also passes to MakeSingleMutexName.
        TDlgReplaceMaster dlg(QFileInfo(Started.value(0)).absolutePath(), master, QStringLiteral("007_Quillet"));
        // Shortened waits keep the test fast: 200 ms before replacing, at most 300 ms for the old
        // program's lock, and no hint wait. exec returns Accepted on a completed swap and Rejected
        // on refusal.
        dlg.WaitBeforeReplaceMs = AWaitMs;
        dlg.MaxLockWaitMs = ALockWaitMs;
        dlg.HintWaitMs = 0;
        return dlg.exec();
    }
};

} // namespace

TEST(FullUpdate, FromVersionAToVersionB)
{
    TFullUpdate u;
    u.Serve(u.VersionB(), QString::fromLatin1(TUpdateSettings::DefaultZipPassword), QStringLiteral("1.0=force\n"));
    // A stale file in "_TempUpdate" is not installed: the folder is emptied first.
    WriteFile(u.Dir + QStringLiteral("_TempUpdate/_stale.txt_"), "old");

    TUpdateParamRecord r = u.Params();
    // True once the installer has been started and the program asked to close; the files
    // themselves are swapped only by RunInstaller below.
    ASSERT_TRUE(UpdateAutoAndWait(r));

    // "force": the information box, then the download; no other box.
    ASSERT_EQ(u.Prompt.Prompt.History.size(), 1u);
    // The caption names the offered version from the information file, 1.02.
    EXPECT_EQ(u.Prompt.Prompt.History[0].caption, QStringLiteral("发现新版本 V1.02"));
    EXPECT_EQ(u.Prompt.Prompt.History[0].flags, MsgFlags::Ok | MsgFlags::IconInformation);
    // The two requests: the information file, then the package with a "rand".
    ASSERT_EQ(u.Server.Requests.size(), 2u);
    // The first request is compared as its raw target; the second is compared by path, because it
    // also carries a query.
    EXPECT_EQ(u.Server.Requests[0].Target, kTxtPath.toLatin1());
    EXPECT_EQ(u.Server.Requests[1].Path, kZipPath);
    EXPECT_FALSE(u.Server.Requests[1].Query.queryItemValue(QStringLiteral("rand")).isEmpty());
    // The installer was started from "_TempUpdate" with the master's bare name; the program closes.
    ASSERT_EQ(u.Started.size(), 1);
    EXPECT_EQ(u.Started[0], u.Dir + QStringLiteral("_TempUpdate/") + u.Main);
    EXPECT_EQ(u.StartedArgs[0], QStringList{QStringLiteral("MasterExeName=Quillet")});
    EXPECT_EQ(u.Closed, 1);
    // Executable because the zip entry's mode 0100755 was applied on unpacking.
    EXPECT_TRUE(QFileInfo(u.Started[0]).isExecutable());
    // The downloaded zip is deleted after unpacking, and the stale file was removed before
    // unpacking, so neither reaches the program folder.
    EXPECT_FALSE(QFileInfo::exists(u.Dir + QStringLiteral("_TempUpdate/update.zip")));
    EXPECT_FALSE(QFileInfo::exists(u.Dir + QStringLiteral("_TempUpdate/_stale.txt_")));
    u.ExpectA();  // nothing is swapped before the installer runs

    // The installer.
    EXPECT_EQ(u.RunInstaller(), QDialog::Accepted);
    EXPECT_EQ(u.Read(QStringLiteral("Quillet")), QByteArray("B-program"));
    EXPECT_TRUE(QFileInfo(u.Dir + QStringLiteral("Quillet")).isExecutable());
    EXPECT_EQ(u.Read(QStringLiteral("libfoo.so")), QByteArray("B-lib"));
    EXPECT_EQ(u.Read(QStringLiteral("mini007.fdb")), QByteArray("A-data"));
    // "_stale.txt_" would have been installed as "stale.txt"; its absence shows the folder was
    // emptied.
    EXPECT_FALSE(QFileInfo::exists(u.Dir + QStringLiteral("stale.txt")));
    EXPECT_TRUE(u.Baks().isEmpty()) << u.Baks().join(u',').toStdString();
    ASSERT_EQ(u.Started.size(), 2);
    // After the swap the installer starts the updated program from the program folder: the second
    // recorded launch.
    EXPECT_EQ(u.Started[1], u.Dir + QStringLiteral("Quillet"));

    // The new program's cleaning timer.
    QTimer timer;
    // A 10-second interval keeps the timer active when the call is made; the call is expected to
    // stop it and set the interval to 500 ms.
    timer.start(10000);
    EXPECT_TRUE(TxFlashUpdateForMaster2019::DeleteUpdateDir_WithTimer(&timer, u.Dir));
    EXPECT_FALSE(u.TempUpdateExists());
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.interval(), 500);
}

TEST(FullUpdate, OldProgramStillHoldingItsLockKeepsVersionA)
{
    TFullUpdate u;
    u.Serve(u.VersionB(), QString::fromLatin1(TUpdateSettings::DefaultZipPassword), QStringLiteral("1.0=ask\n"));
    // Under the "ask" rule a question box appears; one queued Yes answers it.
    u.Prompt.Prompt.Answers.push_back(MsgAnswer::Yes);
    TUpdateParamRecord r = u.Params();
    ASSERT_TRUE(UpdateAutoAndWait(r));
    ASSERT_EQ(u.Started.size(), 1);

    // Takes the single-instance lock under the name the program derives from its folder and
    // "007_Quillet", as a running version A would hold it. A non-zero handle means the lock was
    // taken.
    const int held = TxInstanceLock::CreateMutex(
        TStartupCode::MakeSingleMutexName(QDir(u.Temp.path()).canonicalPath(), QStringLiteral("007_Quillet")));
    ASSERT_NE(held, 0);
    // The lock is released only after exec returns, so it is held for the installer's whole lock
    // wait (300 ms here).
    EXPECT_EQ(u.RunInstaller(), QDialog::Rejected);
    TxInstanceLock::DestroyMutex(held);
    u.ExpectA();
    EXPECT_TRUE(u.Baks().isEmpty());
    EXPECT_EQ(u.Started.size(), 1);  // no new program started
    // The last box names the file still in use.
    EXPECT_EQ(u.Prompt.Prompt.History.back().text, QStringLiteral("升级失败！旧文件Quillet正在使用中，无法升级替换。"));
}

TEST(FullUpdate, RefusedPackagesInstallNothing)
{
    struct Row {
        const char* why;
        bool zipSlip;
        bool noMain;
        const char* password;
    };
    // Each row gets its own fixture, so folders, server routes and recorded launches never carry
    // over between rows. All rows are validly signed, so the refusal comes from reading the
    // package.
    const Row rows[] = {
        {"zip slip, signed", true, false, nullptr},
        {"no installer, signed", false, true, nullptr},
        {"wrong password, signed", false, false, "WrongPassword"},
    };
    for (const Row& row : rows) {
        TFullUpdate u;
        std::vector<TZipEntry> entries = u.VersionB();
        if (row.zipSlip)
            entries.push_back({QStringLiteral("../Quillet"), "evil"});
        if (row.noMain)
            entries.erase(entries.begin());
        const QString password =
            row.password ? QString::fromLatin1(row.password) : QString::fromLatin1(TUpdateSettings::DefaultZipPassword);
        u.Serve(entries, password, QStringLiteral("1.0=force\n"));
        TUpdateParamRecord r = u.Params();
        EXPECT_FALSE(UpdateAutoAndWait(r)) << row.why;
        // Two boxes: the information box for "force", then the same failure box for all three
        // causes.
        ASSERT_EQ(u.Prompt.Prompt.History.size(), 2u) << row.why;
        EXPECT_EQ(u.Prompt.Prompt.History[1].text, QStringLiteral("升级包下载不完整，请稍后再试！")) << row.why;
        EXPECT_EQ(u.Prompt.Prompt.History[1].caption, QStringLiteral("升级失败")) << row.why;
        EXPECT_EQ(u.Prompt.Prompt.History[1].flags, MsgFlags::IconWarning) << row.why;
        EXPECT_TRUE(u.Started.isEmpty()) << row.why;
        EXPECT_EQ(u.Closed, 0) << row.why;
        // The unpack folder is removed on failure.
        EXPECT_FALSE(u.TempUpdateExists()) << row.why;
        u.ExpectA();
        // absolutePath of a path ending in "/" is the folder itself, so this names Quillet in the
        // parent folder, where "../Quillet" would have landed.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(u.Dir).absolutePath() + QStringLiteral("/../Quillet"))) << row.why;
    }
}

TEST(FullUpdate, APackageIsWhatItsSignedManifestSays)
{
    // Whoever controls the server controls the information file, not the manifest: an older
    // signed package, another program's, or one relabelled, is refused before anything is asked
    // or downloaded, even under a "force" rule; a swapped package fails its hash.
    const TTestKeys& keys = TTestKeys::Get();
    const QString password = QString::fromLatin1(TUpdateSettings::DefaultZipPassword);
    const QByteArray other = MakeZip({{QStringLiteral("_Main"), "other"}}, password);
    // Builds a lines maker that signs a manifest for the given zip, but naming the given program
    // and version. program and version are copied pointers to literals; keys is captured by
    // reference.
    const auto labelled = [&](const char* program, const char* version) {
        return [&keys, program, version](const QByteArray& zip) { return keys.ManifestLines(zip, program, version); };
    };
    struct Row {
        const char* why;
        std::function<QString(const QByteArray& zip)> lines;
        bool downloads;  // refused only once the package is read
    };
    const std::vector<Row> rows = {
        {"no manifest", [](const QByteArray&) { return QString(""); }, false},
        {"signature of other bytes",
         [&](const QByteArray& zip) {
             // The manifest describes the right package, but the signature covers m + "x", so it
             // does not match the manifest bytes.
             const QByteArray m = TPackageManifest::Make("007_Quillet", "1.02", zip);
             return QStringLiteral("Manifest=%1\nSignature=%2\n")
                 .arg(QString::fromLatin1(m.toBase64()), keys.SignBase64(m + "x"));
         },
         false},
        {"an older version labelled newer", labelled("007_Quillet", "0.9"), false},
        {"the running version", labelled("007_Quillet", "1.0"), false},
        {"another program's package", labelled("006_RedPacket", "1.02"), false},
        {"a version other than the one offered", labelled("007_Quillet", "1.05"), false},
        {"the manifest of another package", [&](const QByteArray&) { return keys.ManifestLines(other); }, true},
    };
    for (const Row& row : rows) {
        TFullUpdate u;
        const QByteArray zip = MakeZip(u.VersionB(), password);
        u.Server.Set(kZipPath, 200, zip);
        u.Server.Set(kTxtPath, 200,
                     InfoText(QStringLiteral("1.02"), QStringLiteral("1.0=force\n"), row.lines(zip)).toUtf8());
        TUpdateParamRecord r = u.Params();
        EXPECT_FALSE(UpdateAutoAndWait(r)) << row.why;
        // One request means only the information file was fetched; the package was never
        // downloaded.
        EXPECT_EQ(u.Server.Requests.size(), row.downloads ? 2u : 1u) << row.why;
        EXPECT_EQ(u.Prompt.Prompt.History.size(), row.downloads ? 2u : 0u) << row.why;
        EXPECT_TRUE(u.Started.isEmpty()) << row.why;
        EXPECT_FALSE(u.TempUpdateExists()) << row.why;
        u.ExpectA();

        // The manual check says it refused.
        TFullUpdate m;
        m.Server.Set(kZipPath, 200, zip);
        // The manual check runs with no rules, on a fresh fixture serving the same zip and
        // manifest lines.
        m.Server.Set(kTxtPath, 200, InfoText(QStringLiteral("1.02"), QString(), row.lines(zip)).toUtf8());
        TUpdateParamRecord mr = m.Params();
        EXPECT_FALSE(UpdateManualAndWait(mr)) << row.why;
        ASSERT_FALSE(m.Prompt.Prompt.History.empty()) << row.why;
        // Rows refused before download show exactly the manifest-refusal box. For the hash-failure
        // row, only that some box appeared is checked.
        if (!row.downloads) {
            ASSERT_EQ(m.Prompt.Prompt.History.size(), 1u) << row.why;
            EXPECT_EQ(m.Prompt.Prompt.History[0].text, TxFlashUpdateForMaster2019::ManifestRefusedText()) << row.why;
        }
        m.ExpectA();
    }
}

TEST(FullUpdate, APackageNeverReplacesTheUsersData)
{
    TFullUpdate u;
    WriteFile(u.Dir + QStringLiteral("Options_007.ini"), "mine");
    // User data that must survive: a per-program options file and a file inside a backup folder.
    WriteFile(u.Dir + QString::fromUtf8("我的数据库备份/Zanbu(Quillet)数据库备份/x.bak"), "backup");
    const QByteArray options = u.Read(QStringLiteral("Options.ini"));
    std::vector<TZipEntry> entries = u.VersionB();
    // Each name would install over user data once its underscores are stripped (data files in
    // other cases, a delta, options files, the backup folder). Only "_readme.txt_" is an ordinary
    // file.
    for (const char* name : {"_mini007.fdb_", "_MINI001.FDB_", "_mini007.fdb.delta_", "_Options.ini_",
                             "_options_007.ini_", "_我的数据库备份_", "_readme.txt_"})
        entries.push_back({QString::fromUtf8(name), "evil"});
    u.Serve(entries, QString::fromLatin1(TUpdateSettings::DefaultZipPassword), QStringLiteral("1.0=force\n"));
    TUpdateParamRecord r = u.Params();
    ASSERT_TRUE(UpdateAutoAndWait(r));
    EXPECT_EQ(u.RunInstaller(), QDialog::Accepted);
    EXPECT_EQ(u.Read(QStringLiteral("Quillet")), QByteArray("B-program"));
    EXPECT_EQ(u.Read(QStringLiteral("readme.txt")), QByteArray("evil"));  // an ordinary file is installed
    EXPECT_EQ(u.Read(QStringLiteral("mini007.fdb")), QByteArray("A-data"));
    // Neither spelling of a database file, nor a delta, is installed, even when no such file
    // existed before.
    EXPECT_FALSE(QFileInfo::exists(u.Dir + QStringLiteral("MINI001.FDB")));
    EXPECT_FALSE(QFileInfo::exists(u.Dir + QStringLiteral("mini007.fdb.delta")));
    EXPECT_EQ(u.Read(QStringLiteral("Options.ini")), options);
    EXPECT_EQ(u.Read(QStringLiteral("Options_007.ini")), QByteArray("mine"));
    EXPECT_EQ(u.Read(QString::fromUtf8("我的数据库备份/Zanbu(Quillet)数据库备份/x.bak")), QByteArray("backup"));
    EXPECT_TRUE(u.Baks().isEmpty());
}

TEST(FullUpdate, ALinkNamedTempUpdateIsNeverWrittenThroughOrEmptied)
{
    QTemporaryDir elsewhere;
    WriteFile(elsewhere.filePath(QStringLiteral("thesis.txt")), "years of work");
    for (const bool succeeds : {true, false}) {
        TFullUpdate u;
        // "_TempUpdate" is created as a link to a folder elsewhere that holds a user's file.
        ASSERT_TRUE(QFile::link(elsewhere.path(), u.Dir + QStringLiteral("_TempUpdate")));
        std::vector<TZipEntry> entries = u.VersionB();
        if (!succeeds)
            entries.erase(entries.begin());  // no installer: the failure path cleans up
        u.Serve(entries, QString::fromLatin1(TUpdateSettings::DefaultZipPassword), QStringLiteral("1.0=force\n"));
        TUpdateParamRecord r = u.Params();
        // The update succeeds exactly when the package has its installer.
        EXPECT_EQ(UpdateAutoAndWait(r), succeeds);
        EXPECT_EQ(ReadFile(elsewhere.filePath(QStringLiteral("thesis.txt"))), QByteArray("years of work"));
        // Nothing was written into the linked folder and nothing was removed from it: only
        // thesis.txt remains.
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{QStringLiteral("thesis.txt")});
        if (succeeds) {
            // On success the link has been replaced by a real folder belonging to the program
            // folder.
            EXPECT_TRUE(TxSafeFile::IsOwnRealDir(u.Dir + QStringLiteral("_TempUpdate")));
            // The new program's cleaning timer meets a link again: it removes the link only.
            ASSERT_TRUE(TxSafeFile::RemoveTree(u.Dir + QStringLiteral("_TempUpdate")));
            ASSERT_TRUE(QFile::link(elsewhere.path(), u.Dir + QStringLiteral("_TempUpdate")));
            EXPECT_TRUE(TxFlashUpdateForMaster2019::DeleteUpdateDir_WithTimer(nullptr, u.Dir));
            EXPECT_EQ(ReadFile(elsewhere.filePath(QStringLiteral("thesis.txt"))), QByteArray("years of work"));
        }
        // On both paths, no link named "_TempUpdate" remains.
        EXPECT_FALSE(TxSafeFile::IsSymLink(u.Dir + QStringLiteral("_TempUpdate")));
    }
}

TEST(FullUpdate, CompiledInKeyRefusesATestSignedPackage)
{
    TFullUpdate u;
    // Whoever can write the options file cannot put a key of their own there.
    WriteFile(u.Dir + QStringLiteral("Options.ini"),
              QStringLiteral("[SiteLinks]\nUpdatePublicKey=%1\n")
                  .arg(QString::fromLatin1(TTestKeys::Get().Public.toBase64()))
                  .toUtf8());
    u.Serve(u.VersionB(), QString::fromLatin1(TUpdateSettings::DefaultZipPassword), QStringLiteral("1.0=force\n"));
    TUpdateParamRecord r = u.Params();
    // The key is taken from MakeUpdateParams with an empty configuration while Options.ini names
    // the test key. Because the update is then refused, the key cannot have come from the options
    // file.
    r.PublicKey = MakeUpdateParams(TCopyright(), TKibletConfig(), u.Dir + QStringLiteral("Options.ini"), u.Dir,
                                   QStringLiteral("Quillet"))
                      .PublicKey;
    EXPECT_FALSE(UpdateAutoAndWait(r));
    EXPECT_TRUE(u.Prompt.Prompt.History.empty());
    // Refused right after the information file, with no box shown.
    EXPECT_EQ(u.Server.Requests.size(), 1u);  // never downloaded
    u.ExpectA();
}

TEST(FullUpdate, DownloadFailureLeavesNoTempFolder)
{
    TFullUpdate u;
    u.Serve(u.VersionB(), QString::fromLatin1(TUpdateSettings::DefaultZipPassword), QStringLiteral("1.0=force\n"));
    // Replaces the package route with a 500 answer; the information file is still served.
    u.Server.Set(kZipPath, 500, "busy");
    TUpdateParamRecord r = u.Params();
    EXPECT_FALSE(UpdateAutoAndWait(r));
    ASSERT_EQ(u.Prompt.Prompt.History.size(), 2u);
    // The second box is the download failure, after the information box.
    EXPECT_EQ(u.Prompt.Prompt.History[1].text, QStringLiteral("下载失败，请检查网络是否连接！或者服务器繁忙，请稍后再试！"));
    EXPECT_FALSE(u.TempUpdateExists());
    EXPECT_TRUE(u.Started.isEmpty());
    u.ExpectA();
}

TEST(FullUpdate, InstallerThatCannotStartKeepsTheProgram)
{
    TFullUpdate u;
    u.Serve(u.VersionB(), QString::fromLatin1(TUpdateSettings::DefaultZipPassword), QStringLiteral("1.0=force\n"));
    // Overrides the fixture's hook so that no launch succeeds. The update then fails, the program
    // is not closed, and the unpack folder is removed.
    TUpdateEnvironment::Current().StartProgram = [](const QString&, const QStringList&) { return false; };
    TUpdateParamRecord r = u.Params();
    EXPECT_FALSE(UpdateAutoAndWait(r));
    EXPECT_EQ(u.Closed, 0);
    EXPECT_FALSE(u.TempUpdateExists());
    u.ExpectA();
}

TEST(CleaningTimer, AtMostElevenTries)
{
    QTemporaryDir dir;
    const QString program = dir.path() + u'/';
    QTimer timer;
    // Any running interval will do; the call is expected to reset it to 500 ms.
    timer.setInterval(100);
    timer.start();
    // Nothing to remove: the timer stops at once.
    EXPECT_TRUE(TxFlashUpdateForMaster2019::DeleteUpdateDir_WithTimer(&timer, program));
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.interval(), 500);
    // The "tag" property counts calls on this timer: 1 after the first.
    EXPECT_EQ(timer.property("tag").toInt(), 1);

    // A folder that keeps coming back: the eleventh call stops the timer.
    QTimer t2;
    t2.start(500);
    // The folder is recreated before each call and removed by each call. The timer is restarted
    // after calls 1 to 10, so the check after the loop shows the eleventh call stopping it on the
    // count alone.
    for (int i = 1; i <= 11; ++i) {
        WriteFile(program + QStringLiteral("_TempUpdate/x"), "x");
        TxFlashUpdateForMaster2019::DeleteUpdateDir_WithTimer(&t2, program);
        EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("_TempUpdate")));
        if (i <= 10)
            t2.start();  // the folder was gone each time; keep the timer going for the count
    }
    EXPECT_EQ(t2.property("tag").toInt(), 11);
    EXPECT_FALSE(t2.isActive());
}
