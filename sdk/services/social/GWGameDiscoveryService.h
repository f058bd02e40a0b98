#pragma once
// The network's catalogue of games: one discovery page by name (categories, banners, news items and
// games), laid out for the device: "ipad" on a large screen, else "landscape" or "portrait" as the
// dashboard is turned. The index is the page of categories.
//
// Class operations on the shared instance; each answers its request's handle (null when the request
// could not be sent: without a shared instance no delegate runs; a refused action has run the
// failure delegate). Main thread only.

#include <optional>
#include <string>

#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

class GWGameDiscoveryService : public GWSharedService<GWGameDiscoveryService> {
public:
    // "game_discovery_image_hyperlink", "game_discovery_news_item", "game_discovery_category" and
    // "played_game" to their classes.
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWGameDiscoveryService"; }

    // GET "game_discovery_categories/<name>.xml" ("game_discovery_categories" without a name) with
    // "page" and "orientation".
    static Ref<GWRequestHandle> getDiscoveryPageNamed(const std::optional<std::string>& name, int32_t page,
                                                      const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // The categories: no name, page 1.
    static Ref<GWRequestHandle> getGameDiscoveryCategoriesOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) override;
    // The page "now_playing_featured_placement", page 1.
    static Ref<GWRequestHandle> getNowPlayingFeaturedPlacement(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // "ipad", "landscape" or "portrait".
    static std::string orientation();
};

}  // namespace gw
