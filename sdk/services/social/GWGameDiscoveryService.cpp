/*
 * Turns a page name and number into one request on the shared service, and declares which classes
 * the reply's elements become. The public getters all end in getDiscoveryPageNamed(), which adds
 * the orientation read at that moment, so a change to the path or parameters made there reaches
 * each of them.
 */
#include "sdk/services/social/GWGameDiscoveryService.h"

#include "sdk/core/GWResourceNameMap.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/social/GWGameDiscovery.h"
#include "sdk/services/social/GWPlayedGame.h"
#include "sdk/services/social/GWSocialClasses.h"

namespace gw {

void GWGameDiscoveryService::populateKnownResources(GWResourceNameMap* map) {
    GWSocialClasses::link();
    // The keys come from the classes' own constants, but the class names are plain text equal to
    // what className() answers; a misspelt one would still compile.
    map->addResource(GWGameDiscoveryImageHyperlink::kResourceName, "GWGameDiscoveryImageHyperlink");
    map->addResource(GWGameDiscoveryNewsItem::kResourceName, "GWGameDiscoveryNewsItem");
    map->addResource(GWGameDiscoveryCategory::kResourceName, "GWGameDiscoveryCategory");
    map->addResource(GWPlayedGame::kResourceName, "GWPlayedGame");
    // The statistics inside a game. A nested list finds its members through this map: without them
    // every game would have no statistics and so read as not owned by the player, a plainly wrong
    // answer for each game of the page.
    map->addResource(GWUserGameStat::kResourceName, "GWUserGameStat");
}

std::string GWGameDiscoveryService::orientation() {
    GWServicesHost& host = GWServicesHost::current();
    // The large-screen test comes first, so such a device sends "ipad" however it is turned;
    // landscape mode matters only on smaller screens.
    if (host.isLargeScreen()) return "ipad";
    return host.isInLandscapeMode() ? "landscape" : "portrait";
}

Ref<GWRequestHandle> GWGameDiscoveryService::getDiscoveryPageNamed(const std::optional<std::string>& name, int32_t page,
                                                                   const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWGameDiscoveryService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddNumber(params, "page", page);
    GWAddText(params, "orientation", orientation());
    // Only an absent name picks the bare index path, which has no ".xml" ending; "puzzle" would
    // give "game_discovery_categories/puzzle.xml", and an empty string still counts as a name.
    const std::string path = name ? "game_discovery_categories/" + *name + ".xml" : "game_discovery_categories";
    return self->getAction(path, params, onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWGameDiscoveryService::getGameDiscoveryCategoriesOnSuccess(const GWDelegate& onSuccess,
                                                                        const GWDelegate& onFailure) {
    return getDiscoveryPageNamed(std::nullopt, 1, onSuccess, onFailure);
}

// Although this is an instance method, the request goes through sharedInstance() and not through
// this object.
Ref<GWRequestHandle> GWGameDiscoveryService::getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return getGameDiscoveryCategoriesOnSuccess(onSuccess, onFailure);
}

Ref<GWRequestHandle> GWGameDiscoveryService::getNowPlayingFeaturedPlacement(const GWDelegate& onSuccess,
                                                                            const GWDelegate& onFailure) {
    return getDiscoveryPageNamed(std::string("now_playing_featured_placement"), 1, onSuccess, onFailure);
}

}  // namespace gw
