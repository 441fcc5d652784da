// The installer's swap with its rollback (TUpFileList) and the installer dialog
// (TDlgReplaceMaster): the old program's lock, missing files, failures and failed rollbacks.

#include "host/startup.h"
#include "online/replace_master.h"
#include "online/replace_master_dialog.h"
#include "platform/instance_lock.h"
#include "platform/user_prompt.h"
#include "update_test_support.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A program folder with version A installed and an unpacked version B in "_TempUpdate".
struct TInstalled {
    QTemporaryDir Temp;
    // Both folders end in "/" because paths are built by appending file names.
    QString MasterDir;  // with "/"
    QString UpdateDir;  // with "/"
    QString Main = TxFlashUpdateForCommon::MainExeName();

    TInstalled()
    {
        // The canonical path makes these paths compare equal to the ones the dialog derives, and
        // it feeds the lock name.
        MasterDir = QDir(Temp.path()).canonicalPath() + u'/';
        UpdateDir = MasterDir + QStringLiteral("_TempUpdate/");
        WriteFile(MasterDir + QStringLiteral("Quillet"), "A-program");
        QFile::setPermissions(MasterDir + QStringLiteral("Quillet"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                         | QFileDevice::ExeOwner);
        WriteFile(MasterDir + QStringLiteral("libfoo.so"), "A-lib");
        WriteFile(MasterDir + QStringLiteral("data.db"), "A-data");
        // An update file carries its installed name between underscores, so "_libfoo.so_" replaces
        // "libfoo.so". The MainExeName file replaces "Quillet". "notinstalled.txt" has no
        // underscores and "__" gives an empty name, so neither is listed, which is why the count
        // below is 3.
        WriteFile(UpdateDir + Main, "B-program");
        WriteFile(UpdateDir + QStringLiteral("_libfoo.so_"), "B-lib");
        WriteFile(UpdateDir + QStringLiteral("_newfile.txt_"), "B-new");
        WriteFile(UpdateDir + QStringLiteral("notinstalled.txt"), "x");
        WriteFile(UpdateDir + QStringLiteral("__"), "x");
    }

    void Build(TUpFileList& AList)
    {
        TUpFileList::BuildForUpdateDir(AList, MasterDir, QStringLiteral("Quillet"), UpdateDir);
    }
    QByteArray Read(const QString& AName) const { return ReadFile(MasterDir + AName); }
    QStringList Baks() const
    {
        // Both backup name forms, "_bak" and ".bak", are counted.
        return QDir(MasterDir).entryList({QStringLiteral("*_bak"), QStringLiteral("*.bak")}, QDir::Files);
    }
    void ExpectA() const
    {
        EXPECT_EQ(Read(QStringLiteral("Quillet")), QByteArray("A-program"));
        EXPECT_EQ(Read(QStringLiteral("libfoo.so")), QByteArray("A-lib"));
        EXPECT_FALSE(QFileInfo::exists(MasterDir + QStringLiteral("newfile.txt")));
        // data.db has no update file, so it must survive every outcome unchanged.
        EXPECT_EQ(Read(QStringLiteral("data.db")), QByteArray("A-data"));
    }
    void ExpectB() const
    {
        EXPECT_EQ(Read(QStringLiteral("Quillet")), QByteArray("B-program"));
        EXPECT_EQ(Read(QStringLiteral("libfoo.so")), QByteArray("B-lib"));
        EXPECT_EQ(Read(QStringLiteral("newfile.txt")), QByteArray("B-new"));
        EXPECT_EQ(Read(QStringLiteral("data.db")), QByteArray("A-data"));
        // The new program must keep the execute bit after the swap.
        EXPECT_TRUE(QFileInfo(MasterDir + QStringLiteral("Quillet")).isExecutable());
    }
};

} // namespace

TEST(UpFileList, BuiltFromTheUpdateFolder)
{
    TInstalled t;
    TUpFileList list;
    t.Build(list);
    // Index 0 is the program file, and then come the underscore-named files.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->MasterFilePath, t.MasterDir + QStringLiteral("Quillet"));
    EXPECT_EQ(list.Items(0)->UpdateFilePath, t.UpdateDir + t.Main);
    EXPECT_EQ(list.Items(1)->MasterFilePath, t.MasterDir + QStringLiteral("libfoo.so"));
    EXPECT_EQ(list.Items(1)->UpdateFilePath, t.UpdateDir + QStringLiteral("_libfoo.so_"));
    EXPECT_EQ(list.Items(2)->MasterFilePath, t.MasterDir + QStringLiteral("newfile.txt"));

    // "_Quillet_" cannot add a second entry for the program file.
    WriteFile(t.UpdateDir + QStringLiteral("_Quillet_"), "x");
    TUpFileList again;
    t.Build(again);
    EXPECT_EQ(again.Count(), 3);
}

TEST(UpFileList, SwapReplacesEverythingAndLeavesNoBackups)
{
    TInstalled t;
    // Stale backups from an earlier run, in both name forms, must be cleared by the swap.
    WriteFile(t.MasterDir + QStringLiteral("libfoo.so_bak"), "stale");
    WriteFile(t.MasterDir + QStringLiteral("libfoo.so.bak"), "stale");
    TUpFileList list;
    t.Build(list);
    QString missing;
    ASSERT_TRUE(list.CheckFiles(missing));
    const TSwapResult r = list.ReplaceFiles();
    EXPECT_TRUE(r.Ok);
    EXPECT_FALSE(r.RollbackFailed);
    t.ExpectB();
    EXPECT_TRUE(t.Baks().isEmpty()) << t.Baks().join(u',').toStdString();
    // The update files are gone.
    EXPECT_FALSE(QFileInfo::exists(t.UpdateDir + t.Main));
    EXPECT_FALSE(QFileInfo::exists(t.UpdateDir + QStringLiteral("_libfoo.so_")));
}

TEST(UpFileList, MissingUpdateFileIsNamed)
{
    TInstalled t;
    TUpFileList list;
    t.Build(list);
    // The file is removed after Build, which shows that CheckFiles looks at the disk when it runs.
    // The missing name reported is the update file's name.
    QFile::remove(t.UpdateDir + QStringLiteral("_libfoo.so_"));
    QString missing;
    EXPECT_FALSE(list.CheckFiles(missing));
    EXPECT_EQ(missing, QStringLiteral("_libfoo.so_"));
}

TEST(UpFileList, FailedRenameRollsBackCompletely)
{
    TInstalled t;
    TUpFileList list;
    t.Build(list);
    // Ops holds file operations that can be replaced. Real gives the disk versions, so a test can
    // fail one step and pass every other call through.
    const auto real = TUpFileOps::Real();
    list.Ops.Rename = [&](const QString& a, const QString& b) {
        if (a.endsWith(QStringLiteral("libfoo.so")))
            return false;  // in use
        return real.Rename(a, b);
    };
    const TSwapResult r = list.ReplaceFiles();
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.RolledBack);
    EXPECT_FALSE(r.RollbackFailed);
    // FailedName is the installed name, not the update file's name.
    EXPECT_EQ(r.FailedName, QStringLiteral("libfoo.so"));
    t.ExpectA();
    EXPECT_TRUE(t.Baks().isEmpty());
}

TEST(UpFileList, FailedCopyRollsBackCompletely)
{
    TInstalled t;
    TUpFileList list;
    t.Build(list);
    const auto real = TUpFileOps::Real();
    list.Ops.Copy = [&](const QString& a, const QString& b) {
        if (b.endsWith(QStringLiteral("newfile.txt")))
            return false;  // disk full
        return real.Copy(a, b);
    };
    const TSwapResult r = list.ReplaceFiles();
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.RolledBack);
    EXPECT_EQ(r.FailedName, QStringLiteral("newfile.txt"));
    t.ExpectA();
    EXPECT_TRUE(t.Baks().isEmpty());
}

TEST(UpFileList, FailedRollbackKeepsEveryBackup)
{
    TInstalled t;
    TUpFileList list;
    t.Build(list);
    const auto real = TUpFileOps::Real();
    // The copy of newfile.txt fails and starts the rollback. The rename below then stops the old
    // library from coming back from its backup.
    list.Ops.Copy = [&](const QString& a, const QString& b) {
        if (b.endsWith(QStringLiteral("newfile.txt")))
            return false;
        return real.Copy(a, b);
    };
    list.Ops.Rename = [&](const QString& a, const QString& b) {
        if (a.endsWith(QStringLiteral("libfoo.so_bak")))
            return false;  // the backup cannot come back
        return real.Rename(a, b);
    };
    const TSwapResult r = list.ReplaceFiles();
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.RollbackFailed);
    EXPECT_FALSE(r.RolledBack);
    // Only the backup that could not be restored is kept, and it still holds the old library. The
    // program's backup was restored.
    EXPECT_EQ(r.KeptBakFiles, QStringList{t.MasterDir + QStringLiteral("libfoo.so_bak")});
    EXPECT_EQ(ReadFile(t.MasterDir + QStringLiteral("libfoo.so_bak")), QByteArray("A-lib"));
    EXPECT_EQ(t.Read(QStringLiteral("Quillet")), QByteArray("A-program"));  // this one came back
    // The update files stay too.
    EXPECT_TRUE(QFileInfo::exists(t.UpdateDir + t.Main));

    // The next swap first brings a lone backup back before it clears backups.
    TUpFileList next;
    t.Build(next);
    // No stubs are set now, so every step runs on the disk.
    const TSwapResult again = next.ReplaceFiles();
    EXPECT_TRUE(again.Ok);
    t.ExpectB();
    EXPECT_TRUE(t.Baks().isEmpty());
}

TEST(UpFileList, FailedRollbackOfADeleteKeepsBackups)
{
    TInstalled t;
    TUpFileList list;
    t.Build(list);
    const auto real = TUpFileOps::Real();
    list.Ops.Copy = [&](const QString& a, const QString& b) {
        if (b.endsWith(QStringLiteral("newfile.txt")))
            return false;
        return real.Copy(a, b);
    };
    // Rollback must remove the new "Quillet" before it can rename "Quillet_bak" back. Failing the
    // remove leaves that backup in place, and it is reported as kept.
    list.Ops.Remove = [&](const QString& p) {
        if (p == t.MasterDir + QStringLiteral("Quillet"))
            return false;  // the new copy cannot be removed
        return real.Remove(p);
    };
    const TSwapResult r = list.ReplaceFiles();
    EXPECT_TRUE(r.RollbackFailed);
    EXPECT_TRUE(QFileInfo::exists(t.MasterDir + QStringLiteral("Quillet_bak")));
    EXPECT_EQ(ReadFile(t.MasterDir + QStringLiteral("Quillet_bak")), QByteArray("A-program"));
    EXPECT_EQ(r.KeptBakFiles, QStringList{t.MasterDir + QStringLiteral("Quillet_bak")});
    EXPECT_EQ(t.Read(QStringLiteral("libfoo.so")), QByteArray("A-lib"));
}

// ---- the installer dialog ----

namespace {

// Records each program start as the path plus its space-joined arguments instead of launching
// anything, and reports success.
struct TInstallerRun {
    TEnvironmentGuard Guard;
    TScopedPrompt Prompt;
    QStringList Started;
    TInstallerRun()
    {
        TUpdateEnvironment::Current().StartProgram = [this](const QString& p, const QStringList& args) {
            Started << p + (args.isEmpty() ? QString() : u' ' + args.join(u' '));
            return true;
        };
    }
};

// Shortens the dialog's waits so the tests finish quickly. The waits add up: 200 ms before
// replacing plus at most 300 ms for the lock.
void Fast(TDlgReplaceMaster& ADlg)
{
    ADlg.WaitBeforeReplaceMs = 200;
    ADlg.MaxLockWaitMs = 300;
    ADlg.HintWaitMs = 0;
}

} // namespace

TEST(DlgReplaceMaster, Fields)
{
    TInstalled t;
    TDlgReplaceMaster dlg(t.UpdateDir, QStringLiteral("Quillet"), QStringLiteral("007_Quillet"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("软件升级，请稍候..."));
    EXPECT_EQ(dlg.lblNow->text(), QStringLiteral("正在升级，请不要关闭软件..."));
    EXPECT_EQ(dlg.btnCancel->text(), QStringLiteral("取消升级"));
    EXPECT_FALSE(dlg.btnCancel->isVisibleTo(&dlg));
    // The timer ticks every 100 ms. By the checks below, FTimerTickCount reaches at least
    // WaitBeforeReplaceMs on success, and 200 + 300 = 500 when the lock never frees.
    EXPECT_EQ(dlg.TimerReplace.interval(), 100);
    EXPECT_EQ(dlg.WaitBeforeReplaceMs, 4000);
    EXPECT_EQ(dlg.FMasterDir, t.MasterDir);
    EXPECT_EQ(dlg.FUpdateDir, t.UpdateDir);
    EXPECT_EQ(dlg.FMasterExeName, QStringLiteral("Quillet"));
    EXPECT_EQ(dlg.FFileList.Count(), 3);
    // The lock name is built from the program folder without its trailing slash and the compiled
    // name, the same way the running program builds it.
    EXPECT_EQ(dlg.MasterLockName(),
              TStartupCode::MakeSingleMutexName(QDir(t.Temp.path()).canonicalPath(), QStringLiteral("007_Quillet")));
}

TEST(DlgReplaceMaster, SwapsStartsTheNewProgramAndSaysSo)
{
    TInstalled t;
    TInstallerRun run;
    TDlgReplaceMaster dlg(t.UpdateDir, QStringLiteral("Quillet"), QStringLiteral("007_Quillet"));
    Fast(dlg);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Succeeded());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("升级成功！"));
    EXPECT_GE(dlg.FTimerTickCount, 200);
    t.ExpectB();
    EXPECT_TRUE(t.Baks().isEmpty());
    // Exactly one message is shown: the success text with an empty caption and the information
    // icon.
    ASSERT_EQ(run.Prompt.Prompt.History.size(), 1u);
    EXPECT_EQ(run.Prompt.Prompt.History[0].text, QStringLiteral("恭喜，升级成功！按确定后打开新软件。"));
    EXPECT_EQ(run.Prompt.Prompt.History[0].caption, QString());
    EXPECT_EQ(run.Prompt.Prompt.History[0].flags, MsgFlags::IconInformation);
    EXPECT_EQ(run.Started, QStringList{t.MasterDir + QStringLiteral("Quillet")});
    // The installer let go of the lock before the new program starts.
    EXPECT_FALSE(TxInstanceLock::ExistsMutex(dlg.MasterLockName()));
}

TEST(DlgReplaceMaster, OldProgramStillRunningIsRefusedAndNothingChanges)
{
    TInstalled t;
    TInstallerRun run;
    // Holding the old program's lock makes it look as if that program is still running.
    const int held = TxInstanceLock::CreateMutex(
        TStartupCode::MakeSingleMutexName(QDir(t.Temp.path()).canonicalPath(), QStringLiteral("007_Quillet")));
    ASSERT_NE(held, 0);
    TDlgReplaceMaster dlg(t.UpdateDir, QStringLiteral("Quillet"), QStringLiteral("007_Quillet"));
    Fast(dlg);
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    TxInstanceLock::DestroyMutex(held);
    EXPECT_FALSE(dlg.Succeeded());
    // 200 ms of delay plus the full 300 ms lock wait.
    EXPECT_GE(dlg.FTimerTickCount, 500);  // it waited for the lock
    t.ExpectA();
    EXPECT_TRUE(t.Baks().isEmpty());
    ASSERT_EQ(run.Prompt.Prompt.History.size(), 1u);
    EXPECT_EQ(run.Prompt.Prompt.History[0].text, QStringLiteral("升级失败！旧文件Quillet正在使用中，无法升级替换。"));
    EXPECT_EQ(run.Prompt.Prompt.History[0].caption, QStringLiteral("升级失败"));
    EXPECT_TRUE(run.Started.isEmpty());
}

TEST(DlgReplaceMaster, LockReleasedWhileWaitingLetsTheSwapGoOn)
{
    TInstalled t;
    TInstallerRun run;
    int held = TxInstanceLock::CreateMutex(
        TStartupCode::MakeSingleMutexName(QDir(t.Temp.path()).canonicalPath(), QStringLiteral("007_Quillet")));
    ASSERT_NE(held, 0);
    TDlgReplaceMaster dlg(t.UpdateDir, QStringLiteral("Quillet"), QStringLiteral("007_Quillet"));
    Fast(dlg);
    // The lock wait is raised so that a release at 600 ms falls inside it.
    dlg.MaxLockWaitMs = 5000;
    QTimer::singleShot(600, [&] {  // the old program ends a little late
        TxInstanceLock::DestroyMutex(held);
        held = 0;
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    t.ExpectB();
}

TEST(DlgReplaceMaster, MissingFileIsToldAndNothingChanges)
{
    TInstalled t;
    TInstallerRun run;
    TDlgReplaceMaster dlg(t.UpdateDir, QStringLiteral("Quillet"), QStringLiteral("007_Quillet"));
    Fast(dlg);
    // The file is removed after construction, so the list still names the main program but the
    // check finds the file gone.
    QFile::remove(t.UpdateDir + t.Main);
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    t.ExpectA();
    ASSERT_EQ(run.Prompt.Prompt.History.size(), 1u);
    // The message names the missing update file, here the MainExeName.
    EXPECT_EQ(run.Prompt.Prompt.History[0].text, QStringLiteral("升级失败！升级包不完整。缺少文件") + t.Main);
    EXPECT_EQ(run.Prompt.Prompt.History[0].caption, QString());
    EXPECT_TRUE(run.Started.isEmpty());
}

TEST(DlgReplaceMaster, FailedSwapAndFailedRollbackAreTold)
{
    TInstalled t;
    TInstallerRun run;
    TDlgReplaceMaster dlg(t.UpdateDir, QStringLiteral("Quillet"), QStringLiteral("007_Quillet"));
    Fast(dlg);
    const auto real = TUpFileOps::Real();
    // The stubs go on the dialog's own list, since that list is the one the dialog swaps.
    dlg.FFileList.Ops.Copy = [&](const QString& a, const QString& b) {
        return b.endsWith(QStringLiteral("newfile.txt")) ? false : real.Copy(a, b);
    };
    dlg.FFileList.Ops.Rename = [&](const QString& a, const QString& b) {
        return a.endsWith(QStringLiteral("libfoo.so_bak")) ? false : real.Rename(a, b);
    };
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    ASSERT_EQ(run.Prompt.Prompt.History.size(), 2u);
    // The first message names the installed file whose step failed, using the same "in use" text
    // as the lock case. The second names the kept backup and its folder.
    EXPECT_EQ(run.Prompt.Prompt.History[0].text, QStringLiteral("升级失败！旧文件newfile.txt正在使用中，无法升级替换。"));
    EXPECT_TRUE(run.Prompt.Prompt.History[1].text.contains(QStringLiteral("libfoo.so_bak")));
    EXPECT_TRUE(run.Prompt.Prompt.History[1].text.contains(t.MasterDir));
    EXPECT_TRUE(QFileInfo::exists(t.MasterDir + QStringLiteral("libfoo.so_bak")));
    EXPECT_TRUE(run.Started.isEmpty());
}

TEST(DlgReplaceMaster, MasterNameMustBeABareFileName)
{
    TInstalled t;
    TInstallerRun run;
    // A path, a backslash, ".." or an empty name leaves the list empty. The dialog then rejects
    // without touching any file or starting any program.
    for (const QString& bad : {QStringLiteral("../Quillet"), QStringLiteral("/tmp/Quillet"), QStringLiteral("a\\b"),
                               QStringLiteral(".."), QString()}) {
        TDlgReplaceMaster dlg(t.UpdateDir, bad, QStringLiteral("007_Quillet"));
        Fast(dlg);
        EXPECT_EQ(dlg.FFileList.Count(), 0) << bad.toStdString();
        EXPECT_EQ(dlg.exec(), QDialog::Rejected) << bad.toStdString();
    }
    t.ExpectA();
    EXPECT_TRUE(run.Started.isEmpty());
    // A master name that carries a path is read as empty.
    EXPECT_EQ(TxFlashUpdateForMain::GetMasterFileName(QStringLiteral("MasterExeName=../x")), QString());
}
