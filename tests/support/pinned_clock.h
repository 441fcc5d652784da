#pragma once

#include "util/tdatetime.h"

// Pins "now" for one scope and lets the clock run again when it ends.
class TPinnedClock {
public:
    explicit TPinnedClock(TDateTime ANow) { TxClock::SetFixedNow(ANow); }
    ~TPinnedClock() { TxClock::ClearFixedNow(); }
    TPinnedClock(const TPinnedClock&) = delete;
    TPinnedClock& operator=(const TPinnedClock&) = delete;
};
