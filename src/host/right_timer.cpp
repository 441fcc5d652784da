/*
 * Polls the clock and emits OnRightTimer whenever the minute of the day is a multiple of
 * IntervalMinutes.
 */
#include "host/right_timer.h"

#include <cmath>

TRightTimer::TRightTimer(QObject* parent) : QObject(parent)
{
    FTimer.setInterval(300);
    connect(&FTimer, &QTimer::timeout, this, &TRightTimer::Tick);
}

void TRightTimer::SetEnabled(bool AEnabled)
{
    if (AEnabled)
        FTimer.start();
    else
        FTimer.stop();
}

void TRightTimer::Tick()
{
    if (IntervalMinutes == 0)
        return;
    const QDateTime now = TDateTimeToQDateTime(TxClock::Now());
    const int m = now.time().hour() * 60 + now.time().minute();
    if (m % IntervalMinutes != 0)
        return;
    const TDateTime t = std::floor(TxClock::Now()) + m / 60.0 / 24.0;
    // Many polls fall inside the matching minute; the last emitted time lets it fire once. At
    // 14:00 with interval 60, m is 840 and t is today plus 840/1440.
    if (t != FPreRightDateTime) {
        FPreRightDateTime = t;
        Q_EMIT OnRightTimer(t);
    }
}
