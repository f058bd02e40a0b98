#include "game/app/GameweaveSeam.h"

#include "game/app/MPNotification.h"
#include "promo/facade/Marquee.h"
#include "promo/util/MQClientConstants.h"

namespace gw {

void InitGW() {
    if (!_notify) _notify = make<MPNotification>();
    Marquee::preloadWithPublisherToken(kMQPublisherToken, false);
}

void ShowPromotion() { Marquee::loadChartsWithDelegate(_notify.get(), nullptr); }

void UnlockAchievement(const char* id) { (void)id; }

void LaunchDashboard() {}

}  // namespace gw
