#pragma once
// A small object naming one request in flight, handed back by every call of the public object API
// that reaches a server, so that the caller can cancel it.
//
// A handle never owns its request: `request` is an identity that may outlive the request itself. The
// maker of the handle (the provider for signed server requests, the HTTP service for plain downloads)
// knows the request's kind and hands in how to cancel it. Once the request layer reports the request
// over (GWRequestHandlesForModule::completeRequest), or once the handle has cancelled it, the handle
// is ended: cancelling again does nothing, so a caller holding a handle never reaches a request that
// is gone. Main thread only.

#include <functional>
#include <string>

#include "platform/foundation/Object.h"

namespace gw {

class GWHttpRequest;

class GWRequestHandle : public Object {
public:
    // Cancels the request: for a signed request, asks the provider to cancel it (harmless once the
    // provider no longer lists it); for a plain download, cancels it at once. May be empty.
    using Canceller = std::function<void()>;

    // A new handle on `request` (not retained; may be null) with the way to cancel it.
    static Ref<GWRequestHandle> requestHandle(const void* request, Canceller canceller);
    // A handle on a plain download, cancelled at once (its observer forgotten, its load stopped).
    static Ref<GWRequestHandle> requestHandle(GWHttpRequest* request);
    GWRequestHandle(const void* request, Canceller canceller);
    ~GWRequestHandle() override;

    // Ends every live handle naming `request`. The request layers reach this through
    // GWRequestHandlesForModule::completeRequest.
    static void requestEnded(const void* request);

    // The request's identity, as given; never dereferenced here.
    const void* request() const { return mRequest; }

    // Runs the canceller given at construction once, unless the handle has ended (nothing without a
    // canceller); the handle is ended afterwards. The handle stays registered: a signed request's own
    // cancel completes it, and a cancelled download's handle stays until its module's handles are
    // dropped.
    void cancel();
    // Whether the request is over or was cancelled through this handle.
    bool isEnded() const { return mEnded; }

    std::string className() const override { return "GWRequestHandle"; }

private:
    const void* mRequest;  // not retained: an identity only
    Canceller mCanceller;  // empty once ended
    bool mEnded = false;
};

}  // namespace gw
