#pragma once

#include <QByteArray>
#include <QString>

// Whether the program may make web views. The web engine's sandbox cannot run as root, and the
// pages shown come from the network: as root the views stay empty (saying why) unless the
// environment switches the sandbox off explicitly (QTWEBENGINE_DISABLE_SANDBOX=1, or --no-sandbox
// in QTWEBENGINE_CHROMIUM_FLAGS). The program never switches it off by itself.
class TWebViewGate {
public:
    static bool Allowed();
    // The rule on given facts (for tests).
    static bool Allowed(bool AIsRoot, const QByteArray& ADisableSandbox, const QByteArray& AChromiumFlags);
    // What an empty view says.
    static QString RefusedText();
};

// The "007_Quillet" of the Kiblet this executable was built for (from the configuration
// resource); empty when the resource does not describe it. The installer run names its lock
// after it.
QString CompiledAppIDName();
