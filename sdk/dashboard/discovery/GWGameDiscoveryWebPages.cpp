/*
 * Supplies what two of the web pages ask the server for: the path of one news item, and the
 * running game's id as a request parameter.
 */
#include "sdk/dashboard/discovery/GWGameDiscoveryWebPages.h"

#include "sdk/gameweave/GameweaveUserOptions.h"

namespace gw {

std::string GWGameDiscoveryNewsItemController::getAction() {
    // With no item set, or an item without an id, the path becomes
    // "game_discovery_news_items/.iphone".
    const std::string id = mNewsItem ? mNewsItem->resourceId().value_or("") : "";
    return "game_discovery_news_items/" + id + ".iphone";
}

std::vector<Ref<URLRequestParameter>> GWFeaturedGamesController::getParameters() {
    return {URLRequestParameter::withValue("client_application_id", GameweaveUserOptions::clientApplicationId())};
}

}  // namespace gw
