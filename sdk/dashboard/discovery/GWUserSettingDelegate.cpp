/*
 * Chooses by the setting's key what a toggle does on this device. The new state comes from `value`
 * and not from the setting, which still holds the old one when the switch's cell calls. Location
 * and presence act in both directions. The two streams and the newsletter act only when turned on
 * without the matching credential, by opening an account page.
 */
#include "sdk/dashboard/discovery/GWUserSettingDelegate.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/presence/GWPresenceService.h"
#include "sdk/services/social/GWUserSetting.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {
namespace {

// Loads `pageName` and pushes it on the active navigation controller; `additional` marks an account
// page as adding a credential to the player's account.
void pushAccountPage(const std::string& pageName, bool additional) {
    NavigationController* nav = GameweaveDashboardLaunch::getActiveNavigationController();
    Ref<ViewController> page = GWControllerLoader::load(pageName, nullptr);
    // Without an active navigation controller, or when the loader gives no page, nothing is pushed
    // and the caller is not told.
    if (!nav || !page) return;
    if (additional) {
        // The mark is set by selector name, so this code does not depend on the page's class; a
        // page that is not a GWLoadableController is pushed unmarked.
        if (auto* loadable = dynamic_cast<GWLoadableController*>(page.get())) loadable->performSetter("setAddingAdditionalCredential", Value(true));
    }
    nav->pushViewController(page, true);
}

}  // namespace

void GWUserSettingDelegate::settingValueToggled(const GWUserSetting& setting, bool value) {
    const std::string& key = setting.key();
    if (key == "location") {
        if (value) {
            GameweaveUserOptions::setUserDistanceUnit(0);
            GameweaveSession::startLocationManagerIfAllowed();
        } else {
            GameweaveUserOptions::setUserDistanceUnit(1);
            GameweaveSession::setUserLocationTracker(nullptr);
        }
    } else if (key == "plazastream") {
        // Turning the stream off, or on with the credential already there, needs nothing on the
        // device.
        if (value && !GameweaveUserOptions::loggedInUserHasPlazaconnectCredential())
            pushAccountPage("PlazaAccountLogin", true);
    } else if (key == "twitterstream") {
        if (value && !GameweaveUserOptions::loggedInUserHasTwitterCredential())
            pushAccountPage("TwitterAccountLogin", true);
    } else if (key == "presence") {
        GWPresenceService* presence = GWPresenceService::sharedInstance();
        // The shared service can be null, so both directions test it before use.
        if (presence && value) presence->connect();
        if (presence && !value) presence->disconnect();
    } else if (key == "newsletter_open_weave") {
        // The same credential test as in GWUserSettingCell::onResourceChanged, which draws this
        // switch as off while the credential is missing.
        if (value && !GameweaveUserOptions::loggedInUserHasHttpBasicCredential()) {
            // Not marked as an additional credential, unlike the two login pages. The alert
            // follows whether or not a page was pushed.
            pushAccountPage("HttpCredentialsCreate", false);
            make<AlertView>("Enable Account Retrieval",
                            "In order to subscribe, you must first enable account retrieval with an email address and password.",
                            nullptr, "OK", std::vector<std::string>{})
                ->show();
        }
    }
}

}  // namespace gw
