/*
 * Passes promotion, achievement and score requests from the game to the client libraries;
 * achievements and scores are ignored while the SDK is not running.
 */
#include "game/app/GameweaveSeam.h"

#include "game/app/MPNotification.h"
#include "promo/facade/Marquee.h"
#include "promo/util/MQClientConstants.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"

namespace gw {

void InitPromotion() {
    // An object made earlier is kept, so its pointer stays the same.
    if (!_notify) _notify = make<MPNotification>();
    Marquee::preloadWithPublisherToken(kMQPublisherToken, false);
}

void ShowPromotion() { Marquee::loadChartsWithDelegate(_notify.get(), nullptr); }

void UnlockAchievement(const char* id) {
    if (!id || !Gameweave::isRunning()) return;
    GWAchievementService::queueUpdateAchievement(id, 100.0, false);
}

void SubmitVictoryScore() {
    if (!Gameweave::isRunning()) return;
    long long best = 0;
    const bool found = GWHighScoreServicePrivate::getPreviousHighScoreLocal(&best, kVictoryLeaderboardId);
    // Each victory adds 5 to the locally known best: none gives 1505, then 1505 gives 1510.
    const long long score = found ? best + 5 : 1505;
    GWHighScoreService::setHighScore(score, kVictoryLeaderboardId, GWDelegate(), GWDelegate());
}

}  // namespace gw
