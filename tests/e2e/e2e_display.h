#pragma once

// A virtual X display of its own and xdotool on it, for tests that drive the real program with
// a mouse and a keyboard.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "support/test_waits.h"

// Xvfb picks a free display number and tells it.
class TVirtualDisplay {
public:
    bool Start()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            return false;
        FProcess.start(xvfb, {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
        if (!FProcess.waitForStarted(5000))
            return false;
        QByteArray said;
        WaitFor([&] {
            said += FProcess.readAllStandardOutput();
            return said.contains('\n') || FProcess.state() == QProcess::NotRunning;
        }, 30000);
        bool ok = false;
        const int number = said.trimmed().toInt(&ok);
        if (!ok)
            return false;
        Name = QStringLiteral(":%1").arg(number);
        return true;
    }
    ~TVirtualDisplay()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(5000))
                FProcess.kill();
        }
    }
    QString Name;

private:
    QProcess FProcess;
};

// One xdotool call; answers its output.
inline QString XDo(const QString& display, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("LC_ALL", "C.UTF-8");  // window names are UTF-8
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline bool HasDisplayTools()
{
    return !QStandardPaths::findExecutable("xdotool").isEmpty() && !QStandardPaths::findExecutable("Xvfb").isEmpty();
}
