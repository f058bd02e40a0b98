#pragma once
// The game's side of the promotion client: the promotion's overlay goes into the application's
// window when it has loaded and comes out again when it fails or is dismissed.

#include "platform/foundation/Object.h"
#include "promo/service/MQRequestDelegate.h"

namespace gw {

class MPNotification : public MQRequestDelegate {
public:
    // Adds `view` to the application's key window.
    void marqueeDidLoadWithContext(MQWebView* view, Object* context) override;
    // Both take `view` out of its superview.
    void marqueeDidFailWithError(MQWebView* view, const std::string& error, Object* context) override;
    void marqueeWasDismissedWithContext(MQWebView* view, Object* context) override;

    std::string className() const override { return "MPNotification"; }
};

// The game's one notification object, made at start-up (GameController::InitGW); null before it.
extern Ref<MPNotification> _notify;

}  // namespace gw
