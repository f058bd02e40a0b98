#pragma once
// "UserSetting": the player's settings on the server, each a switch, and the rows that open further
// pages (linking accounts, removing a credential or this device). Loaded again every time the page
// shows. A "Logout" button on the navigation bar asks first, then logs the player out and closes the
// dashboard; turning the dashboard while the question is up dismisses it as if cancelled.
// Main thread only.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWUserSettingController : public GWTableSequenceControllerHelper {
public:
    GWUserSettingController();
    ~GWUserSettingController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool usePlainTableSectionHeaders() override { return true; }
    bool shouldAlwaysRefreshWhenShown() override { return true; }
    std::string getNoDataFoundMessage() override { return "There are no settings available right now"; }
    // A row that opens a page: the page, marked as adding a credential when it is an account page,
    // pushed animated.
    void onCellWasClicked(Object* resource, IndexPath path) override;

    // The logout button's action: the confirmation sheet.
    void logout();
    // The logout sheet's answer; other sheets go to the base.
    void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) override;
    void orientationDidChange();

    // The confirmation while it is shown (null otherwise).
    ActionSheet* logoutSheet() const { return mLogoutSheet.get(); }
    std::string className() const override { return "GWUserSettingController"; }

private:
    void _logoutNow();

    Ref<ActionSheet> mLogoutSheet;
    Observation mOrientationToken;
};

}  // namespace gw
