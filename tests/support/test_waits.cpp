#include "support/test_waits.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs)
{
    const QDeadlineTimer deadline(ATimeoutMs);
    for (;;) {
        if (ACondition())
            return true;
        if (deadline.hasExpired())
            return false;
        // Conditions that change without an event of ours (a file another process writes) are
        // looked at again between short rounds of events.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

void ProcessPendingEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void ProcessEventsFor(int AMilliseconds)
{
    const QDeadlineTimer deadline(AMilliseconds);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (!deadline.hasExpired());
}

namespace {

const ::testing::TestInfo* CurrentTest()
{
    return ::testing::UnitTest::GetInstance()->current_test_info();
}

} // namespace

void WhenModal(std::function<void(QWidget*)> AAct, int ATimeoutMs)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    const ::testing::TestInfo* test = CurrentTest();
    // A dialog already running when the watch is set is not the one meant.
    const QPointer<QWidget> earlier = QApplication::activeModalWidget();
    auto seen = std::make_shared<QPointer<QWidget>>();
    auto deadline = std::make_shared<QDeadlineTimer>();
    QObject::connect(timer, &QTimer::timeout, [=] {
        // A dialog that never came belongs to a test that is over: leave the next one alone.
        if (CurrentTest() != test) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == earlier)
            return;
        if (*seen != w) {
            *seen = w;
            *deadline = QDeadlineTimer(ATimeoutMs);
        }
        // Activation reaches a window in one go (the active window is set, then its activation
        // events are sent), so once it is active its handling of the first activation has run.
        const bool ready = w->isVisible() && w->isActiveWindow();
        if (!ready && !deadline->hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (!ready)
            ADD_FAILURE() << "the modal dialog " << qPrintable(w->objectName()) << " never became active";
        AAct(w);
    });
    timer->start();
}
