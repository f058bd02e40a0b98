/*
 * Carries out the removal of one network, described by the type, spoken name and title that setUp
 * stores. Set-up may come before or after the view is loaded: setUp writes the title into views
 * that exist, and loadView copies the stored one into those it makes. A press goes through
 * onSubmitPressed to onSubmitForm, either directly or by way of the warning sheet. The stored type
 * is sent as the hidden parameter and later decides in onFormSubmitted which local state is
 * cleared, so it must not change in between.
 */
#include "sdk/accounts/pages/GWRemoveCredentialController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/accounts/pages/GWAccountPageViews.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"

namespace gw {
namespace {

// The delegate run after Plaza was removed: ends the Plaza session on this device. A target of its
// own, so that the page's delegate does not keep the page alive.
class PlazaSessionLogout : public Object, public GWCallbackable {
public:
    // The target has no view or other state that a callback would have to wait for.
    bool canReceiveCallbacksNow() const override { return true; }
    void logout(Object*) {
        if (PZSession* session = PZSession::session()) session->logout();
    }
};

}  // namespace

GWRemoveCredentialController::~GWRemoveCredentialController() {
    // A sheet still on screen can outlive the page and must not call back into a destroyed object.
    if (mSheet) mSheet->setDelegate(nullptr);
}

void GWRemoveCredentialController::setUp(const std::string& type, const std::string& spokenName, const std::string& title) {
    mCredentialType = type;
    mCredentialSpokenName = spokenName;
    mTitle = title;
    setTitle(title);
    // Header and button are null until loadView has run, which then takes the title from mTitle.
    if (mHeaderTitle) mHeaderTitle->setText(title);
    if (mSubmitButton) mSubmitButton->setTitle(title);
}

void GWRemoveCredentialController::setupForPlaza() {
    // This reference ends with the function; from then on the delegate keeps the target alive.
    auto logout = make<PlazaSessionLogout>();
    mSubmittedDelegate = GWDelegate(logout.get(), &PlazaSessionLogout::logout);
    setUp("PlazaconnectCredential", "plaza", "Remove Plaza");
}

void GWRemoveCredentialController::setupForTwitter() { setUp("TwitterCredential", "twitter", "Remove Twitter"); }

bool GWRemoveCredentialController::performSetter(const std::string& selector, const Value&) {
    if (selector == "setupForPlaza") {
        setupForPlaza();
        return true;
    }
    if (selector == "setupForTwitter") {
        setupForTwitter();
        return true;
    }
    return false;
}

void GWRemoveCredentialController::loadView() {
    Ref<View> root = gwAccountPageRoot(Size{320, 416});
    mHeaderTitle = gwAccountPageLabel(root.get(), Rect(20, 16, 280, 24), 18, true);
    mWarningText = gwAccountPageLabel(root.get(), Rect(20, 52, 280, 40), 14, false);
    mWarningTextTwo = gwAccountPageLabel(root.get(), Rect(20, 96, 280, 40), 14, false);
    mSubmitButton = GWDefaultButton::redBorderedButton(Rect(60, 150, 200, 40));
    // Both margins flex, so the button stays centred: x 60 in a width of 320 becomes 140 in a
    // width of 480.
    mSubmitButton->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    mSubmitButton->addTarget(this, [this](Control&) { onSubmitPressed(); }, TouchUpInside);
    root->addSubview(mSubmitButton);
    mHeaderTitle->setText(mTitle);
    mSubmitButton->setTitle(mTitle);
    setView(root);
}

void GWRemoveCredentialController::viewWillAppear(bool animated) {
    // Makes sure the view is loaded, since the labels used next are created in loadView. The texts
    // are composed at each appearance and so follow the latest set-up.
    view();
    mWarningText->setText("You are about to disconnect " + mCredentialSpokenName + " from your account.");
    mWarningTextTwo->setText("You will no longer be able use your " + mCredentialSpokenName + " profile picture.");
    GWFormControllerHelper::viewWillAppear(animated);
}

void GWRemoveCredentialController::addHiddenParameters(GWISerializer* serializer) {
    // The serializer gets a copy, so whatever it does with its argument, the stored type stays as
    // setUp left it.
    std::string type = mCredentialType;
    serializer->io("credential_type", type);
}

void GWRemoveCredentialController::onSubmitPressed() {
    // With an e-mail and password the account can still be recovered, so the warning is left out.
    if (GameweaveUserOptions::loggedInUserHasHttpBasicCredential()) {
        onSubmitForm(view());
        return;
    }
    // An earlier sheet is cut off before it is replaced, because the click handler clears mSheet
    // without looking at which sheet has answered.
    if (mSheet) mSheet->setDelegate(nullptr);
    mSheet = make<ActionSheet>("By disconnecting " + mCredentialSpokenName +
                                   " you will have no way of recovering your account if you lose your device. You may secure "
                                   "your account by tapping 'Go Back' and choosing 'Secure Account'.",
                               this, "Go Back", "Continue", std::vector<std::string>{});
    mSheet->showInView(GameweaveDashboardLaunch::getTopLevelView());
}

void GWRemoveCredentialController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    // Popping the page may release the last other reference to it while this method is still
    // running.
    Ref<GWRemoveCredentialController> keep(this);
    sheet.setDelegate(nullptr);
    mSheet.reset();
    // Only "Continue" submits; any other index counts as going back.
    if (index == sheet.destructiveButtonIndex()) {
        onSubmitForm(view());
    } else if (NavigationController* nav = navigationController()) {
        nav->popViewController(true);
    }
}

void GWRemoveCredentialController::onFormSubmitted() {
    Ref<GWRemoveCredentialController> keep(this);
    mSubmittedDelegate.invoke();
    Ref<GWUser> user = GameweaveUserOptions::localUser();
    // Picture sources and credential types use the same strings. Removing "TwitterCredential"
    // clears a picture whose source is "TwitterCredential", while one from "Upload" stays.
    if (user && user->profilePictureSource() == mCredentialType) {
        user->changeProfilePictureUrl("", false, false, false);
        GameweaveUserOptions::setLocalUser(user);
    }
    if (mCredentialType == "TwitterCredential") GameweaveUserOptions::setLoggedInUserHasTwitterCredential(false);
    if (mCredentialType == "PlazaconnectCredential")
        GameweaveUserOptions::setLoggedInUserHasPlazaconnectCredential(false);
    // The pop comes last, after the local state has been updated, and is skipped when the page is
    // in no navigation controller.
    if (NavigationController* nav = navigationController()) nav->popViewController(true);
}

}  // namespace gw
