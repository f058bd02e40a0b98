// Add-ons: optional modules registered before the SDK starts and told of its start, shutdown, logins,
// logouts and push notifications, in registration order.

#include "sdk/gameweave/GameweaveAddOns.h"

#include <vector>

#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveAddOn.h"

namespace gw {

namespace {

// Every registered add-on, in registration order; never emptied.
std::vector<GameweaveAddOn*>& sAddOnClasses() {
    static std::vector<GameweaveAddOn*> addOns;
    return addOns;
}

}  // namespace

void Gameweave::registerAddOn(GameweaveAddOn* addOn) {
    if (addOn) sAddOnClasses().push_back(addOn);
}

void GameweaveAddOns::initializeAddOns(const GameweaveSettingsDictionary& settings) {
    for (GameweaveAddOn* addOn : sAddOnClasses()) addOn->initializeAddOn(settings);
}

void GameweaveAddOns::shutdownAddOns() {
    for (GameweaveAddOn* addOn : sAddOnClasses()) addOn->shutdownAddOn();
}

void GameweaveAddOns::notifyAddOnsUserLoggedIn() {
    for (GameweaveAddOn* addOn : sAddOnClasses()) addOn->userLoggedIn();
}

void GameweaveAddOns::notifyAddOnsUserLoggedOut() {
    for (GameweaveAddOn* addOn : sAddOnClasses()) addOn->userLoggedOut();
}

bool GameweaveAddOns::allowAddOnsToRespondToPushNotification(const Value& payload, bool duringApplicationLaunch) {
    for (GameweaveAddOn* addOn : sAddOnClasses()) {
        if (addOn->respondToPushNotification(payload, duringApplicationLaunch)) return true;
    }
    return false;
}

void GameweaveAddOns::setDefaultAddOnSettings(GWSettings& settings) {
    for (GameweaveAddOn* addOn : sAddOnClasses()) addOn->defaultSettings(settings);
}

void GameweaveAddOns::loadAddOnSettings(GWSettings& settings, GWISerializer& reader) {
    for (GameweaveAddOn* addOn : sAddOnClasses()) addOn->loadSettings(settings, reader);
}

}  // namespace gw
