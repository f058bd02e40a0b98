/*
 * Builds a page around one switch and keeps it in step with a setting held by the server. An
 * appearance either reads the setting or, on return from the credential page with a credential,
 * writes a subscription; the answers come back through delegates that take the loading screen
 * away. mSecuringAccount carries the player's wish from the sheet, across the pushed page, to the
 * next viewDidAppear. Both requests name their game through getClientApplicationId().
 */
#include "sdk/dashboard/discovery/GWNewsLetterController.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/dashboard/discovery/GWDiscoveryViews.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/social/GWUserSettingService.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/GWPageContext.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/services/GWGameProfilePageInfo.h"

namespace gw {

void GWNewsLetterController::loadView() {
    auto root = make<View>(Rect(0, 0, 320, 416));
    root->setBackgroundColor(Color::clear());
    root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mSummaryLabel = gwDiscoveryLabel(root.get(), Rect(20, 20, 280, 24), 17, true);
    mSummaryLabel->setAutoresizingMask(FlexibleWidth);
    mDescriptionLabel = gwDiscoveryLabel(root.get(), Rect(20, 52, 280, 90), 13, false);
    mDescriptionLabel->setNumberOfLines(0);
    mDescriptionLabel->setAutoresizingMask(FlexibleWidth);
    // The switch is centred in the 320-point root (113 + 94 + 113), and the flexible margins on
    // both sides keep it centred when the width changes.
    mSubscriptionSwitch = make<Switch>(Rect(113, 156, 94, 27));
    mSubscriptionSwitch->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    mSubscriptionSwitch->addTarget(this, [this](Control&) { subscriptionChanged(); }, ValueChanged);
    root->addSubview(mSubscriptionSwitch);
    setView(root);
    setTitle("Newsletter");
}

void GWNewsLetterController::viewWillAppear(bool animated) {
    GWViewController::viewWillAppear(animated);
    if (!GWDashboardHost::current().isInLandscapeMode()) mSummaryLabel->setText("Subscribe to new updates!");
    mDescriptionLabel->setText(
        "Subscribe to email updates from the developer of " + GameweaveSession::applicationDisplayName() +
        ".  Don't worry, your email address is stored securely and won't be shared with any third parties.");
}

void GWNewsLetterController::viewDidAppear(bool animated) {
    GWViewController::viewDidAppear(animated);
    // The flag is copied and cleared before use, so one trip to the credential page counts once.
    // Coming back without a credential falls through to the plain read below.
    const bool back = mSecuringAccount;
    mSecuringAccount = false;
    if (back && GameweaveUserOptions::loggedInUserHasHttpBasicCredential()) {
        // The return after this call keeps a read from running beside the write; its answer could
        // still hold the old state and turn the switch off again.
        setSubscriptionState(true);
        return;
    }
    showLoadingScreen();
    doServerAction();
}

std::string GWNewsLetterController::getClientApplicationId() const {
    // The context, its game or the game's id may be absent; each gap gives "", which the two
    // requests turn into nullopt.
    GWPageContext* context = GWPageContext::of(this);
    auto* game = context ? context->currentGameContext() : nullptr;
    return game ? game->resourceId().value_or("") : "";
}

void GWNewsLetterController::doServerAction() {
    const std::string id = getClientApplicationId();
    GWUserSettingService::getSubscribingToDeveloperNewsLetter(id.empty() ? std::nullopt : std::optional<std::string>(id),
                                                              GWDelegate(this, &GWNewsLetterController::onRetrievedSetting),
                                                              GWDelegate(this, &GWNewsLetterController::onServerFailure));
}

void GWNewsLetterController::onRetrievedSetting(GWPaginatedSeries& page) {
    // The answer is a list: one entry or more means subscribed, an empty page means not
    // subscribed.
    mSubscriptionSwitch->setOn(page.count() > 0);
    hideLoadingScreen();
}

void GWNewsLetterController::onServerFailure(Object*) { hideLoadingScreen(); }

void GWNewsLetterController::onSubscriptionAnswered(Object*) { hideLoadingScreen(); }

void GWNewsLetterController::subscriptionChanged() {
    // The credential is asked for only when the switch is being turned on; unsubscribing goes
    // straight to the server.
    if (mSubscriptionSwitch->isOn() && !GameweaveUserOptions::loggedInUserHasHttpBasicCredential()) {
        mSubscriptionSwitch->setOn(false);
        auto sheet = make<ActionSheet>("To subscribe you must first enable account retrieval with an e-mail and password.", this,
                                       "Cancel", "Enable Account Retrieval", std::vector<std::string>{});
        sheet->showInView(view());
        return;
    }
    setSubscriptionState(mSubscriptionSwitch->isOn());
}

void GWNewsLetterController::setSubscriptionState(bool subscribe) {
    showLoadingScreen();
    // Needed for the call from viewDidAppear, where no touch has moved the switch; from
    // subscriptionChanged() it already has this value.
    mSubscriptionSwitch->setOn(subscribe);
    const std::string id = getClientApplicationId();
    GWUserSettingService::setSubscribeToDeveloperNewsLetter(subscribe, id.empty() ? std::nullopt : std::optional<std::string>(id),
                                                            GWDelegate(this, &GWNewsLetterController::onSubscriptionAnswered),
                                                            GWDelegate(this, &GWNewsLetterController::onSubscriptionAnswered));
}

void GWNewsLetterController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    sheet.setDelegate(nullptr);
    // "Enable Account Retrieval" is the sheet's destructive button, so another index, such as
    // Cancel's, ends the attempt and leaves the switch off.
    if (index != sheet.destructiveButtonIndex()) {
        mSecuringAccount = false;
        return;
    }
    // Set before the push, so that viewDidAppear finds it when this page is shown again. If the
    // page did not load, the cast below gives null and nothing is pushed.
    mSecuringAccount = true;
    Ref<ViewController> page = GWControllerLoader::load("HttpCredentialsCreate", nullptr);
    if (auto* loadable = dynamic_cast<GWLoadableController*>(page.get())) loadable->performSetter("setAddingAdditionalCredential", Value(true));
    if (page && navigationController()) navigationController()->pushViewController(page, true);
}

}  // namespace gw
