#pragma once

#include "util/tdatetime.h"

#include <QObject>
#include <QTimer>

// Fires once at each whole multiple of IntervalMinutes of the clock (with 60: once during minute
// 0 of every hour). It polls every 300 ms; an hour whose minute 0 passes while the machine sleeps
// is skipped.
class TRightTimer : public QObject {
    Q_OBJECT
public:
    explicit TRightTimer(QObject* parent = nullptr);

    int IntervalMinutes = 60;  // 0 turns firing off
    void SetEnabled(bool AEnabled);
    bool Enabled() const { return FTimer.isActive(); }
    // One poll, as the inner timer does it (tests call it with a pinned clock).
    void Tick();

Q_SIGNALS:
    void OnRightTimer(TDateTime ARightDateTime);

private:
    QTimer FTimer;
    TDateTime FPreRightDateTime = 0;
};
