#pragma once
// What the game sees of the promotion client. The game preloads it once at start-up with its
// publisher token; later it asks for a service ("charts", "community" or any service path) with a
// delegate and a context, and hears on the main thread, through MQRequestDelegate, when the one
// overlay view is ready to show, has failed or was dismissed. Call everything on the main thread.

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "promo/config/MQConfiguration.h"
#include "promo/service/MQRequestDelegate.h"
#include "promo/service/MQServiceOperation.h"

namespace gw {

class Marquee {
public:
    // Starts the bootstrap with `publisherToken` and the testing flag. A token other than the one
    // this build is configured with fails the assertion "Unexpected publisher token: <token>". The
    // configuration is accepted and not consulted.
    static void preloadWithPublisherToken(std::string_view publisherToken, bool testing);
    static void preloadWithPublisherToken(std::string_view publisherToken, bool testing, const MQConfiguration& configuration);

    // Asks for "charts" / "community" / `path` with `params`. Before any preload (or after reset)
    // they fail the assertion "Marquee must be preloaded before it can be used.".
    static void loadChartsWithDelegate(MQRequestDelegate* delegate, Object* context);
    static void loadCommunityWithDelegate(MQRequestDelegate* delegate, Object* context);
    static void loadService(std::string_view path, MQRequestDelegate* delegate, const Value& params, Object* context);

    // The service operations the loads queue, on the current controller's view (so they fail the
    // preload assertion as the loads do).
    static Ref<MQServiceOperation> chartsService(MQRequestDelegate* delegate, Object* context);
    static Ref<MQServiceOperation> communityService(MQRequestDelegate* delegate, Object* context);
    static Ref<MQServiceOperation> service(std::string_view path, MQRequestDelegate* delegate, const Value& params,
                                           Object* context);
    static void loadServiceOperation(const Ref<MQServiceOperation>& operation);

    // Drops the overlay and the controller in use: service requests fail the preload assertion until
    // the next preload.
    static void reset();
    // "0.3.4"
    static std::string_view version();
};

}  // namespace gw
