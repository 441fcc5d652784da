#pragma once

#include <QString>

// The embedded web engine here always renders as a current browser, so there is no emulation
// mode to choose: these keep the start-up call and the argument check, and store nothing.
class TxWebBrowserVersion {
public:
    static bool SetWebBrowserVersion(const QString& AExeFileName, int AValue);
    static bool SetWebBrowserVersion_7(const QString& AExeFileName) { return SetWebBrowserVersion(AExeFileName, 7000); }
    static bool SetWebBrowserVersion_8(const QString& AExeFileName) { return SetWebBrowserVersion(AExeFileName, 8000); }
    static bool SetWebBrowserVersion_10(const QString& AExeFileName) { return SetWebBrowserVersion(AExeFileName, 10000); }
    // A name with a folder in it is refused with a message.
    static bool SetWebBrowserVersion_11(const QString& AExeFileName);
    static bool SetWebBrowserVersion_11_001(const QString& AExeFileName);
    static bool ClearWebBrowserVersion(const QString& AExeFileName);
};
