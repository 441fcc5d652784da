#pragma once

// Shared by the data layer's own .cpp files: the Firebird OO API headers and the one way we call
// them. Every call goes through a ThrowStatusWrapper; FbCall turns the engine's exception into a
// TFbError carrying the engine's text, so callers above see one kind of failure.

#include "data/fb_client.h"
#include "data/fb_error.h"

#include <firebird/Interface.h>

#include <utility>

using TFbStatusWrapper = Firebird::ThrowStatusWrapper;

// Holds a status object for a run of calls and disposes of it afterwards.
class TFbStatus {
public:
    TFbStatus()
        : FStatus(TFbClient::Master()->getStatus())
        , FWrapper(FStatus)
    {
    }
    ~TFbStatus() { FStatus->dispose(); }
    TFbStatus(const TFbStatus&) = delete;
    TFbStatus& operator=(const TFbStatus&) = delete;
    TFbStatusWrapper* operator&() { return &FWrapper; }
    TFbStatusWrapper* Get() { return &FWrapper; }

private:
    Firebird::IStatus* FStatus;
    TFbStatusWrapper FWrapper;
};

template <typename Fn>
auto FbCall(Fn&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const Firebird::FbException& e) {
        throw TFbError::FromStatus(e.getStatus());
    }
}
