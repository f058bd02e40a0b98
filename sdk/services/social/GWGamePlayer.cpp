/*
 * Leads the fields of a "game_player" element to the setters of GWGamePlayer, through one table
 * built on first use.
 */
#include "sdk/services/social/GWGamePlayer.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

GWPointer<GWResourceDataMap> GWGamePlayer::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("app_id", &GWGamePlayer::setApplicationId);
        m->addField("app_gamerscore", &GWGamePlayer::setApplicationGamerscore);
        m->addField("favorite", &GWGamePlayer::setIsFavorite);
        // The player is a resource of its own, so this entry names a class to build instead of
        // binding a plain value.
        m->addNestedResourceField("user", GWNestedSetter(&GWGamePlayer::setUser), "GWUser");
        return m;
    }();
    return map;
}

}  // namespace gw
