#pragma once
// A small object naming one request in flight, handed back by every call of the public object API
// that reaches a server, so that the caller can cancel it.
//
// A handle never owns its request: `request` is an identity that may outlive the request itself. The
// maker of the handle (the provider for signed server requests, the HTTP service for plain downloads)
// knows the request's kind and hands in how to cancel it. Main thread only.

#include <functional>
#include <string>

#include "platform/foundation/Object.h"

namespace gw {

class GWRequestHandle : public Object {
public:
    // Cancels the request: for a signed request, asks the provider to cancel it (harmless once the
    // provider no longer lists it); for a plain download, cancels it at once. May be empty.
    using Canceller = std::function<void()>;

    // A new handle on `request` (not retained; may be null) with the way to cancel it.
    static Ref<GWRequestHandle> requestHandle(const void* request, Canceller canceller);
    GWRequestHandle(const void* request, Canceller canceller);

    // The request's identity, as given; never dereferenced here.
    const void* request() const { return mRequest; }

    // Runs the canceller given at construction (nothing without one). The handle stays registered: a
    // signed request's own cancel completes it, and a cancelled download's handle stays until its
    // module's handles are dropped. A plain download's handle must not be cancelled after its request
    // has ended (the download object is gone by then).
    void cancel();

    std::string className() const override { return "GWRequestHandle"; }

private:
    const void* mRequest;  // not retained: an identity only
    Canceller mCanceller;
};

}  // namespace gw
