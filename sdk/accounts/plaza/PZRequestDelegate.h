#pragma once
// What a Plaza request tells its delegate. Every operation is optional (does nothing by default).
// A request reports exactly one outcome: didLoad, didFailWithError or wasCancelled.

#include "platform/foundation/Value.h"
#include "sdk/accounts/plaza/PZError.h"

namespace gw {

class PZRequest;
class HTTPURLResponse;

class PZRequestDelegate {
public:
    virtual ~PZRequestDelegate() = default;
    // The request is about to be sent.
    virtual void requestLoading(PZRequest& request) { (void)request; }
    // The reply's header arrived.
    virtual void requestDidReceiveResponse(PZRequest& request, const HTTPURLResponse& response) {
        (void)request;
        (void)response;
    }
    // The call failed: no connection, an unreadable reply, or an error answered by Plaza.
    virtual void requestDidFailWithError(PZRequest& request, const PZError& error) {
        (void)request;
        (void)error;
    }
    // The reply, turned into values by PZXMLHandler (its root element's value). `result` is valid
    // during the call only; copy it to keep it.
    virtual void requestDidLoad(PZRequest& request, const Value& result) {
        (void)request;
        (void)result;
    }
    // cancel() stopped the request while it was loading.
    virtual void requestWasCancelled(PZRequest& request) { (void)request; }
};

}  // namespace gw
