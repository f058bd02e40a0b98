#include "sdk/dashboard/game/GWGamePageClasses.h"

#include <mutex>

#include "platform/foundation/ClassRegistry.h"
#include "sdk/dashboard/game/GWAchievementCells.h"
#include "sdk/dashboard/game/GWAchievementListController.h"
#include "sdk/dashboard/game/GWChallengeCells.h"
#include "sdk/dashboard/game/GWChallengeDetailController.h"
#include "sdk/dashboard/game/GWChallengeListController.h"
#include "sdk/dashboard/game/GWFeaturedGameCell.h"
#include "sdk/dashboard/game/GWGameProfileController.h"
#include "sdk/dashboard/game/GWHighScoreController.h"
#include "sdk/dashboard/game/GWHighScoreMapViewController.h"
#include "sdk/dashboard/game/GWLeaderboardController.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {
namespace {

template <typename T>
void add(const char* name) {
    ClassRegistry::registerClass(name, [] { return Ref<Object>(make<T>()); });
}

}  // namespace

void registerGamePageClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerDashboardClasses();
        add<GWAchievementListController>("GWAchievementListController");
        add<GWAchievementCompareListCell>("GWAchievementCompareListCell");
        add<GWAchievementProgressionList>("GWAchievementProgressionListCell");
        add<GWChallengeListController>("GWChallengeListController");
        add<GWFeaturedGameCell>("GWFeaturedGameCell");
        add<GWGameProfileController>("GWGameProfileController");
        add<GWGameProfileController>("GWGameProfileWithNavBarController");
        add<GWLeaderboardController>("GWLeaderboardController");
        add<GWLeaderboardCell>("GWLeaderboardCell");
        add<GWHighScoreController>("GWHighScoreController");
        add<GWHighScoreCell>("GWHighScoreCell");
        add<GWHighScoreMapViewController>("GWMappingController");
        add<GWChallengeDetailController>("GWChallengeDetailController");
        add<GWChallengeDetailHeaderController>("GWChallengeDetailHeaderController");
        add<GWChallengeDetailFrame>("GWChallengeDetailFrame");
        add<GWChallengeToUserCell>("GWChallengeToUserCell");
        add<GWChallengeSentCell>("GWChallengeSentCell");
        add<GWChallengeDetailCell>("GWChallengeDetailCell");
        add<GWChallengeDefinitionStatsCell>("GWChallengeDefinitionStatsCell");
    });
}

}  // namespace gw
