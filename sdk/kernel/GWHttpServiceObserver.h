#pragma once
// The observer of requests started through a GWHttpService: told once of each request's end.

#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWHttpServiceRequestContainer;

class GWHttpServiceObserver : public GWSmartObject {
public:
    // The request ended with a 2xx reply. The container (and its request) stay alive during the call.
    virtual void onFinishedDownloading(GWHttpServiceRequestContainer* container) = 0;
    // Any other end of the request.
    virtual void onFailedDownloading(GWHttpServiceRequestContainer* container) = 0;
};

}  // namespace gw
