#include "host/app_paths.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "util/tx_safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <unistd.h>

namespace {

QString WithoutTrailingSlash(QString dir)
{
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
        dir.chop(1);
    return dir;
}

// The running program's name as its file and its data folder carry it.
QString ProgramName()
{
    if (CurrentKiblet && !CurrentKiblet->AppName.isEmpty())
        return CurrentKiblet->AppName;
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

TApp::TApp() : TApp(QCoreApplication::applicationDirPath(), QString())
{
    FDataDir = WithoutTrailingSlash(ChooseDataDir(FExeDir, ProgramName()));
}

TApp::TApp(const QString& AExeDir) : TApp(AExeDir, AExeDir) {}

TApp::TApp(const QString& AExeDir, const QString& ADataDir)
    : PCName(QSysInfo::machineHostName().trimmed()), FExeDir(WithoutTrailingSlash(AExeDir)),
      FDataDir(WithoutTrailingSlash(ADataDir))
{
}

QString TApp::GetExeDirWithSlant() const { return FExeDir + u'/'; }

QString TApp::GetDataDirWithSlant() const { return FDataDir + u'/'; }

bool TApp::IsVersionBinFolder(const QString& ADir)
{
    QString d = WithoutTrailingSlash(ADir);
    d.replace(u'\\', u'/');
    return d.startsWith(QLatin1String("E:/"), Qt::CaseInsensitive)
        && d.endsWith(QLatin1String("/Version/Bin"), Qt::CaseInsensitive);
}

QString TApp::InstalledMarkerPath(const QString& AExeDir)
{
    return QDir::cleanPath(WithoutTrailingSlash(AExeDir) + QStringLiteral("/../share/kiblets/installed"));
}

bool TApp::IsPortableFolder(const QString& AExeDir)
{
    if (AExeDir.isEmpty())
        return false;
    // access() answers for this user, whatever the mode bits say (root, access lists, a
    // read-only mount).
    if (::access(QFile::encodeName(AExeDir).constData(), W_OK) != 0)
        return false;
    return !QFileInfo::exists(InstalledMarkerPath(AExeDir));
}

QString TApp::UserDataDir(const QString& AProgram, const QString& AXdgDataHome, const QString& AHome)
{
    // A relative XDG_DATA_HOME is not a valid data home: it is ignored, as desktop programs ignore it.
    const QString base = QDir::isAbsolutePath(AXdgDataHome) ? WithoutTrailingSlash(AXdgDataHome)
                                                            : WithoutTrailingSlash(AHome) + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Kiblets/") + AProgram;
}

QString TApp::ChooseDataDir(const QString& AExeDir, const QString& AProgram)
{
    if (IsPortableFolder(AExeDir))
        return AExeDir;
    return UserDataDir(AProgram, qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
}

bool TApp::PrepareDataDir(QString* AError) const
{
    if (GetIsPortable())
        return true;
    if (!TxSafeFile::MakePath(FDataDir, 0700, AError))
        return false;
    // Notes are private: a folder that exists already with a wider mode is narrowed. Another
    // user's folder or a link is not used.
    if (!TxSafeFile::IsOwnRealDir(FDataDir)) {
        if (AError)
            *AError = QStringLiteral("%1 is not a folder of this user").arg(FDataDir);
        return false;
    }
    QFile::setPermissions(FDataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

QString TApp::GetOptionsIniFilePath() const
{
    if (GetIsVersionBinFolder() && CurrentKiblet)
        return GetDataDirWithSlant() + QStringLiteral("Options_%1.ini").arg(CurrentKiblet->GetAppID_00N());
    return GetDataDirWithSlant() + QStringLiteral("Options.ini");
}

void TApp::Init_FdbFilePath()
{
    IsWorkFdb = true;
    const QString id = CurrentKiblet ? CurrentKiblet->GetAppID_00N() : TKibletUtils::MakeAppID00N(TKibletUtils::GetAppID_ByComplier());
    fdbFilePath = GetDataDirWithSlant() + QStringLiteral("mini%1.fdb").arg(id);
}
