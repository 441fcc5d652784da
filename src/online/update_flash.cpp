/*
 * Checks for, downloads and hands off program updates. Update_Auto and Update_Manual fetch the
 * information text. The WithText methods decide through DecideAuto or DecideManual, verify the
 * signed manifest, ask or inform the user and call DownloadZip_UnZip_WinExec. That prepares a
 * private update folder under the program folder, downloads the zip, checks its bytes against the
 * manifest, unpacks it, starts the installer with "MasterExeName=" and closes the program. Any
 * failure removes the update folder; DeleteUpdateDir_WithTimer clears it afterwards, retrying on a
 * timer.
 */
#include "online/update_flash.h"

#include "host/app_paths.h"
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/main_form_instance.h"
#include "host/program_closing.h"
#include "host/site_links.h"
#include "host/startup.h"
#include "online/my_ini_utils.h"
#include "online/package_signature.h"
#include "online/update_environment.h"
#include "online/update_unzip.h"
#include "platform/user_prompt.h"
#include "util/ini_document.h"
#include "util/number_text.h"
#include "util/tx_safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

// This is a 512 MiB cap on the package file, which is read whole into memory.
qint64 TxFlashUpdateForMaster2019::MaxPackageBytes = 512LL * 1024 * 1024;

namespace {

// The main window owns the boxes when there is one; otherwise they have no owner.
QWidget* BoxOwner() { return MainFormInstance ? MainFormInstance->Form : nullptr; }

int Box(const QString& AText, int AFlags, const QString& ACaption)
{
    return TxUserPrompt::Current().MessageBox(BoxOwner(), AText, AFlags, ACaption);
}

// The question box; true for "Yes".
bool AskToUpdate(const QString& AVersion1)
{
    return Box(TxFlashUpdateForMaster2019::QuestionText(AVersion1), MsgFlags::YesNo | MsgFlags::IconQuestion,
               TxFlashUpdateForMaster2019::QuestionCaption(AVersion1))
        == MsgAnswer::Yes;
}

bool IsEmptyText(const QString& AText) { return IniText::TrimControl(AText).isEmpty(); }

} // namespace

// ---- texts ----

QString TxFlashUpdateForMaster2019::QuestionCaption(const QString& AVersion1)
{
    return QStringLiteral("发现新版本 V%1").arg(AVersion1);
}

QString TxFlashUpdateForMaster2019::QuestionText(const QString& AVersion1)
{
    return QStringLiteral("新版本软件 V%1 已经发布，请立即升级到最新版本！").arg(AVersion1) + u'\n'
        + QStringLiteral("升级会保留原有数据！");
}

QString TxFlashUpdateForMaster2019::FetchFailedText(const QString& AError)
{
    return QStringLiteral("无法检测新版本，请重试！") + QStringLiteral("\n\n") + AError;
}

QString TxFlashUpdateForMaster2019::NewestText(double ACurrentVersion)
{
    return QStringLiteral("您使用的软件版本为V%1，已经是最新版本，不需要升级！").arg(FormatFixed(ACurrentVersion, 2))
        + QStringLiteral("\n\n") + QStringLiteral("如果您对软件有任何意见或者建议，可以直接联系我们。");
}

QString TxFlashUpdateForMaster2019::FailureCaption() { return QStringLiteral("升级失败"); }
QString TxFlashUpdateForMaster2019::EmptyText() { return QStringLiteral("检测失败，升级信息为空"); }
QString TxFlashUpdateForMaster2019::BadVersionText()
{
    return QStringLiteral("配置文件校验失败，服务器的Version1和Version2不一致");
}
QString TxFlashUpdateForMaster2019::NewestCaption() { return QStringLiteral("升级"); }
QString TxFlashUpdateForMaster2019::DownloadFailedText()
{
    return QStringLiteral("下载失败，请检查网络是否连接！或者服务器繁忙，请稍后再试！");
}
QString TxFlashUpdateForMaster2019::PackageIncompleteText() { return QStringLiteral("升级包下载不完整，请稍后再试！"); }
QString TxFlashUpdateForMaster2019::ManifestRefusedText()
{
    return QStringLiteral("升级信息校验失败：升级包的签名清单无效，或者不是本软件的更新版本。不会安装。");
}

bool TxFlashUpdateForMaster2019::CheckManifest(TUpdateParamRecord& R, double AServerVersion, QString* AError)
{
    TPackageManifest m;
    if (!TPackageSignature::VerifyManifest(R.Manifest, R.Signature, R.PublicKey, m, AError))
        return false;
    // What the package is, is what its signed manifest says: the information file only points.
    if (m.Program != R.AppIDName) {
        if (AError)
            *AError = QStringLiteral("the package is for %1, not %2").arg(m.Program, R.AppIDName);
        return false;
    }
    // For example, with 1.20 installed and 1.30 offered, a manifest version of 1.30 passes, while
    // 1.25 (not what is offered) and 1.20 (not newer) fail. The comparison is exact on doubles.
    if (!(m.Version > R.CurrentVersion) || m.Version != AServerVersion) {
        if (AError)
            *AError = QStringLiteral("the package is version %1; installed %2, offered %3")
                          .arg(m.VersionText, FormatFixed(R.CurrentVersion, 2), FormatFixed(AServerVersion, 2));
        return false;
    }
    // R.Package is set only when every check passes; UnZipAndRunMain later checks the downloaded
    // bytes against it.
    R.Package = m;
    return true;
}

// ---- decisions ----

TxFlashUpdateForMaster2019::TAutoDecision TxFlashUpdateForMaster2019::DecideAuto(bool AFetched, const QString& AText,
                                                                                double ACurrentVersion,
                                                                                QString* AVersion1)
{
    // The automatic check stays silent: a failed fetch, empty text or an unreadable version all
    // give Nothing.
    if (!AFetched || IsEmptyText(AText))
        return TAutoDecision::Nothing;
    QString version;
    double server = 0;
    if (!TMyIniUtils::GetServerVersion(AText, version, server))
        return TAutoDecision::Nothing;
    // The version text is handed out even when no update follows.
    if (AVersion1)
        *AVersion1 = version;
    // An equal version means no update.
    if (ACurrentVersion >= server)
        return TAutoDecision::Nothing;
    // The action is compared case-insensitively; any other value, empty included, means Nothing.
    const QString action = TMyIniUtils::GetActionName(AText, ACurrentVersion);
    if (action.compare(QLatin1String("ask"), Qt::CaseInsensitive) == 0)
        return TAutoDecision::Ask;
    if (action.compare(QLatin1String("force"), Qt::CaseInsensitive) == 0)
        return TAutoDecision::Force;
    return TAutoDecision::Nothing;
}

TxFlashUpdateForMaster2019::TManualOutcome TxFlashUpdateForMaster2019::DecideManual(bool AFetched,
                                                                                   const QString& AText,
                                                                                   double ACurrentVersion,
                                                                                   QString* AVersion1)
{
    // Each reason is kept apart so the manual check can show its own box.
    if (!AFetched)
        return TManualOutcome::FetchFailed;
    if (IsEmptyText(AText))
        return TManualOutcome::Empty;
    QString version;
    double server = 0;
    if (!TMyIniUtils::GetServerVersion(AText, version, server))
        return TManualOutcome::BadVersion;
    if (AVersion1)
        *AVersion1 = version;
    if (ACurrentVersion >= server)
        return TManualOutcome::Newest;
    return TManualOutcome::Ask;
}

// ---- the checks ----

namespace {

// The signed manifest of the offered package, read before anything is asked or downloaded.
bool TakeManifest(TUpdateParamRecord& R, const QString& AText, QString* AError)
{
    R.Manifest = TMyIniUtils::GetManifest(AText);
    R.Signature = TMyIniUtils::GetSignature(AText);
    QString version;
    double server = 0;
    // The Decide step has already parsed this text successfully; the return value is not checked
    // again here.
    TMyIniUtils::GetServerVersion(AText, version, server);
    return TxFlashUpdateForMaster2019::CheckManifest(R, server, AError);
}

} // namespace

void TxFlashUpdateForMaster2019::Update_Auto(const TUpdateParamRecord& R, TDone ADone)
{
    TUpdateEnvironment::Current().FetchText(R.RemoteTxtUrl, [R, ADone](bool AFetched, const QString& AText) {
        // An answer that comes while the program is closing offers nothing.
        TUpdateParamRecord r = R;
        // ADone gets false when the program is closing, nothing is offered, the user declines or
        // any step fails.
        const bool started = !TxProgramClosing::Ending() && Update_Auto_WithText(r, AFetched, AText);
        if (ADone)
            ADone(started);
    });
}

void TxFlashUpdateForMaster2019::Update_Manual(const TUpdateParamRecord& R, TDone ADone)
{
    TUpdateEnvironment::Current().FetchText(R.RemoteTxtUrl, [R, ADone](bool AFetched, const QString& AText) {
        TUpdateParamRecord r = R;
        const bool started = !TxProgramClosing::Ending() && Update_Manual_WithText(r, AFetched, AText);
        if (ADone)
            ADone(started);
    });
}

bool TxFlashUpdateForMaster2019::Update_Auto_WithText(TUpdateParamRecord& R, bool fetched, const QString& text)
{
    QString version1;
    const TAutoDecision decision = DecideAuto(fetched, text, R.CurrentVersion, &version1);
    if (decision == TAutoDecision::Nothing)
        return false;
    // A package that is not signed as a newer version of this program is never offered, not
    // even by a "force" rule.
    QString error;
    if (!TakeManifest(R, text, &error)) {
        qWarning("Update refused: %s", qUtf8Printable(error));
        return false;
    }
    switch (decision) {
    // Nothing has already returned above; this case only covers the enum.
    case TAutoDecision::Nothing:
        return false;
    case TAutoDecision::Ask:
        if (!AskToUpdate(version1))
            return false;
        break;
    case TAutoDecision::Force:
        // A forced update shows an OK box for information only, then downloads whatever the
        // answer.
        Box(QuestionText(version1), MsgFlags::Ok | MsgFlags::IconInformation, QuestionCaption(version1));
        break;
    }
    return DownloadZip_UnZip_WinExec(R);
}

bool TxFlashUpdateForMaster2019::Update_Manual_WithText(TUpdateParamRecord& R, bool fetched, const QString& text)
{
    QString version1;
    switch (DecideManual(fetched, text, R.CurrentVersion, &version1)) {
    case TManualOutcome::FetchFailed:
        // When the fetch failed, the text carries the reason FetchText reported.
        Box(FetchFailedText(text), MsgFlags::IconStop, FailureCaption());
        return false;
    case TManualOutcome::Empty:
        Box(EmptyText(), MsgFlags::IconStop, FailureCaption());
        return false;
    case TManualOutcome::BadVersion:
        Box(BadVersionText(), MsgFlags::IconStop, FailureCaption());
        return false;
    case TManualOutcome::Newest:
        Box(NewestText(R.CurrentVersion), MsgFlags::IconInformation, NewestCaption());
        return false;
    case TManualOutcome::Ask:
        break;
    }
    QString error;
    if (!TakeManifest(R, text, &error)) {
        qWarning("Update refused: %s", qUtf8Printable(error));
        // Unlike the automatic check, which only logs, the manual check tells the user about a
        // refused manifest.
        Box(ManifestRefusedText(), MsgFlags::IconStop, FailureCaption());
        return false;
    }
    if (!AskToUpdate(version1))
        return false;
    return DownloadZip_UnZip_WinExec(R);
}

// ---- download, unpack, installer ----

QString TxFlashUpdateForMaster2019::UpdateDir(const QString& AProgramDir)
{
    QString dir = AProgramDir;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    // For example, "/opt/app" gives "/opt/app/" + the update folder name + "/".
    return dir + TUpdateSettings::TempUpdateDirName() + u'/';
}

bool TxFlashUpdateForMaster2019::RemoveUpdateDir(const QString& AProgramDir)
{
    // Without the trailing "/": a link under the name goes as a link, its target stays.
    return TxSafeFile::RemoveTree(UpdateDir(AProgramDir).chopped(1));
}

bool TxFlashUpdateForMaster2019::PrepareUpdateDir(const QString& AProgramDir)
{
    const QString dir = UpdateDir(AProgramDir).chopped(1);
    // Any old folder goes first, and failing to remove it stops the update.
    if (!TxSafeFile::RemoveTree(dir))
        return false;
    // The folder must be created private and then confirmed as the caller's own real folder, not a
    // link.
    return TxSafeFile::EnsurePrivateDir(dir) && TxSafeFile::IsOwnRealDir(dir);
}

bool TxFlashUpdateForMaster2019::DownloadZip_UnZip_WinExec(TUpdateParamRecord& R)
{
    const QString dir = UpdateDir(R.ProgramDir);
    const QString zip = dir + QStringLiteral("update.zip");
    // A fresh private folder: nothing anyone else put there (a link among them) is written through.
    bool ok = PrepareUpdateDir(R.ProgramDir);
    if (ok)
        ok = TUpdateEnvironment::Current().DownloadZip(R.RemoteZipUrl, zip);
    if (ok)
        ok = UnZipAndRunMain(R, zip);
    // The zip is removed only while the folder is still the caller's own real folder, so the
    // removal cannot pass through a link put in its place.
    if (TxSafeFile::IsOwnRealDir(dir.chopped(1)))
        QFile::remove(zip);
    // On success the folder stays, because the installer runs from it.
    if (!ok)
        RemoveUpdateDir(R.ProgramDir);
    return ok;
}

bool TxFlashUpdateForMaster2019::UnZipAndRunMain(const TUpdateParamRecord& R, const QString& AZipFilePath)
{
    const QString dir = UpdateDir(R.ProgramDir);
    // Every failure after the download uses this path: a warning box, the update folder removed,
    // and false.
    auto fail = [&] {
        Box(PackageIncompleteText(), MsgFlags::IconWarning, FailureCaption());
        RemoveUpdateDir(R.ProgramDir);
        return false;
    };

    // 1. The package's bytes, read once: the signature is checked on exactly what is unpacked.
    QByteArray data;
    {
        QFile file(AZipFilePath);
        // An oversized file is refused before it is read; the zip is deleted in either case.
        if (!file.open(QIODevice::ReadOnly) || file.size() > MaxPackageBytes) {
            QFile::remove(AZipFilePath);
            return fail();
        }
        data = file.readAll();
    }
    QFile::remove(AZipFilePath);

    // 2. Exactly the package the signed manifest describes.
    if (R.Package.Size < 0 || !R.Package.Describes(data))
        return fail();

    // 3. A clean folder, then the checked bytes.
    if (!PrepareUpdateDir(R.ProgramDir))
        return fail();
    // The zip is unpacked from memory, so what is written is the very buffer that was checked.
    const TxVclZip::TResult unzip = TxVclZip::UnZipBufferToDir(data, dir, R.ZipPassword);
    data.clear();
    const QString installer = dir + TxFlashUpdateForCommon::MainExeName();
    // The unpack must report at least one entry and one written file, and the installer file must
    // exist.
    if (!unzip.Ok || unzip.EntryCount < 1 || unzip.FilesWritten < 1 || !QFileInfo(installer).isFile())
        return fail();

    // 4. The installer: started before the program closes, so a failed start leaves the program
    //    as it is. It waits for this program to end (its single-instance lock) before it swaps.
    const QString master = QFileInfo(R.MasterExeName).fileName();
    // The name must already be bare: "app" passes, but "bin/app" gives "app", which differs, and
    // is refused.
    if (master.isEmpty() || master != R.MasterExeName)
        return fail();
    if (!TUpdateEnvironment::Current().StartProgram(installer, {QStringLiteral("MasterExeName=") + master}))
        return fail();
    // The program closes only after the installer has started, so a failed start leaves it
    // running.
    TUpdateEnvironment::Current().CloseProgram();
    return true;
}

bool TxFlashUpdateForMaster2019::DeleteUpdateDir_WithTimer(QTimer* ATimer)
{
    // The program folder comes from App when there is one; otherwise applicationDirPath is used
    // without a slash, which UpdateDir adds.
    return DeleteUpdateDir_WithTimer(ATimer, App ? App->GetExeDirWithSlant() : QCoreApplication::applicationDirPath());
}

bool TxFlashUpdateForMaster2019::DeleteUpdateDir_WithTimer(QTimer* ATimer, const QString& AProgramDir)
{
    if (ATimer) {
        ATimer->setInterval(500);
        // The call counter lives in the timer's "tag" property, which reads as 0 while unset. The
        // 11th call stops the timer but still tries the removal once more.
        const int tag = ATimer->property("tag").toInt() + 1;
        ATimer->setProperty("tag", tag);
        if (tag > 10)
            ATimer->stop();
    }
    const QString dir = UpdateDir(AProgramDir).chopped(1);
    RemoveUpdateDir(AProgramDir);
    // The folder counts as gone only when neither the folder nor a dangling link is left; success
    // stops the timer early.
    const bool gone = !QFileInfo(dir).exists() && !QFileInfo(dir).isSymLink();
    if (gone && ATimer)
        ATimer->stop();
    return gone;
}

// ---- entry points ----

TUpdateParamRecord TUpdate_UI::MakeUpdateParams()
{
    const TCopyright fallbackLinks;
    // A default TCopyright stands in when no site links are loaded.
    const TCopyright& links = SiteLinks ? *SiteLinks : fallbackLinks;
    const QString optionsIni = App ? App->GetOptionsIniFilePath() : QString();
    const QString programDir = App ? App->GetExeDirWithSlant() : QCoreApplication::applicationDirPath() + u'/';
    const QString master = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Without a current Kiblet a default configuration is used, although both entry points below
    // return before calling this then.
    if (!CurrentKiblet) {
        TKibletConfig none;
        return ::MakeUpdateParams(links, none, optionsIni, programDir, master);
    }
    return ::MakeUpdateParams(links, *CurrentKiblet, optionsIni, programDir, master);
}

void TUpdate_UI::Update_Auto()
{
    // No completion callback is passed, so the outcome of the automatic check is not reported
    // back.
    if (CurrentKiblet)
        TxFlashUpdateForMaster2019::Update_Auto(MakeUpdateParams());
}

void TUpdate_UI::Update_Manual()
{
    // The manual check also does nothing without a current Kiblet.
    if (CurrentKiblet)
        TxFlashUpdateForMaster2019::Update_Manual(MakeUpdateParams());
}
