#include "host/app_paths.h"

#include "host/globals.h"
#include "host/kiblet_config.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace {

QString WithoutTrailingSlash(QString dir)
{
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
        dir.chop(1);
    return dir;
}

} // namespace

TApp::TApp() : TApp(QCoreApplication::applicationDirPath()) {}

TApp::TApp(const QString& AExeDir) : PCName(QSysInfo::machineHostName().trimmed()), FExeDir(WithoutTrailingSlash(AExeDir)) {}

QString TApp::GetExeDirWithSlant() const { return FExeDir + u'/'; }

bool TApp::IsVersionBinFolder(const QString& ADir)
{
    QString d = WithoutTrailingSlash(ADir);
    d.replace(u'\\', u'/');
    return d.startsWith(QLatin1String("E:/"), Qt::CaseInsensitive)
        && d.endsWith(QLatin1String("/Version/Bin"), Qt::CaseInsensitive);
}

QString TApp::GetOptionsIniFilePath() const
{
    if (GetIsVersionBinFolder() && CurrentKiblet)
        return GetExeDirWithSlant() + QStringLiteral("Options_%1.ini").arg(CurrentKiblet->GetAppID_00N());
    return GetExeDirWithSlant() + QStringLiteral("Options.ini");
}

void TApp::Init_FdbFilePath()
{
    IsWorkFdb = true;
    const QString id = CurrentKiblet ? CurrentKiblet->GetAppID_00N() : TKibletUtils::MakeAppID00N(TKibletUtils::GetAppID_ByComplier());
    fdbFilePath = GetExeDirWithSlant() + QStringLiteral("mini%1.fdb").arg(id);
}
