#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

// Steps the user watches happen one after another (a demo that fills in line by line, a row
// shown selected before it goes, a copy that flashes each row, a dialog that shows "copied"
// before it saves and closes). Each step runs after its pause from a single-shot timer on the
// event loop; nothing waits inside a nested loop.
//
// While the steps run, clicks and keys aimed at the guarded widget's window are dropped, so
// nothing the user does lands between two steps. The remaining steps are dropped when the
// guarded widget goes, when Cancel is called, when a new sequence starts, or once the program is
// ending (the closing sequence then runs on a window that no step touches again).
class TTimedSteps : public QObject {
    Q_OBJECT
public:
    // The object is a child of AGuarded and ends with it.
    explicit TTimedSteps(QWidget* AGuarded);
    ~TTimedSteps() override;

    // Appends a step that runs AMs after the one before it (after Start for the first).
    TTimedSteps& Then(int AMs, std::function<void()> AStep);
    // Runs the appended steps; the first one with no pause runs at once. Replaces a sequence that
    // is still running: its remaining steps are dropped.
    void Start();
    void Cancel();
    bool Running() const { return FRunning; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    struct TStep {
        int Ms;
        std::function<void()> Run;
    };
    void RunDueSteps(bool AFromTimer);
    void SetInputBlocked(bool ABlocked);

    QPointer<QWidget> FGuarded;
    QTimer* FTimer;
    QList<TStep> FPending;   // appended since the last Start
    QList<TStep> FSteps;     // of the running sequence
    bool FRunning = false;
    bool FInputBlocked = false;
    quint64 FGeneration = 0;   // each Start and Cancel ends the sequence before it
};
