#pragma once
// Where the request layers announce that a request object (a GWHttpRequest or an
// OAuthAPIRequestLoader) has finished, failed or been cancelled, so that the handles the public API
// gave out for it can be dropped. The SDK core's provider installs the hook when it is made; until
// then nobody listens.

#include <functional>

#include "platform/foundation/Object.h"

namespace gw {

class GWRequestCompletion {
public:
    using Hook = std::function<void(Object* request)>;
    // Replaces the hook (an empty function removes it). Main thread only.
    static void setHook(Hook hook);
    // Tells the hook, when one is installed, that `request` is over.
    static void completeRequest(Object* request);
};

}  // namespace gw
