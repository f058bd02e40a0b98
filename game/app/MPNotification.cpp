#include "game/app/MPNotification.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "promo/view/MQWebView.h"

namespace gw {

Ref<MPNotification> _notify;

void MPNotification::marqueeDidLoadWithContext(MQWebView* view, Object*) {
    if (Window* window = Application::shared().keyWindow()) window->addSubview(view);
}

void MPNotification::marqueeDidFailWithError(MQWebView* view, const std::string&, Object*) {
    view->removeFromSuperview();
}

void MPNotification::marqueeWasDismissedWithContext(MQWebView* view, Object*) { view->removeFromSuperview(); }

}  // namespace gw
