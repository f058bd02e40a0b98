/*
 * Passes the game's promotion, achievement and score requests on to the SDKs; the achievement and
 * score calls do nothing while the social-gaming SDK is not running.
 */
#include "game/app/OnlineServices.h"

#include "game/app/MPNotification.h"
#include "promo/facade/Marquee.h"
#include "promo/util/MQClientConstants.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/services/GWAchievement.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWLeaderboard.h"

namespace gw {

void InitPromotion() { Marquee::preloadWithPublisherToken(kMQPublisherToken, false); }

void ShowPromotion() { Marquee::loadChartsWithDelegate(_notify.get(), nullptr); }

void UnlockAchievement(const char* id) {
    if (!id || !Gameweave::isRunning()) return;
    GWAchievement::achievement(id)->unlockAndDefer();
}

void SubmitVictoryScore() {
    if (!Gameweave::isRunning()) return;
    Ref<GWLeaderboard> board = GWLeaderboard::leaderboard(kVictoryLeaderboardId);
    if (!board) return;  // the bundle's offline configuration defines it; a store without it has no board
    Ref<GWHighScore> best = board->highScoreForCurrentUser();
    // A stored best of 1505 submits 1510, the next victory 1515. With no stored score `best` is
    // null, so it must be tested before score() is read.
    GWHighScore::initForSubmissionWithScore(best ? best->score() + 5 : 1505)->submitTo(board.get());
}

}  // namespace gw
