/*
 * Maps reply fields to typed setters for the total score and for the statistics of one game, with
 * one table per class, built on first use and shared by its objects.
 */
#include "sdk/services/social/GWGameStats.h"

#include "sdk/core/GWResourceDataMap.h"

namespace gw {

GWPointer<GWResourceDataMap> GWGamerscore::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("user_id", &GWGamerscore::setUserId);
        m->addField("gamerscore", &GWGamerscore::setGamerscore);
        return m;
    }();
    return map;
}

GWPointer<GWResourceDataMap> GWUserGameStat::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("user_has_game", &GWUserGameStat::setUserHasGame);
        // Bound to a string setter, whereas the same field name in GWGamerscore goes to a uint32_t
        // one.
        m->addField("user_id", &GWUserGameStat::setUserId);
        m->addField("user_gamerscore", &GWUserGameStat::setUserGamerscore);
        m->addField("user_favorited_game", &GWUserGameStat::setUserFavoritedGame);
        return m;
    }();
    return map;
}

}  // namespace gw
