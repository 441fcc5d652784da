#pragma once

#include "util/tdatetime.h"

#include <QElapsedTimer>
#include <QtGlobal>

// Where an exam reads the time: a tick count in milliseconds for durations and "now" for the
// stored start and end. Tests give the exam a clock they move by hand.
class IPsmClock {
public:
    virtual ~IPsmClock() = default;
    virtual qint64 TickCount() = 0;
    virtual TDateTime Now() = 0;
};

// The system's monotonic clock and the program's "now".
class TPsmSystemClock : public IPsmClock {
public:
    TPsmSystemClock() { FTimer.start(); }
    qint64 TickCount() override { return FTimer.elapsed(); }
    TDateTime Now() override { return TxClock::Now(); }

private:
    QElapsedTimer FTimer;
};

// A clock that only moves when told to; Now() moves with the ticks.
class TPsmManualClock : public IPsmClock {
public:
    explicit TPsmManualClock(TDateTime AStart = 45422.375) : FStart(AStart) {}
    qint64 TickCount() override { return FTicks; }
    TDateTime Now() override { return FStart + FTicks / 86400000.0; }
    void Advance(qint64 AMilliSeconds) { FTicks += AMilliSeconds; }

private:
    TDateTime FStart;
    qint64 FTicks = 0;
};
