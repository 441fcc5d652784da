/*
 * Keeps the browser-emulation calls as argument checks only: each setter answers whether its name
 * and value would be acceptable, and nothing is stored anywhere.
 */
#include "online/web_browser_version.h"

#include "platform/user_prompt.h"

namespace {

// Shows a stop box and answers false when the name holds either kind of slash, so "C:\app\x.exe"
// and "bin/x" are both refused before the value is looked at.
bool CheckNameOnly(const QString& AExeFileName)
{
    if (AExeFileName.contains(u'\\') || AExeFileName.contains(u'/')) {
        TxUserPrompt::Current().MessageBox(nullptr, QStringLiteral("参数错误，只传入exe文件名，不要传入路径！"),
                                           MsgFlags::IconStop, QStringLiteral("SetWebBrowserVersion"));
        return false;
    }
    return true;
}

} // namespace

bool TxWebBrowserVersion::SetWebBrowserVersion(const QString& AExeFileName, int AValue)
{
    return !AExeFileName.trimmed().isEmpty() && AValue > 0;
}

bool TxWebBrowserVersion::SetWebBrowserVersion_11(const QString& AExeFileName)
{
    return CheckNameOnly(AExeFileName) && SetWebBrowserVersion(AExeFileName, 11000);
}

bool TxWebBrowserVersion::SetWebBrowserVersion_11_001(const QString& AExeFileName)
{
    return CheckNameOnly(AExeFileName) && SetWebBrowserVersion(AExeFileName, 11001);
}

bool TxWebBrowserVersion::ClearWebBrowserVersion(const QString& AExeFileName) { return !AExeFileName.isEmpty(); }
