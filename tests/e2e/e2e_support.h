#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

#include "support/test_waits.h"

// The program's web addresses point at a closed loopback port, so the banner and the update
// check never leave this machine.
inline void WriteLoopbackSiteLinks(const QString& optionsPath)
{
    QFile f(optionsPath);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("[SiteLinks]\r\nCompanyWebsite=http://127.0.0.1:9/\r\nClientRootUrl=http://127.0.0.1:9\r\n"
            "ClientServiceHost=http://127.0.0.1:9\r\nFilesRootUrl=http://127.0.0.1:9\r\n");
}

// What the program's widget probe (KIBLETS_WIDGET_PROBE) last wrote: its windows and named
// widgets with their places on the screen.
struct TProbedWidget {
    bool IsWindow = false;
    QString Path;            // object names from the window down, "/"-separated
    QString ClassName;
    QString WindowId;
    QRect Geometry;          // global
    bool Active = false;     // windows only
    QString Name() const { return Path.section(u'/', -1); }
    QPoint Center() const { return Geometry.center(); }
};

class TWidgetProbeFile {
public:
    explicit TWidgetProbeFile(const QString& APath) : FPath(APath) {}
    QString Path() const { return FPath; }

    QList<TProbedWidget> Read() const
    {
        QList<TProbedWidget> list;
        QFile f(FPath);
        if (!f.open(QIODevice::ReadOnly))
            return list;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList v = line.split(u'\t');
            if (v.size() < 8)
                continue;
            TProbedWidget w;
            w.IsWindow = v[0] == QLatin1String("window");
            w.Path = v[1];
            w.ClassName = v[2];
            w.WindowId = v[3];
            w.Geometry = QRect(v[4].toInt(), v[5].toInt(), v[6].toInt(), v[7].toInt());
            w.Active = v.size() > 8 && v[8] == QLatin1String("active");
            list << w;
        }
        return list;
    }

    // The visible windows of that object name (an unnamed one by its class).
    QList<TProbedWidget> Windows(const QString& ANameOrClass) const
    {
        QList<TProbedWidget> found;
        for (const TProbedWidget& w : Read())
            if (w.IsWindow && (w.Path == ANameOrClass || (w.Path.isEmpty() && w.ClassName == ANameOrClass)))
                found << w;
        return found;
    }

    // The one visible widget of the window whose path ends with the last of ANames (which may
    // hold "/" for widgets that must be parent and child) and passes the others in order on the
    // way; empty when there is none, or more than one.
    std::optional<TProbedWidget> Widget(const QString& AWindow, const QStringList& ANames) const
    {
        const QList<TProbedWidget> all = Read();
        QString windowId;
        for (const TProbedWidget& w : all)
            if (w.IsWindow && w.Path == AWindow)
                windowId = w.WindowId;
        std::optional<TProbedWidget> found;
        int matches = 0;
        for (const TProbedWidget& w : all) {
            if (w.IsWindow || w.WindowId != windowId || windowId.isEmpty())
                continue;
            if (!(u'/' + w.Path).endsWith(u'/' + ANames.last()))
                continue;
            const QStringList steps = w.Path.split(u'/');
            int at = 0;
            bool inOrder = true;
            for (int i = 0; i + 1 < ANames.size() && inOrder; ++i) {
                at = static_cast<int>(steps.indexOf(ANames[i], at));
                inOrder = at >= 0;
            }
            if (inOrder) {
                found = w;
                ++matches;
            }
        }
        return matches == 1 ? found : std::nullopt;
    }

    // The windows, one line each, for a failure's message.
    std::string WindowsText() const
    {
        QString text;
        for (const TProbedWidget& w : Read())
            if (w.IsWindow)
                text += QStringLiteral("\n  %1 (%2)%3")
                            .arg(w.Path, w.ClassName, w.Active ? QStringLiteral(" active") : QString());
        return text.isEmpty() ? std::string("\n  no window") : text.toStdString();
    }

private:
    QString FPath;
};

// A virtual X display of its own: Xvfb picks a free display number and tells it.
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

