/*
 * Decides whether web views may be created, from the effective user ID and two web engine
 * environment variables, and looks up the Kiblet name for the app ID built into this executable.
 */
#include "online/online_environment.h"

#include "host/kiblet_config.h"

#include <QByteArray>
#include <unistd.h>

bool TWebViewGate::Allowed(bool AIsRoot, const QByteArray& ADisableSandbox, const QByteArray& AChromiumFlags)
{
    if (!AIsRoot)
        return true;
    // "--no-sandbox" counts only as a whole token between single spaces; a value such as " 1 "
    // counts after trimming.
    return ADisableSandbox.trimmed() == "1" || AChromiumFlags.split(' ').contains("--no-sandbox");
}

bool TWebViewGate::Allowed()
{
    return Allowed(::geteuid() == 0, qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
}

QString TWebViewGate::RefusedText()
{
    return QStringLiteral("网页不显示：本软件正以root（管理员）身份运行，浏览器的安全沙箱不能在root下工作。"
                          "请以普通用户运行本软件；确需以root显示网页时，请设置环境变量 "
                          "QTWEBENGINE_DISABLE_SANDBOX=1 后再启动。");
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
