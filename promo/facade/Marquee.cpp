#include "promo/facade/Marquee.h"

#include "promo/facade/MQOperationController.h"
#include "promo/util/MQClientConstants.h"
#include "promo/util/MQJsonUtil.h"

namespace gw {

bool Marquee::preloadWithPublisherToken(std::string_view publisherToken, bool testing) {
    return preloadWithPublisherToken(publisherToken, testing, MQConfiguration::configuration());
}

bool Marquee::preloadWithPublisherToken(std::string_view publisherToken, bool testing, const MQConfiguration&) {
    if (publisherToken != kMQPublisherToken) {
        mqLog('E', "Unexpected publisher token: " + std::string(publisherToken));
        return false;
    }
    MQOperationController::controllerWithData(make<MQOperationData>(std::string(publisherToken), testing));
    return true;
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
    Ref<MQWebView> view = MQOperationController::sharedView();
    if (!view) return nullptr;
    return make<MQServiceOperation>(view.get(), std::string(path), params, delegate, context);
}

void Marquee::loadServiceOperation(const Ref<MQServiceOperation>& operation) {
    Ref<MQOperationController> controller = MQOperationController::currentController();
    if (!controller || !operation) return;  // not preloaded: logged by currentController
    controller->loadService(operation);
}

void Marquee::reset() { MQOperationController::reset(); }

std::string_view Marquee::version() { return kMQClientVersion; }

}  // namespace gw
