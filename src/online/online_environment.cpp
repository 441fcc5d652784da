#include "online/online_environment.h"

#include "host/kiblet_config.h"

#include <QByteArray>
#include <unistd.h>

void PrepareWebEngineEnvironment()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}

QString CompiledAppIDName()
{
    TKibletConfigList list;
    list.LoadFromRes();
    const int id = TKibletUtils::GetAppID_ByComplier();
    if (const TKibletConfig* config = list.Find_ByAppID(id))
        return config->GetAppID_AppName();
    return QString();
}
