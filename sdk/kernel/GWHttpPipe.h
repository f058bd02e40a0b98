#pragma once
// The presence connection's HTTP pipe, as the OAuth layer sees it. When a pipe is installed and
// enabled, signed requests are handed to it unstarted instead of being started here; it answers the
// connection's delegate through the usual callbacks. The presence service installs itself; until it
// exists nothing is piped.

#include "platform/foundation/Object.h"
#include "platform/http/URLConnection.h"
#include "platform/http/URLRequest.h"
#include "sdk/kernel/GWInstallable.h"

namespace gw {

class GWHttpPipe : public GWInstallable<GWHttpPipe> {
public:
    virtual ~GWHttpPipe() = default;
    virtual bool isHttpPipeEnabled() const = 0;
    // Takes over the unstarted `connection` for `request`; `delegate` hears the reply.
    virtual void wrapUrlConnection(const Ref<URLConnection>& connection, const URLRequest& request, URLConnectionDelegate* delegate) = 0;

    // The presence service installs itself (install) and uninstalls itself with null before going away.
    // Whether a pipe is installed and enabled.
    static bool isEnabled() { return installed() && installed()->isHttpPipeEnabled(); }
};

}  // namespace gw
