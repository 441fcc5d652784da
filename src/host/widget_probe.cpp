/*
 * Builds the probe file's text from the live widget tree and keeps it on disk while the program
 * runs. StartFromEnvironment puts two timers on qApp: one calls Snapshot and rewrites the file
 * only when the text changed, the other times a 10 ms tick into the shared Stalls list that
 * Snapshot appends last. Line, PathOf and Field turn each window or widget into one tab-separated
 * record, and ViewExtras and TreeItems add the row count of item views and the visible rows of
 * trees. On aboutToQuit the writing timer stops and the file is removed.
 */
#include "host/widget_probe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeView>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Tabs and line breaks would split a field or a record, so each becomes a space; an object name
// "a\tb" is written as "a b".
QString Field(QString AText)
{
    AText.replace(u'\t', u' ');
    AText.replace(u'\n', u' ');
    AText.replace(u'\r', u' ');
    return AText;
}

// Walks up through parent widgets and stops after the top-level window, so the path always begins
// at the window. A "/" inside a name becomes "_" so it cannot be read as a separator.
QString PathOf(const QWidget* AWidget)
{
    QStringList names;
    for (const QWidget* w = AWidget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        names.prepend(Field(w->objectName()).replace(u'/', u'_'));
    return names.join(u'/');
}

// The position is the widget's top-left corner mapped to global screen coordinates. The window id
// is the top-level window's, so every widget line carries the id of its window.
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

// The latest event-loop stalls: (end in ms since the epoch, length in ms).
QList<QPair<qint64, qint64>>& Stalls()
{
    // A function-local static, so the tick handler and Snapshot share one list, created on first
    // use.
    static QList<QPair<qint64, qint64>> stalls;
    return stalls;
}

// Only item views that have a model get the extra field. The count is of the rows directly under
// the root index, not of nested rows.
QString ViewExtras(QWidget* AWidget)
{
    auto* view = qobject_cast<QAbstractItemView*>(AWidget);
    if (!view || !view->model())
        return QString();
    QString text = QStringLiteral("\trows=%1").arg(view->model()->rowCount(view->rootIndex()));
    return text;
}

// The visible rows of a tree view, first column, as clickable places.
QString TreeItems(QWidget* AWidget)
{
    auto* tree = qobject_cast<QTreeView*>(AWidget);
    if (!tree || !tree->model())
        return QString();
    QString text;
    const QRect area = tree->viewport()->rect();
    // Starts at the row under viewport point (1,1), the first visible one, and follows indexBelow,
    // which walks expanded children in display order. It stops once a row begins below the
    // viewport's bottom edge.
    for (QModelIndex i = tree->indexAt(QPoint(1, 1)); i.isValid(); i = tree->indexBelow(i)) {
        const QRect r = tree->visualRect(i);
        if (r.top() > area.bottom())
            break;
        // visualRect is in viewport coordinates, so the point is mapped through the viewport
        // rather than through the tree.
        const QPoint at = tree->viewport()->mapToGlobal(r.topLeft());
        text += QStringLiteral("item\t%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                    .arg(PathOf(tree), Field(i.data().toString()))
                    .arg(tree->window()->internalWinId())
                    .arg(at.x())
                    .arg(at.y())
                    .arg(r.width())
                    .arg(r.height());
    }
    return text;
}

QByteArray Snapshot()
{
    QWidgetList windows = QApplication::topLevelWidgets();
    // Only what is on the screen: a window shown a moment ago may not be there yet.
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [](QWidget* w) {
                                     // A window without a native handle, or one not yet exposed,
                                     // is left out, so a test never gets coordinates it cannot
                                     // click.
                                     return !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed();
                                 }),
                  windows.end());
    // Sorting by window id gives a fixed order, so an unchanged screen produces the same bytes and
    // no rewrite.
    std::sort(windows.begin(), windows.end(),
              [](QWidget* a, QWidget* b) { return a->internalWinId() < b->internalWinId(); });
    QString text;
    for (QWidget* window : windows) {
        text += Line("window", window);
        text += window->isActiveWindow() ? QLatin1String("\tactive\n") : QLatin1String("\t-\n");
        const auto children = window->findChildren<QWidget*>();
        for (QWidget* w : children) {
            // Children of a nested top-level window, such as a dialog parented here, are skipped
            // and listed under their own window instead; unnamed widgets are skipped too.
            if (w->window() != window || !w->isVisible() || w->objectName().isEmpty())
                continue;
            text += Line("widget", w) + ViewExtras(w) + u'\n';
            text += TreeItems(w);
        }
    }
    for (const auto& s : Stalls())
        text += QStringLiteral("stall\t%1\t%2\n").arg(s.first).arg(s.second);
    return text.toUtf8();
}

} // namespace

void TWidgetProbe::StartFromEnvironment()
{
    // An unset or empty variable, or the absence of a QApplication, leaves the probe off.
    const QString path = qEnvironmentVariable("KIBLETS_WIDGET_PROBE");
    if (path.isEmpty() || !qApp)
        return;
    auto* timer = new QTimer(qApp);
    // KIBLETS_WIDGET_PROBE_MS looks more often (the benchmark of the real program times with it).
    const int interval = qEnvironmentVariableIntValue("KIBLETS_WIDGET_PROBE_MS");
    // Values below 10, including the 0 returned for an unset or non-numeric variable, fall back to
    // 100 ms.
    timer->setInterval(interval >= 10 ? interval : 100);
    // written is the lambda's own copy of the last text that reached disk. It changes only after a
    // full write and a successful commit, so a failed write is tried again on the next tick.
    QObject::connect(timer, &QTimer::timeout, [path, written = QByteArray()]() mutable {
        const QByteArray now = Snapshot();
        if (now == written)
            return;
        // QSaveFile writes to a temporary file and renames it on commit, so readers see either the
        // old file or the new one.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(now) == now.size() && file.commit())
            written = now;
    });
    timer->start();

    // A tick every 10 ms: a tick that comes late is a time the event loop was held up.
    auto* tick = new QTimer(qApp);
    tick->setInterval(10);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(tick, &QTimer::timeout, [clock] {
        // restart returns the time since the previous tick and starts timing the next. A gap over
        // 50 ms is a stall; a 180 ms gap records (now, 180).
        const qint64 gap = clock->restart();
        if (gap <= 50)
            return;
        auto& stalls = Stalls();
        stalls.append({QDateTime::currentMSecsSinceEpoch(), gap});
        // Only the twenty latest stalls are kept, and the oldest drop out first.
        while (stalls.size() > 20)
            stalls.removeFirst();
    });
    tick->start();
    // Windows of a program that has ended are no longer there.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [path, timer] {
        // The timer stops before the file is removed, so no later timeout writes it again.
        timer->stop();
        QFile::remove(path);
    });
}
