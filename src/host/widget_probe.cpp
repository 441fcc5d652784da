#include "host/widget_probe.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

QString Field(QString AText)
{
    AText.replace(u'\t', u' ');
    AText.replace(u'\n', u' ');
    AText.replace(u'\r', u' ');
    return AText;
}

QString PathOf(const QWidget* AWidget)
{
    QStringList names;
    for (const QWidget* w = AWidget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        names.prepend(Field(w->objectName()).replace(u'/', u'_'));
    return names.join(u'/');
}

QString Line(const char* AKind, const QWidget* AWidget)
{
    const QPoint at = AWidget->mapToGlobal(QPoint(0, 0));
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8")
        .arg(QLatin1String(AKind), PathOf(AWidget), QLatin1String(AWidget->metaObject()->className()))
        .arg(AWidget->window()->internalWinId())
        .arg(at.x())
        .arg(at.y())
        .arg(AWidget->width())
        .arg(AWidget->height());
}

QByteArray Snapshot()
{
    QWidgetList windows = QApplication::topLevelWidgets();
    // Only what is on the screen: a window shown a moment ago may not be there yet.
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [](QWidget* w) {
                                     return !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed();
                                 }),
                  windows.end());
    std::sort(windows.begin(), windows.end(),
              [](QWidget* a, QWidget* b) { return a->internalWinId() < b->internalWinId(); });
    QString text;
    for (QWidget* window : windows) {
        text += Line("window", window);
        text += window->isActiveWindow() ? QLatin1String("\tactive\n") : QLatin1String("\t-\n");
        const auto children = window->findChildren<QWidget*>();
        for (QWidget* w : children) {
            if (w->window() == window && w->isVisible() && !w->objectName().isEmpty())
                text += Line("widget", w) + u'\n';
        }
    }
    return text.toUtf8();
}

} // namespace

void TWidgetProbe::StartFromEnvironment()
{
    const QString path = qEnvironmentVariable("KIBLETS_WIDGET_PROBE");
    if (path.isEmpty() || !qApp)
        return;
    auto* timer = new QTimer(qApp);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, [path, written = QByteArray()]() mutable {
        const QByteArray now = Snapshot();
        if (now == written)
            return;
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(now) == now.size() && file.commit())
            written = now;
    });
    timer->start();
    // Windows of a program that has ended are no longer there.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [path, timer] {
        timer->stop();
        QFile::remove(path);
    });
}
