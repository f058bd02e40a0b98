/*
 * Binds the field names of two server resources to the setters that store them. Each getDataMap
 * builds its table once, on the first call, and hands later callers a pointer to that same table,
 * so one table serves all instances of its class. Nested objects are bound through GWNestedSetter
 * together with the name of the class expected inside.
 */
#include "sdk/services/social/GWClientApplication.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

GWPointer<GWResourceDataMap> GWGameProfilePageComparisonInfo::getDataMap() const {
    // The table is shared, so a field added to it after it is returned would show up for every
    // instance of the class.
    static GWPointer<GWResourceDataMap> map = [] {
        using C = GWGameProfilePageComparisonInfo;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addNestedResourceField("game_profile_page_info", GWNestedSetter(&C::setGameProfilePageInfo),
                                  "GWGameProfilePageInfo");
        // The local player's achievements field names the user in the singular, unlike the others.
        m->addField("local_user_achievements_score", &C::setLocalUsersAchievementsScore);
        m->addField("compared_users_achievements_score", &C::setComparedUsersAchievementsScore);
        m->addField("local_users_challenges_score", &C::setLocalUsersChallengesScore);
        m->addField("compared_users_challenges_score", &C::setComparedUsersChallengesScore);
        m->addField("local_users_leaderboards_score", &C::setLocalUsersLeaderboardsScore);
        m->addField("compared_users_leaderboards_score", &C::setComparedUsersLeaderboardsScore);
        return m;
    }();
    return map;
}

GWPointer<GWResourceDataMap> GWPlayerReview::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("favorite", &GWPlayerReview::setfavorite);
        m->addField("review", &GWPlayerReview::setReview);
        m->addNestedResourceField("user", GWNestedSetter(&GWPlayerReview::setUser), "GWUser");
        return m;
    }();
    return map;
}

}  // namespace gw
