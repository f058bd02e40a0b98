#pragma once
// "GameDiscovery": the root of the dashboard's "Games" tab, the network's categories of games (with
// news items and image links among them) as a discovery page of the played-games list, over a grey
// footer that points to the network's web site. Scope 2 and the category index on every appearance.
// Main thread only.

#include "sdk/dashboard/discovery/GWPlayedGameController.h"

namespace gw {

class GWGameDiscoveryController : public GWPlayedGameController {
public:
    static constexpr double kFooterHeight = 32;

    GWGameDiscoveryController();

    void viewWillAppear(bool animated) override;
    // The categories; the page number is not used.
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    std::string getNoDataFoundMessage() override;
    // The base's header, then the footer below a list that has rows.
    void _createAndDisplayTableHeader() override;
    std::string className() const override { return "GWGameDiscoveryController"; }

private:
    Ref<View> makeFooter();
};

}  // namespace gw
