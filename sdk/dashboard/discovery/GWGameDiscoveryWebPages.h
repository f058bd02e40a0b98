#pragma once
// The discovery area's server pages, shown in the web view: a news item of the discovery page
// (titled "News"), the other games of the running game's developer ("Featured Games") and the
// network's help ("Help"). Main thread only.

#include "sdk/dashboard/web/GWWebViewController.h"
#include "sdk/services/social/GWGameDiscovery.h"

namespace gw {

class GWGameDiscoveryNewsItemController : public GWWebViewController {
public:
    // The item shown (retained); set before the page is shown.
    GWGameDiscoveryNewsItem* newsItem() const { return mNewsItem.get(); }
    void setNewsItem(Ref<GWGameDiscoveryNewsItem> item) { mNewsItem = std::move(item); }

    // "game_discovery_news_items/<the item's id>.iphone".
    std::string getAction() override;
    std::string getTitle() override { return "News"; }
    std::string className() const override { return "GWGameDiscoveryNewsItemController"; }

private:
    Ref<GWGameDiscoveryNewsItem> mNewsItem;
};

class GWFeaturedGamesController : public GWWebViewController {
public:
    std::string getAction() override { return "featured_apps_by_dev.iphone"; }
    std::string getTitle() override { return "Featured Games"; }
    // "client_application_id": the running game's id.
    std::vector<Ref<URLRequestParameter>> getParameters() override;
    std::string className() const override { return "GWFeaturedGamesController"; }
};

class GWHelpController : public GWWebViewController {
public:
    std::string getAction() override { return "help.iphone"; }
    std::string getTitle() override { return "Help"; }
    std::string className() const override { return "GWHelpController"; }
};

}  // namespace gw
