/*
 * Builds and runs the closing pages of the account flow. On the first page the switches are filled
 * from the stored options each time it is about to appear, and those starting values are kept so
 * that onSkip() can tell which the player changed. onSkip() then sends and stores the changes,
 * marks the page as done and either pushes the Game Center page or ends the flow itself. When the
 * Game Center page is pushed, ending the flow is left to its onContinue(), which takes the same
 * three closing steps.
 */
#include "sdk/accounts/flows/GWLinkSocialNetworksController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWExistingAccountController.h"
#include "sdk/presence/GWPresenceService.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/social/GWUserSettingService.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

// Shared by all instances of the page: set when one has appeared, and kept after that page is gone
// until the invalidate function clears it.
bool sSeenThisSession = false;

// Sets the player's setting `key` on the server; nobody hears how it went.
void setUserSetting(const std::string& key, bool value) {
    GWUserSettingService::setUserSettingWithKey(key, value, GWDelegate(), GWDelegate());
}

// Lays out one row with a margin of 20 points on both sides. For a width of 480 the text runs from
// 20 to 360 and the switch from 366 to 460.
Ref<Switch> switchRow(View* parent, double y, double width, const std::string& text) {
    GWAccountViews::label(parent, Rect(20, y, width - 140, 30), text, 14, false, TextAlignment::Left);
    auto s = make<Switch>(Rect(width - 114, y, 94, 27));
    parent->addSubview(s);
    return s;
}

}  // namespace

GWLinkSocialNetworksController::GWLinkSocialNetworksController()
    : mImporter(GWFriendImporter::friendImporterWithController(this)) {}

// The importer was given a plain pointer to this page and is reference counted, so it may outlast
// the page and has to be told before the pointer goes stale.
GWLinkSocialNetworksController::~GWLinkSocialNetworksController() { mImporter->controllerDealloced(); }

bool GWLinkSocialNetworksController::hasSessionSeenLinkSocialNetworksScreen() { return sSeenThisSession; }
void GWLinkSocialNetworksController::invalidateSessionSeenLinkSocialNetworksScreen() { sSeenThisSession = false; }

// The game's name and the switch positions are left blank here, because viewWillAppear() fills
// them in on every appearance. The two connect buttons share the width: at 480 they span 20 to 230
// and 250 to 460.
void GWLinkSocialNetworksController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    mAppNameLabel = GWAccountViews::label(root.get(), Rect(20, 8, w - 40, 24), "", 18, true);
    GWAccountViews::label(root.get(), Rect(20, 34, w - 40, 20), "Find your friends on Gameweave:", 13, false);
    mBtnConnectPlaza = GWAccountViews::button(root.get(), Rect(20, 60, w / 2 - 30, 36), "Connect Plaza", this,
                                              [this] { onImportFromPlaza(); });
    mBtnConnectTwitter = GWAccountViews::button(root.get(), Rect(w / 2 + 10, 60, w / 2 - 30, 36), "Connect Twitter",
                                                this, [this] { onImportFromTwitter(); });
    mShareLocationSwitch = switchRow(root.get(), 110, w, "Share my location");
    mShareOnlineStatusSwitch = switchRow(root.get(), 148, w, "Show when I am online");
    GWAccountViews::button(root.get(), Rect(w / 2 - 150, b.height() - 52, 300, 40), "Continue", this, [this] { onSkip(); });
    setView(root);
}

void GWLinkSocialNetworksController::viewWillAppear(bool animated) {
    // A distance unit of 1 stands for "location not shared", the same value onSkip() stores when
    // the switch is off. Since both states are read again on each appearance, a switch the player
    // moved but did not confirm goes back to the stored setting when the page returns.
    mShareLocationOriginalState = GameweaveUserOptions::userDistanceUnit() != 1;
    mShareOnlineStatusOriginalState = GameweaveUserOptions::loggedInUserSharesOnlineStatus();
    mAppNameLabel->setText("Now Playing " + GameweaveSession::applicationDisplayName());
    // A network already linked has nothing to connect: its button stays but is disabled.
    mBtnConnectTwitter->setEnabled(!GameweaveUserOptions::loggedInUserHasTwitterCredential());
    mBtnConnectPlaza->setEnabled(!GameweaveUserOptions::loggedInUserHasPlazaconnectCredential());
    mShareLocationSwitch->setOn(mShareLocationOriginalState);
    mShareOnlineStatusSwitch->setOn(mShareOnlineStatusOriginalState);
    GWViewController::viewWillAppear(animated);
}

void GWLinkSocialNetworksController::viewDidAppear(bool animated) {
    sSeenThisSession = true;
    // Paired with the opposite call in viewDidDisappear(); a change to one needs the same change
    // to the other.
    GWExistingAccountController::customAnimateNavigationController(navigationController(), false);
    // On a phone the page takes the whole screen (the dashboard's bounds are the screen's, turned
    // with it in landscape).
    GWDashboardHost& host = GWDashboardHost::current();
    if (!host.isLargeScreen()) view()->setFrame(host.dashboardBounds());
    GWViewController::viewDidAppear(animated);
}

void GWLinkSocialNetworksController::viewDidDisappear(bool animated) {
    GWExistingAccountController::customAnimateNavigationController(navigationController(), true);
    GWViewController::viewDidDisappear(animated);
}

void GWLinkSocialNetworksController::onImportFromPlaza() { mImporter->importFromPlaza(); }
void GWLinkSocialNetworksController::onImportFromTwitter() { mImporter->importFromTwitter(); }

void GWLinkSocialNetworksController::onSkip() {
    // Ending the flow may drop the last outside reference to this page, while the completion
    // delegate, a member, is still to be invoked.
    Ref<GWLinkSocialNetworksController> keep(this);
    bool location = mShareLocationSwitch->isOn();
    // Only a difference from the starting state is sent. If sharing was on and the player turns it
    // off, "location" goes out as false and the unit is stored as 1; if it was left alone, neither
    // happens.
    if (location != mShareLocationOriginalState) {
        setUserSetting("location", location);
        GameweaveUserOptions::setUserDistanceUnit(location ? 0 : 1);
    }
    bool online = mShareOnlineStatusSwitch->isOn();
    if (online != mShareOnlineStatusOriginalState) {
        setUserSetting("presence", online);
        // Turning the status off also drops the presence connection at once. Turning it on only
        // sends the setting and opens no connection here.
        if (!online)
            if (GWPresenceService* presence = GWPresenceService::sharedInstance()) presence->disconnect();
    }
    GameweaveUserOptions::setDoneWithGetTheMost(true);
    NavigationController* nav = navigationController();
    // Without a navigation controller there is nowhere to push the Game Center page, so the flow
    // ends here even for a game that uses it.
    if (GameweaveSession::isUsingGameCenter() && nav) {
        nav->pushViewController(GWControllerLoader::load("GameCenterIntegration", nullptr), true);
    } else {
        GameweaveSession::startLocationManagerIfAllowed();
        GameweaveSession::allowErrorScreens(true);
        GameweaveLogin::dismissRootControllerOrItsModal();
    }
    // Runs on both paths, so with Game Center the delegate hears of completion while that last
    // page is still to be continued.
    mOnCompletionDelegate.invoke();
}

void GWGameCenterIntegrationController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    GWAccountViews::label(root.get(), Rect(20, 24, b.width() - 40, 28), "Game Center", 20, true);
    GWAccountViews::label(root.get(), Rect(30, 64, b.width() - 60, 110),
                          "Your scores and achievements also reach Game Center while you are signed in there. "
                          "Gameweave keeps them in step for you.",
                          14, false);
    GWAccountViews::button(root.get(), Rect(b.width() / 2 - 150, b.height() - 52, 300, 40), "Continue", this,
                           [this] { onContinue(); });
    setView(root);
}

void GWGameCenterIntegrationController::viewWillAppear(bool animated) {
    // The player can only go forward from here: the choices of the page before have already been
    // sent.
    setHidesBackButton(true);
    GWViewController::viewWillAppear(animated);
}

void GWGameCenterIntegrationController::viewDidAppear(bool animated) {
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true);
    GWViewController::viewDidAppear(animated);
}

void GWGameCenterIntegrationController::onContinue() {
    // The dismissal may release the page while this method is still running.
    Ref<GWGameCenterIntegrationController> keep(this);
    GameweaveSession::startLocationManagerIfAllowed();
    GameweaveSession::allowErrorScreens(true);
    // No completion delegate is called, because onSkip() on the page before has invoked it
    // already.
    GameweaveLogin::dismissRootControllerOrItsModal();
}

}  // namespace gw
