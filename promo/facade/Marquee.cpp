/*
 * Gives the game a static front to the promotion client and keeps no state of its own. A preload
 * checks the token and hands the data to MQOperationController; a service request builds an
 * operation on the current controller's view and passes it to that controller's queue. The preload
 * must come first, since the controller lookup fails without a view.
 */
#include "promo/facade/Marquee.h"

#include "promo/facade/MQOperationController.h"
#include "promo/util/MQAssertion.h"
#include "promo/util/MQClientConstants.h"

namespace gw {

void Marquee::preloadWithPublisherToken(std::string_view publisherToken, bool testing) {
    preloadWithPublisherToken(publisherToken, testing, MQConfiguration::configuration());
}

void Marquee::preloadWithPublisherToken(std::string_view publisherToken, bool testing, const MQConfiguration&) {
    auto data = make<MQOperationData>(std::string(publisherToken), testing);
    // The token is the game's own constant, never outside input: a wrong one is a fault of the build
    // and stops the program.
    if (publisherToken != kMQPublisherToken)
        MQAssertion::fail("Unexpected publisher token: " + std::string(publisherToken));
    // The returned reference can be dropped: a bootstrapping controller holds itself until its
    // launch exchange has finished.
    MQOperationController::controllerWithData(data);
}

void Marquee::loadChartsWithDelegate(MQRequestDelegate* delegate, Object* context) {
    loadServiceOperation(chartsService(delegate, context));
}

void Marquee::loadCommunityWithDelegate(MQRequestDelegate* delegate, Object* context) {
    loadServiceOperation(communityService(delegate, context));
}

void Marquee::loadService(std::string_view path, MQRequestDelegate* delegate, const Value& params, Object* context) {
    loadServiceOperation(service(path, delegate, params, context));
}

Ref<MQServiceOperation> Marquee::chartsService(MQRequestDelegate* delegate, Object* context) {
    return service("charts", delegate, Value::dict(), context);
}

Ref<MQServiceOperation> Marquee::communityService(MQRequestDelegate* delegate, Object* context) {
    return service("community", delegate, Value::dict(), context);
}

Ref<MQServiceOperation> Marquee::service(std::string_view path, MQRequestDelegate* delegate, const Value& params,
                                         Object* context) {
    // Held in a local because view() returns a bare pointer, and a controller made fresh for this
    // call has no other owner.
    Ref<MQOperationController> controller = MQOperationController::currentController();
    return make<MQServiceOperation>(controller->view(), std::string(path), params, delegate, context);
}

void Marquee::loadServiceOperation(const Ref<MQServiceOperation>& operation) {
    // Looked up anew, as the controller that service() used may already be gone. The step queued
    // by loadService then keeps this one alive.
    MQOperationController::currentController()->loadService(operation);
}

void Marquee::reset() { MQOperationController::reset(); }

std::string_view Marquee::version() { return kMQClientVersion; }

}  // namespace gw
