/*
 * Runs a queued sequence of callbacks, each after an optional pause, and swallows user input to
 * the guarded widget's window while the sequence runs. Then adds steps to FPending, and Start
 * moves them into FSteps and runs the steps that are due. A single-shot timer waits out each
 * pause. FGeneration increases on every Start and Cancel, so a RunDueSteps call that is still
 * running can tell that a step restarted or cancelled the sequence. The object is parented to the
 * guarded widget and is destroyed with it.
 */
#include "views/timed_steps.h"

#include "host/program_closing.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

bool IsUserInput(QEvent::Type AType)
{
    // Only these input events are swallowed. Paint, resize and timer events still pass through.
    switch (AType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

TTimedSteps::TTimedSteps(QWidget* AGuarded) : QObject(AGuarded), FGuarded(AGuarded), FTimer(new QTimer(this))
{
    // Single-shot, because each pause starts the timer again for the next step only.
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, [this] { RunDueSteps(true); });
}

TTimedSteps::~TTimedSteps() { SetInputBlocked(false); }

TTimedSteps& TTimedSteps::Then(int AMs, std::function<void()> AStep)
{
    // A negative pause becomes 0, which means the step runs straight after the one before it.
    FPending.append({qMax(0, AMs), std::move(AStep)});
    return *this;
}

void TTimedSteps::Start()
{
    FTimer->stop();
    // A RunDueSteps call still on the stack sees the new generation once its step returns, and
    // stops.
    ++FGeneration;
    // Steps added by Then during the run go into the new FPending and wait for the next Start.
    FSteps = std::move(FPending);
    FPending.clear();
    FRunning = !FSteps.isEmpty();
    SetInputBlocked(FRunning);
    // For example, with steps (0, A) and (200, B), A runs now, the timer starts for 200 ms, and B
    // runs on timeout.
    RunDueSteps(false);
}

void TTimedSteps::Cancel()
{
    FTimer->stop();
    ++FGeneration;
    FSteps.clear();
    FPending.clear();
    FRunning = false;
    SetInputBlocked(false);
}

void TTimedSteps::RunDueSteps(bool AFromTimer)
{
    // A step with a pause is due when the timer fires; one without runs straight after the one
    // before it.
    const quint64 generation = FGeneration;
    while (FRunning && !FSteps.isEmpty()) {
        if (!FGuarded || TxProgramClosing::Ending()) {
            Cancel();
            return;
        }
        if (FSteps.first().Ms > 0 && !AFromTimer) {
            FTimer->start(FSteps.first().Ms);
            return;
        }
        // The timer's firing covers only the step that was waiting for it. A later step with a
        // pause starts the timer again.
        AFromTimer = false;
        const std::function<void()> step = FSteps.takeFirst().Run;
        // This catches the object itself being deleted during the step, which the generation check
        // alone cannot detect.
        const QPointer<TTimedSteps> self(this);
        step();
        // The step may have ended this sequence (Cancel, a new Start) or the guarded widget.
        if (!self || FGeneration != generation)
            return;
    }
    // Reached only when the queue has run empty, so input is let through again.
    FRunning = false;
    SetInputBlocked(false);
}

void TTimedSteps::SetInputBlocked(bool ABlocked)
{
    // Returning when the state is unchanged keeps the filter from being installed twice or removed
    // when it was never installed.
    if (ABlocked == FInputBlocked || !qApp)
        return;
    FInputBlocked = ABlocked;
    if (ABlocked)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TTimedSteps::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (FRunning && FGuarded && AWatched->isWidgetType() && IsUserInput(AEvent->type())) {
        const QWidget* target = static_cast<QWidget*>(AWatched);
        // Only input to widgets in the guarded window is swallowed. Other windows still receive
        // input.
        if (target->window() == FGuarded->window())
            return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
