/*
 * Fills the settings page from the setting service and opens the pages that some rows stand for,
 * while switch rows are left to their own cells. Logging out goes through a confirmation sheet
 * held in mLogoutSheet, with this page as its delegate. The sheet's answer is handled in one
 * method, which lets go of the sheet first and logs out only for the destructive button. Turning
 * the device is observed from viewWillAppear to viewWillDisappear, and cancels a sheet that is up.
 */
#include "sdk/dashboard/discovery/GWUserSettingController.h"

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "sdk/dashboard/shell/GWAccountPageKinds.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/services/social/GWUserSetting.h"
#include "sdk/services/social/GWUserSettingService.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

GWUserSettingController::GWUserSettingController() { setTitle("Settings"); }

GWUserSettingController::~GWUserSettingController() {
    // The sheet may outlive this page; without this it could call back a delegate that is already
    // destroyed.
    if (mLogoutSheet) mLogoutSheet->setDelegate(nullptr);
}

void GWUserSettingController::viewDidLoad() {
    GWTableSequenceControllerHelper::viewDidLoad();
    Ref<GWDefaultButton> button = GWDefaultButton::redBorderedButton(Rect(0, 0, 64, 30));
    button->setTitle("Logout", StateNormal);
    button->addTarget(this, [this](Control&) { logout(); }, TouchUpInside);
    setRightBarButton(button);
}

void GWUserSettingController::viewWillAppear(bool animated) {
    // The check keeps a single observation when the page appears twice without disappearing in
    // between.
    if (!mOrientationToken) {
        mOrientationToken = NotificationCenter::defaultCenter().observe(
            GWNSNotificationDashboardOrientationChanged, nullptr, [this](const Notification&) { orientationDidChange(); });
    }
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

void GWUserSettingController::viewWillDisappear(bool animated) {
    mOrientationToken.reset();
    GWTableSequenceControllerHelper::viewWillDisappear(animated);
}

Object* GWUserSettingController::getService() { return GWUserSettingService::sharedInstance(); }

void GWUserSettingController::populateResourceMap(GWResourceControllerMap* map) {
    // The resource's class name picks the cell, so switches and page rows can be mixed in one
    // list.
    map->addResource("GWUserSetting", "UserSetting");
    map->addResource("GWUserSettingPushController", "UserSettingAction");
}

void GWUserSettingController::onCellWasClicked(Object* resource, IndexPath) {
    auto* row = dynamic_cast<GWUserSettingPushController*>(resource);
    // Switch rows end here: their resource is a GWUserSetting, and a tap on the row itself does
    // nothing.
    if (!row) return;
    Ref<ViewController> page = row->getController();
    if (!page) return;
    // The account pages by their type: a class the loader gives in place of one is dressed the same.
    if (auto* credentialPage = dynamic_cast<GWAdditionalCredentialPage*>(page.get()))
        credentialPage->setAddingAdditionalCredential(true);
    if (auto* loginPage = dynamic_cast<GWGameweaveLoginPage*>(page.get())) loginPage->setHideIntroFlowSpacer(true);
    // Pushed last, so the marks set above are in place before the page shows.
    if (NavigationController* nav = navigationController()) nav->pushViewController(page, true);
}

void GWUserSettingController::logout() {
    // A sheet left from an earlier tap loses its delegate before it is replaced. Otherwise its
    // late answer would no longer match mLogoutSheet and would be handed to the base.
    if (mLogoutSheet) mLogoutSheet->setDelegate(nullptr);
    mLogoutSheet = make<ActionSheet>("Logging out will disable all Weave features.  Are you sure?", this, "Cancel", "Logout",
                                     std::vector<std::string>{});
    mLogoutSheet->showInView(GameweaveDashboardLaunch::getTopLevelView());
}

void GWUserSettingController::actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) {
    if (&sheet != mLogoutSheet.get()) {
        GWTableSequenceControllerHelper::actionSheetDidDismissWithButtonIndex(sheet, index);
        return;
    }
    Ref<GWUserSettingController> keep(this);  // logging out may close the dashboard and its pages
    // Read before the reset below, which may release the last reference to the sheet.
    const bool logOut = index == sheet.destructiveButtonIndex();
    sheet.setDelegate(nullptr);
    mLogoutSheet.reset();
    if (logOut) _logoutNow();
}

void GWUserSettingController::_logoutNow() {
    GameweaveLogin::logoutUser();
    Gameweave::dismissDashboard();
}

void GWUserSettingController::orientationDidChange() {
    // Passing the cancel index makes the answer a no, since actionSheetDidDismissWithButtonIndex
    // logs out only for the destructive index.
    if (mLogoutSheet && mLogoutSheet->isVisible()) mLogoutSheet->dismissWithClickedButtonIndex(mLogoutSheet->cancelButtonIndex(), false);
}

}  // namespace gw
