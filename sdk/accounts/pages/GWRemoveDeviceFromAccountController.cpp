/*
 * Lays out a one-button form page, chooses its warning each time the page appears, and ends a
 * completed form by logging the player out. loadView has to run before viewWillAppear, which
 * writes into the labels made there. The button passes the page's view to onSubmitForm,
 * addHiddenParameters fills in the request, and onFormSubmitted finishes the job. mSheet is set
 * from the moment the warning sheet is made until its dismissal is reported, and viewWillAppear,
 * the dismissal callback and the destructor all go by it.
 */
#include "sdk/accounts/pages/GWRemoveDeviceFromAccountController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/accounts/pages/GWAccountPageViews.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

GWRemoveDeviceFromAccountController::GWRemoveDeviceFromAccountController() { setTitle("Remove Account"); }

GWRemoveDeviceFromAccountController::~GWRemoveDeviceFromAccountController() {
    // A sheet still on screen may outlive the page, so it must stop reporting to it.
    if (mSheet) mSheet->setDelegate(nullptr);
}

void GWRemoveDeviceFromAccountController::loadView() {
    Ref<View> root = gwAccountPageRoot(Size{320, 416});
    mTitleLabel = gwAccountPageLabel(root.get(), Rect(20, 16, 280, 24), 18, true);
    mWarningText = gwAccountPageLabel(root.get(), Rect(20, 48, 280, 90), 14, false);
    mSubmitButton = GWDefaultButton::redBorderedButton(Rect(60, 150, 200, 40));
    mSubmitButton->setTitle("Remove Account");
    // Margins of 60 on both sides of a 200-point button fill the 320-point width, so letting both
    // flex keeps it centred at other widths.
    mSubmitButton->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    mSubmitButton->addTarget(this, [this](Control&) { onSubmitForm(view()); }, TouchUpInside);
    root->addSubview(mSubmitButton);
    setView(root);
}

void GWRemoveDeviceFromAccountController::viewWillAppear(bool animated) {
    GWFormControllerHelper::viewWillAppear(animated);
    setHidesBackButton(false);
    if (GameweaveUserOptions::loggedInUserHasHttpBasicCredential()) {
        mWarningText->setText("You are about to remove your account from this device and log out. You will be able to log in to "
                              "this account at any time with the email address and password you used to secure this account.");
    } else {
        mWarningText->setText("You are about to remove your account from this device and log out. You will not be able to "
                              "recover your account unless you first secure it in the Settings tab!");
        // Appearing again while the sheet is up does not stack a second one; once it is dismissed
        // mSheet is null, and the next appearance warns again.
        if (!mSheet) {
            mSheet = make<ActionSheet>("Warning! Your account will be lost and you will not be able to recover it. Tap 'Go Back' "
                                       "to return to the Settings tab and choose 'Secure Account'.",
                                       this, "Go Back", "Continue", std::vector<std::string>{});
            mSheet->showInView(GameweaveDashboardLaunch::getTopLevelView());
        }
    }
    if (!GWDashboardHost::current().isInLandscapeMode()) mTitleLabel->setText("Remove Account");
}

void GWRemoveDeviceFromAccountController::addHiddenParameters(GWISerializer* serializer) {
    std::string user = GameweaveUserOptions::lastLoggedInUserId();
    std::string udid = GWDashboardHost::current().deviceIdentifier();
    serializer->io("user_id", user);
    serializer->io("udid", udid);
}

void GWRemoveDeviceFromAccountController::actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) {
    // Popping the page can release the last outside reference to it, so this one holds it until
    // the method returns.
    Ref<GWRemoveDeviceFromAccountController> keep(this);
    sheet.setDelegate(nullptr);
    mSheet.reset();
    if (index == sheet.cancelButtonIndex()) {
        if (NavigationController* nav = navigationController()) nav->popViewController(true);
    }
}

void GWRemoveDeviceFromAccountController::onFormSubmitted() {
    Ref<GWRemoveDeviceFromAccountController> keep(this);  // logging out may take the dashboard and its pages
    GameweaveLogin::logoutUser();
    Gameweave::dismissDashboard();
}

}  // namespace gw
