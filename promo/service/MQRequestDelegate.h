#pragma once
// What the game hears of one promotion request, always on the main thread while the client's
// thread waits. The game puts the view into its window on the first call and takes it out of its
// superview on either of the others; exactly one of those follows a load.

#include <string>

#include "platform/foundation/Object.h"

namespace gw {

class MQWebView;

class MQRequestDelegate : public Object {
public:
    // The service has started: `view` is ready to be put into a window; it shows its own dimmed
    // loading state until the content is in.
    virtual void marqueeDidLoadWithContext(MQWebView* view, Object* context) = 0;
    // "Service failed to load." when the service cannot be shown, "Service manually aborted." when
    // another request replaced it.
    virtual void marqueeDidFailWithError(MQWebView* view, const std::string& error, Object* context) = 0;
    // The player closed the content or the error page.
    virtual void marqueeWasDismissedWithContext(MQWebView* view, Object* context) = 0;
};

}  // namespace gw
