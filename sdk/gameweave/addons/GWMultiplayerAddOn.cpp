/*
 * Ties the multiplayer service to the SDK core by installing callbacks in the service and
 * forwarding the core's lifecycle calls to it. load() registers one static instance, and the core
 * then works through the overrides. Player identity and application id reach the service through
 * functions that read the user options and the session's provider, while notices travel the other
 * way, from the service to the core's banners. The master URL comes from the settings steps, which
 * both consult the environment variable.
 */
#include "sdk/gameweave/addons/GWMultiplayerAddOn.h"

#include <cstdlib>
#include <string>

#include "platform/foundation/Log.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/multiplayer/GWMPNet.h"
#include "sdk/multiplayer/GWMultiplayerNotificationData.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "sdk/services/GWUser.h"

namespace gw {
namespace {

constexpr const char* kMasterUrlSetting = "multiplayer-server-url";
constexpr const char* kBackdoorSetting = "multiplayer-backdoor";

GWMultiplayerAddOn sAddOn;
bool sLoaded = false;

bool isHttpUrl(const std::string& text) { return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0; }

// The player as the core knows them; nothing until a player with a token has logged in.
std::optional<GWMultiplayerIdentity> facadeIdentity() {
    GWProvider* provider = GameweaveSession::provider();
    if (!provider) return std::nullopt;
    GWMultiplayerIdentity identity;
    identity.userId = GameweaveUserOptions::lastLoggedInUserId();
    identity.clientApplicationId = GameweaveUserOptions::clientApplicationId();
    identity.accessToken = provider->getAccessToken().value_or("");
    // The invalid user's id counts as no player, just like an empty id.
    if (identity.userId.empty() || identity.userId == GWUser::kInvalidUserId) return std::nullopt;
    return identity;
}

// GW_MULTIPLAYER_URL when it is an http(s) URL; another value is ignored (logged).
std::optional<std::string> environmentMasterUrl() {
    const char* env = std::getenv("GW_MULTIPLAYER_URL");
    // An empty variable is treated as unset and, unlike a malformed URL, isn't logged.
    if (!env || !*env) return std::nullopt;
    if (isHttpUrl(env)) return std::string(env);
    logf("Multiplayer: GW_MULTIPLAYER_URL \"%s\" is no http(s) URL; ignored", env);
    return std::nullopt;
}

void showNotice(const Value& payload) {
    Ref<GWMultiplayerNotificationData> notice = GWMultiplayerNotificationData::dataWithPushNotification(payload);
    GWNotification::sharedInstance().showBackgroundNotice(notice.get(), GWNotificationStatusSuccess);
}

}  // namespace

void GWMultiplayerAddOn::load() {
    if (sLoaded) return;
    sLoaded = true;
    // The core receives a pointer to a static object, so nothing has to own or free the add-on.
    Gameweave::registerAddOn(&sAddOn);
}

void GWMultiplayerAddOn::defaultSettings(GWSettings& settings) {
    settings.setDefault(kMasterUrlSetting, environmentMasterUrl().value_or(kGWMultiplayerDefaultMasterUrl));
}

void GWMultiplayerAddOn::loadSettings(GWSettings& settings, GWISerializer& reader) {
    settings.loadSetting(reader, kMasterUrlSetting);
    settings.loadSetting(reader, kBackdoorSetting);
    // A server chosen for this run wins over the game's settings file.
    if (auto url = environmentMasterUrl()) settings.setDefault(kMasterUrlSetting, *url);
}

void GWMultiplayerAddOn::initializeAddOn(const GameweaveSettingsDictionary& settings) {
    (void)settings;
    // The callbacks go in before initializeService(), so the service has them from its start. They
    // read the options at each call, so a later change of player needs no new registration.
    GWMultiplayerService::setIdentitySource(facadeIdentity);
    GWMPNet::setApplicationIdSource([] { return GameweaveUserOptions::clientApplicationId(); });
    GWMultiplayerService::setNoticeSink(showNotice);
    GWMultiplayerService::initializeService();
}

void GWMultiplayerAddOn::shutdownAddOn() {
    GWMultiplayerService::shutdownService();
}

void GWMultiplayerAddOn::userLoggedIn() { GWMultiplayerService::internalStartProcessing(); }

void GWMultiplayerAddOn::userLoggedOut() { GWMultiplayerService::internalStopProcessing(); }

bool GWMultiplayerAddOn::respondToPushNotification(const Value& payload, bool duringApplicationLaunch) {
    // False leaves the payload unclaimed; true claims it once the service has been handed it.
    if (!GWMultiplayerService::notificationIsMultiplayer(payload)) return false;
    GWMultiplayerService::internalProcessPushNotification(payload, duringApplicationLaunch);
    return true;
}

}  // namespace gw
