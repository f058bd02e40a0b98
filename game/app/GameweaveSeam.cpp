#include "game/app/GameweaveSeam.h"

#include "game/app/MPNotification.h"
#include "platform/foundation/Log.h"
#include "promo/facade/Marquee.h"
#include "promo/util/MQClientConstants.h"
#include "sdk/core/facade/Gameweave.h"

namespace gw {

void InitPromotion() {
    if (!_notify) _notify = make<MPNotification>();
    Marquee::preloadWithPublisherToken(kMQPublisherToken, false);
}

void ShowPromotion() { Marquee::loadChartsWithDelegate(_notify.get(), nullptr); }

void UnlockAchievement(const char* id) {
    if (!id || !Gameweave::sharedInstance()) return;
    logf("Gameweave: achievement %s unlocked by %s", id, Gameweave::lastLoggedInUserId().c_str());
}

void LaunchDashboard() {}

}  // namespace gw
