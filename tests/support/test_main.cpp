#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/utf8_locale.h"

#include <unistd.h>

int main(int argc, char** argv)
{
    // Widget tests run without a display unless the caller picked a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web views' helper process refuses to run as root inside its sandbox.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Web views come from the web engine's library in the build's program folder.
    if (qEnvironmentVariableIsEmpty("KIBLETS_WEBVIEW_DIR"))
        qputenv("KIBLETS_WEBVIEW_DIR", KIBLETS_BIN_DIR);
    // The user's data folder (drafts, an installed program's notebook) is one of this run's own,
    // so two test runs at once, or the tester's own notes, never meet.
    QTemporaryDir dataHome;
    if (dataHome.isValid())
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QApplication app(argc, argv);
    TxUtf8Locale::Ensure();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
