#pragma once
// "FanClub": the menu of ways to support the game the stack is about: make it a favourite with a
// review, invite a friend, read the developer's announcements (with the unread count for the running
// game), subscribe to the newsletter, suggest a feature, see the developer's other games. The rows
// the running game's facts do not allow are left out. The first appearance tells the server of the
// visit. Main thread only.

#include "sdk/dashboard/shell/GWFanClubCell.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/tables/GWTableStaticControllerHelper.h"

namespace gw {

class GWFanClubController : public GWTableStaticControllerHelper, public GWBannerProvider {
public:
    Sections buildTableSectionDescriptions() override;
    Object* getService() override { return nullptr; }
    std::string getNoDataFoundMessage() override { return ""; }
    std::string actionCellClassName() override { return ""; }
    void actionPressedForTag(int, IndexPath) override {}
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;

    // The rows' operations.
    void inviteFriends();
    void createSuggestionBrowser();
    void createDeveloperRecommendationsBrowser();

    bool registeredView() const { return mRegisteredView; }

    bool isBannerAvailableNow() override { return false; }
    std::string bannerCellControllerName() override { return "GameDiscoveryImageHyperlink"; }
    Ref<Object> getBannerResource() override { return nullptr; }
    std::string className() const override { return "GWFanClubController"; }

private:
    // Appends a "FanClub" row to `cells`: `title`, the bundle icon `iconName` ("" for none), and the
    // page `controllerName` it opens or the operation `create` it runs.
    void createCell(GWTableSectionDescription::CellList& cells, const std::string& title, const std::string& iconName,
                    const std::string& controllerName, GWFanClubCell::CreateSelector create);
    void push(const Ref<ViewController>& page);

    bool mRegisteredView = false;
};

}  // namespace gw
