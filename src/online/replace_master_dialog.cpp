/*
 * Runs the installer's dialog. The constructor resolves the update folder and its parent program
 * folder and builds the file list. A 100 ms timer then waits while the dialog is visible, first
 * for a fixed delay and then for the old program's single-instance lock to go. StartReplace takes
 * that lock and, through timed steps, checks the files, swaps them, releases the lock, shows
 * success and starts the new program. Finish cancels the pending steps, releases the lock and ends
 * the dialog; RunInstaller turns the outcome into an exit code.
 */
#include "online/replace_master_dialog.h"

#include "host/startup.h"
#include "online/update_environment.h"
#include "platform/instance_lock.h"
#include "platform/user_prompt.h"
#include "views/dialog_placement.h"
#include "views/timed_steps.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A slash is added only when it is missing, so it is never doubled.
QString WithSlash(const QString& ADir) { return ADir.endsWith(u'/') ? ADir : ADir + u'/'; }

// The canonical form of a folder (as QCoreApplication::applicationDirPath() gives the program
// folder), so that the lock name is the one the old program used.
QString CanonicalDir(const QString& ADir)
{
    // canonicalPath is empty for a folder that does not exist; the absolute path is used then.
    const QString canonical = QDir(ADir).canonicalPath();
    return canonical.isEmpty() ? QDir(ADir).absolutePath() : canonical;
}

bool IsBareFileName(const QString& AName)
{
    // Separators and NUL are refused, so the master path built from this name stays inside the
    // program folder.
    return !AName.isEmpty() && AName != QLatin1String(".") && AName != QLatin1String("..")
        && !AName.contains(u'/') && !AName.contains(u'\\') && !AName.contains(QChar(0));
}

} // namespace

TDlgReplaceMaster::TDlgReplaceMaster(const QString& AUpdateDir, const QString& AMasterExeName,
                                     const QString& AAppIDName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgReplaceMaster"));
    setWindowTitle(QStringLiteral("软件升级，请稍候..."));
    const QString updateDir = CanonicalDir(AUpdateDir);
    FUpdateDir = WithSlash(updateDir);
    // The program folder is the update folder's parent: "/opt/app/_TempUpdate" gives "/opt/app/".
    FMasterDir = WithSlash(QFileInfo(updateDir).absolutePath());
    FMasterExeName = AMasterExeName;
    FAppIDName = AAppIDName;
    // When the name is refused the list stays empty, and DoUpdate_01_CheckFiles then stops the
    // run.
    if (IsBareFileName(FMasterExeName))
        TUpFileList::BuildForUpdateDir(FFileList, FMasterDir, FMasterExeName, FUpdateDir);

    auto* layout = new QVBoxLayout(this);
    lblNow = new QLabel(QStringLiteral("正在升级，请不要关闭软件..."), this);
    lblNow->setObjectName(QStringLiteral("lblNow"));
    lblNow->setTextFormat(Qt::PlainText);  // the steps name folders and files
    btnCancel = new QPushButton(QStringLiteral("取消升级"), this);
    btnCancel->setVisible(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(lblNow);
    layout->addWidget(btnCancel);
    resize(400, 100);

    FSteps = new TTimedSteps(this);
    TimerReplace.setInterval(100);
    // Each tick calls TimerReplaceTimer, which decides when the run starts.
    connect(&TimerReplace, &QTimer::timeout, this, [this] { TimerReplaceTimer(); });
    TimerReplace.start();
}

TDlgReplaceMaster::~TDlgReplaceMaster() { ReleaseLock(); }

void TDlgReplaceMaster::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is placed only on its first show, so showing it again keeps where the user moved
    // it.
    if (!FPlaced) {
        FPlaced = true;
        if (QScreen* s = screen())
            move(TxDialogPlacement::DialogPosition(s->availableGeometry(), size()));
    }
}

QString TDlgReplaceMaster::InUseText(const QString& AMasterFileName)
{
    return QStringLiteral("升级失败！旧文件%1正在使用中，无法升级替换。").arg(AMasterFileName);
}

QString TDlgReplaceMaster::MissingFileText(const QString& AFileName)
{
    return QStringLiteral("升级失败！升级包不完整。缺少文件%1").arg(AFileName);
}

QString TDlgReplaceMaster::RollbackFailedText(const QString& AMasterDir, const QStringList& AKeptBakFiles)
{
    QStringList names;
    for (const QString& f : AKeptBakFiles)
        names << QFileInfo(f).fileName();
    return QStringLiteral("还原旧文件失败！旧文件的备份（以_bak结尾的文件）都保留在文件夹%1中，请不要删除它们，"
                          "可以把它们改回原来的名字（去掉_bak）来恢复旧软件。")
               .arg(AMasterDir)
        + QStringLiteral("\n\n") + names.join(u'\n');
}

QString TDlgReplaceMaster::SuccessText() { return QStringLiteral("恭喜，升级成功！按确定后打开新软件。"); }

QString TDlgReplaceMaster::MasterLockName() const
{
    // The name is built from the canonical folder with a trailing slash, the same form the old
    // program used for its own lock.
    return TStartupCode::MakeSingleMutexName(FMasterDir, FAppIDName);
}

bool TDlgReplaceMaster::IsMasterRunning() const { return TxInstanceLock::ExistsMutex(MasterLockName()); }

void TDlgReplaceMaster::DisplayHint(const QString& AHint)
{
    lblNow->setText(AHint);
}

bool TDlgReplaceMaster::DoUpdate_01_CheckFiles()
{
    // The list is empty only when the constructor refused the name, because BuildForUpdateDir
    // always adds the program entry.
    if (!IsBareFileName(FMasterExeName) || FFileList.Count() == 0) {
        TxUserPrompt::Current().MessageBox(this, MissingFileText(FMasterExeName), MsgFlags::IconStop, QString());
        return false;
    }
    QString missing;
    if (!FFileList.CheckFiles(missing)) {
        TxUserPrompt::Current().MessageBox(this, MissingFileText(missing), MsgFlags::IconStop, QString());
        return false;
    }
    return true;
}

bool TDlgReplaceMaster::DoUpdate_04_ReplaceFiles()
{
    FSwapResult = FFileList.ReplaceFiles();
    if (FSwapResult.Ok)
        return true;
    // Any swap failure is reported with the in-use text and the name of the file that failed.
    TxUserPrompt::Current().MessageBox(this, InUseText(FSwapResult.FailedName), MsgFlags::IconStop,
                                       QStringLiteral("升级失败"));
    if (FSwapResult.RollbackFailed)
        TxUserPrompt::Current().MessageBox(this, RollbackFailedText(FMasterDir, FSwapResult.KeptBakFiles),
                                           MsgFlags::IconStop, QStringLiteral("升级失败"));
    return false;
}

void TDlgReplaceMaster::StartReplace()
{
    FSucceeded = false;
    // The old program's lock: taken and held during the swap, so it cannot start half replaced.
    FLock = TxInstanceLock::CreateMutex(MasterLockName());
    if (FLock == 0) {
        TxUserPrompt::Current().MessageBox(this, InUseText(FMasterExeName), MsgFlags::IconStop,
                                           QStringLiteral("升级失败"));
        Finish(false);
        return;
    }
    // Each hint stays a moment, so the user can read what is being done.
    DisplayHint(QStringLiteral("正在检测升级包是否完整..."));
    // Each step runs after HintWaitMs. A failing step returns through Finish, which cancels FSteps
    // so the later steps do not run.
    FSteps->Then(HintWaitMs, [this] {
        if (!DoUpdate_01_CheckFiles())
            return Finish(false);
        DisplayHint(QStringLiteral("正在替换文件..."));
    });
    FSteps->Then(HintWaitMs, [this] {
        const bool ok = DoUpdate_04_ReplaceFiles();
        // The lock goes right after the swap, before the new program is started in the next step.
        ReleaseLock();
        if (!ok)
            return Finish(false);
        FSucceeded = true;
        setWindowTitle(QStringLiteral("升级成功！"));
        DisplayHint(QStringLiteral("恭喜，升级成功！"));
    });
    FSteps->Then(HintWaitMs, [this] {
        TxUserPrompt::Current().MessageBox(this, SuccessText(), MsgFlags::IconInformation, QString());
        TUpdateEnvironment::Current().StartProgram(FMasterDir + FMasterExeName, {});
        Finish(true);
    });
    FSteps->Start();
}

void TDlgReplaceMaster::ReleaseLock()
{
    if (FLock != 0)
        TxInstanceLock::DestroyMutex(FLock);
    FLock = 0;
}

void TDlgReplaceMaster::Finish(bool AOk)
{
    FSteps->Cancel();
    ReleaseLock();
    done(AOk ? QDialog::Accepted : QDialog::Rejected);
}

void TDlgReplaceMaster::TimerReplaceTimer()
{
    // Ticks count only while the dialog is visible, so the wait starts from its showing.
    if (!isVisible())
        return;
    FTimerTickCount += TimerReplace.interval();
    // With the defaults, the first 4000 ms only count. Until 34000 ms the run keeps waiting while
    // the lock exists. After that StartReplace runs anyway, and a lock that is still held fails
    // there with the in-use box.
    if (FTimerTickCount <= WaitBeforeReplaceMs)
        return;
    // The old program ends by itself; its lock tells when. Wait a while longer for it.
    if (IsMasterRunning() && FTimerTickCount <= WaitBeforeReplaceMs + MaxLockWaitMs)
        return;
    TimerReplace.stop();
    StartReplace();
}

int TDlgReplaceMaster::RunInstaller(const QString& AUpdateDir, const QString& AMasterExeName,
                                    const QString& AAppIDName)
{
    TDlgReplaceMaster dlg(AUpdateDir, AMasterExeName, AAppIDName);
    dlg.exec();
    // The result comes from Succeeded, not from exec's dialog code.
    return dlg.Succeeded() ? 0 : 1;
}
