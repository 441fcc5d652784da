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

#include "e2e/e2e_display.h"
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
    int Rows = -1;           // item views: the rows of their model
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
            if (v.size() < 8 || (v[0] != QLatin1String("window") && v[0] != QLatin1String("widget")))
                continue;
            TProbedWidget w;
            w.IsWindow = v[0] == QLatin1String("window");
            w.Path = v[1];
            w.ClassName = v[2];
            w.WindowId = v[3];
            w.Geometry = QRect(v[4].toInt(), v[5].toInt(), v[6].toInt(), v[7].toInt());
            w.Active = v.size() > 8 && v[8] == QLatin1String("active");
            if (v.size() > 8 && v[8].startsWith(QLatin1String("rows=")))
                w.Rows = v[8].mid(5).toInt();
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

    // The visible windows of that class, named or not.
    QList<TProbedWidget> WindowsOfClass(const QString& AClassName) const
    {
        QList<TProbedWidget> found;
        for (const TProbedWidget& w : Read())
            if (w.IsWindow && w.ClassName == AClassName)
                found << w;
        return found;
    }

    // The one visible widget of the window whose path ends with the last of ANames (which may
    // hold "/" for widgets that must be parent and child) and passes the others in order on the
    // way; empty when there is none, or more than one. An unnamed window is found by its class.
    std::optional<TProbedWidget> Widget(const QString& AWindow, const QStringList& ANames) const
    {
        const QList<TProbedWidget> all = Read();
        QString windowId;
        for (const TProbedWidget& w : all)
            if (w.IsWindow && (w.Path == AWindow || (w.Path.isEmpty() && w.ClassName == AWindow)))
                windowId = w.WindowId;
        return WidgetOfWindow(all, windowId, ANames);
    }

    // The same in a window already found.
    std::optional<TProbedWidget> WidgetIn(const TProbedWidget& AWindow, const QStringList& ANames) const
    {
        return WidgetOfWindow(Read(), AWindow.WindowId, ANames);
    }

    // The visible rows of the tree views whose path ends with AView: their text and place.
    QList<QPair<QString, QRect>> Items(const QString& AView) const
    {
        QList<QPair<QString, QRect>> items;
        QFile f(FPath);
        if (!f.open(QIODevice::ReadOnly))
            return items;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList v = line.split(u'\t');
            if (v.size() >= 8 && v[0] == QLatin1String("item") && (u'/' + v[1]).endsWith(u'/' + AView))
                items << qMakePair(v[2], QRect(v[4].toInt(), v[5].toInt(), v[6].toInt(), v[7].toInt()));
        }
        return items;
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
    static std::optional<TProbedWidget> WidgetOfWindow(const QList<TProbedWidget>& AAll, const QString& AWindowId,
                                                       const QStringList& ANames)
    {
        std::optional<TProbedWidget> found;
        int matches = 0;
        for (const TProbedWidget& w : AAll) {
            if (w.IsWindow || w.WindowId != AWindowId || AWindowId.isEmpty())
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

    QString FPath;
};


