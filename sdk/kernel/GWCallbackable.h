#pragma once
// What every target of a GWDelegate adopts, beside being a platform object.

namespace gw {

class GWCallbackable {
public:
    virtual ~GWCallbackable() = default;
    // Whether the object may be called at this moment; asked on the main thread when a deferred call
    // is delivered. A target that answers false loses the call. Services, requests and the facade
    // always answer true (the default); a page answers true only while it is shown.
    virtual bool canReceiveCallbacksNow() const { return true; }
};

}  // namespace gw
