#pragma once

// Waits for tests that must pass on a busy machine: wait until something has happened, never for
// a time that "should be enough".

#include <functional>

class QWidget;

// Lets the event loop run until the condition holds; answers whether it came true in time.
bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs = 10000);

// Runs what is already waiting (posted events, queued calls, events of the window system) and
// returns without waiting for anything new.
void ProcessPendingEvents();

// Lets the event loop run for a stretch of time. Only for checking that something does NOT
// happen; anything that should happen is waited for with WaitFor.
void ProcessEventsFor(int AMilliseconds);

// Acts on the next modal dialog once it is shown, active and past its first activation (the
// dialogs place the caret then): acting earlier races with that. A dialog that never becomes
// active fails the test and is acted on all the same, so no modal loop is left running. The
// watch ends with the test that set it.
void WhenModal(std::function<void(QWidget*)> AAct, int ATimeoutMs = 10000);
