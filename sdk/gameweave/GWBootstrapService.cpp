/*
 * Logs the player in and spreads the reply over the SDK. The overloads of
 * doBootstrapWithDeviceToken end in one that gathers the parameters and posts them, with the
 * caller's two delegates packed into a BootstrapCallers object. That object comes back with the
 * reply in _onReceivedConfiguration, which checks the first resource, hands its values out through
 * storeBootstrap, passes an optional second resource to the offline store, and only then reports
 * success. A failed request skips the handler and goes straight to the caller's failure delegate.
 */
#include "sdk/gameweave/GWBootstrapService.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWSystemVersion.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/GWBootstrap.h"
#include "sdk/presence/GWPresenceService.h"
#include "sdk/gameweave/GameweaveAddOns.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/services/GWOffline.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWPushNotificationService.h"
#include "sdk/services/GWUser.h"

namespace gw {

namespace {

// The service's one instance, between initializeService and shutdownService.
Ref<GWBootstrapService> GWBootstrapServiceInstance;

// The caller's two delegates, carried through the request to the reply handler, which answers one of
// them.
class BootstrapCallers : public Object {
public:
    BootstrapCallers(GWDelegate success, GWDelegate failure) : onSuccess(std::move(success)), onFailure(std::move(failure)) {}
    const GWDelegate onSuccess;
    // Used only when a reply arrived but holds no bootstrap record; for a request that fails, the
    // service base is given the failure delegate directly.
    const GWDelegate onFailure;
    std::string className() const override { return "GWBootstrapCallers"; }
};

}  // namespace

// Returned by reference, so that GWSharedService can both set and clear the one Ref. While it is
// null, doBootstrapWithDeviceToken takes its "not started" path.
template <>
Ref<GWBootstrapService>& GWSharedService<GWBootstrapService>::instance() {
    return GWBootstrapServiceInstance;
}

namespace {

// The login reply handed out to the facade and its neighbours, in a fixed order.
void storeBootstrap(const GWBootstrap& b) {
    // Values are passed on without a check that the reply held them, so an absent element goes out
    // as the record's default, such as 0 for a period or a count.
    GameweaveUserOptions::storePollingFrequencyDefault(b.pollingFrequencyDefault());
    GameweaveUserOptions::storePollingFrequencyInChat(b.pollingFrequencyInChat());
    // The token pair is set before presence connects and before the add-ons are told, so both come
    // after the provider has the new player's credentials. Without a provider the pair is skipped
    // and the rest is still handed out.
    if (GWProvider* provider = GameweaveSession::provider())
        provider->setAccessToken(b.accessToken(), b.accessTokenSecret());
    GameweaveUserOptions::setLoggedInUserHasSetName(b.loggedInUserHasSetName());
    GameweaveUserOptions::setLoggedInUserHasChatEnabled(b.loggedInUserHasChatEnabled());
    GameweaveUserOptions::setLoggedInUserHadFriendsOnBootup(b.loggedInUserHadFriendsOnBootup());
    GameweaveUserOptions::setLoggedInUserHasHttpBasicCredential(b.loggedInUserHasHttpBasicCredential());
    GameweaveUserOptions::setLoggedInUserHasPlazaconnectCredential(b.loggedInUserHasPlazaconnectCredential());
    GameweaveUserOptions::setLoggedInUserHasTwitterCredential(b.loggedInUserHasTwitterCredential());
    // Worked out here because no element fills the record's own field of this name, which would
    // read false. One credential is enough: with basic false, plazaconnect false and twitter true,
    // the result is true.
    GameweaveUserOptions::setLoggedInUserHasNonDeviceCredential(b.loggedInUserHasHttpBasicCredential() ||
                                                                b.loggedInUserHasPlazaconnectCredential() ||
                                                                b.loggedInUserHasTwitterCredential());
    GameweaveUserOptions::setLoggedInUserIsNewUser(b.loggedInUserIsNewUser());
    GameweaveUserOptions::setClientApplicationId(b.clientApplicationId());
    GameweaveUserOptions::setClientApplicationIconUrl(b.clientApplicationIconUrl());
    GameweaveUserOptions::setUnviewedChallengesCount(b.unviewedChallengesCount());
    GameweaveUserOptions::setPendingFriendsCount(b.pendingFriendsCount());
    GameweaveUserOptions::setLocalGameProfileInfo(b.gameProfilePageInfo());
    GameweaveUserOptions::setLocalUser(b.user());
    GameweaveUserOptions::setSuggestionsForumId(b.suggestionsForumId());
    GameweaveUserOptions::setInitialDashboardScreen(b.initialDashboardScreen());
    GameweaveUserOptions::setInitialDashboardModalContentURL(b.initialDashboardModalContentURL());
    // The same reply flag serves twice: here as the online-status option, and below to decide
    // whether presence connects.
    GameweaveUserOptions::setLoggedInUserSharesOnlineStatus(b.initializePresenceService());
    GameweaveUserOptions::setUnreadIMCount(b.imsUnreadCount(), b.subscribedThreadsUnreadCount(),
                                           b.invitesUnreadCount());
    // The value comes from the share-location flag, not from a unit in the reply: true stores 2,
    // false stores 1.
    GameweaveUserOptions::setUserDistanceUnit(b.loggedInUserHasShareLocationEnabled() ? 2 : 1);
    // The queue and the pipe setting are set even when presence is not to connect. They come
    // before connect() so that the connection starts with this login's values and not those of an
    // earlier one.
    if (GWPresenceService* presence = GWPresenceService::sharedInstance()) {
        presence->setPresenceQueue(b.presenceQueue());
        presence->setPipeHttpOverPresence(b.pipeHttpOverPresenceService());
        if (b.initializePresenceService()) presence->connect();
    }
    // Last in the function, so that add-ons reacting to the login find the options and the
    // provider already updated. The offline data is synchronised only after this call returns.
    GameweaveAddOns::notifyAddOnsUserLoggedIn();
}

}  // namespace

// Forwards to the push service so that the login and that service write a device token in the same
// form.
std::string GWBootstrapService::formatDeviceToken(const std::vector<uint8_t>& token) {
    return GWPushNotificationService::formatDeviceToken(token);
}

Ref<GWRequestHandle> GWBootstrapService::doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                                    bool forceCreateNewAccount,
                                                                    const std::optional<std::string>& userId,
                                                                    const GWDelegate& onSucceededLoggingIn,
                                                                    const GWDelegate& onFailedLoggingIn) {
    GWBootstrapService* service = sharedInstance();
    // Without the service (the SDK not started) the caller hears a failure: a login that is never
    // answered would leave the facade's bootstrap in progress for good.
    if (!service) {
        logf("GWBootstrapService: not started; the login fails");
        onFailedLoggingIn.invoke(nullptr, 0.0);
        return {};
    }
    Parameters params = GWService::newParameters();
    std::string udid = Device::deviceId();
    params->io("udid", udid);
    // An absent id and the invalid id are treated alike: no "user_id" is sent, and the request
    // names only the device.
    if (userId && *userId != GWUser::kInvalidUserId) {
        std::string id = *userId;
        params->io("user_id", id);
    }
    // Sent only when true; for an ordinary login the parameter is left out and not sent as false.
    if (forceCreateNewAccount) {
        bool yes = true;
        params->io("create_new_account", yes);
    }
    std::string hardware = getHardwareVersion();
    params->io("device_hardware_version", hardware);
    GWNullableString osVersion;
    // Without a settings object osVersion keeps its initial value, and the parameter is still
    // passed to io.
    if (GWSettings* settings = GWSettings::Instance()) osVersion = settings->getClientDeviceSystemVersion();
    params->io("device_os_version", osVersion);
    // The offline service needs a definite id, so a missing one becomes kInvalidUserId here,
    // although no "user_id" was added above.
    GWOfflineService::getBootstrapCallParams(params.get(), userId.value_or(GWUser::kInvalidUserId));
    GameweaveUserOptions::getUserStatsParams(params.get());
    // The environment and the token go together: without a token neither parameter is added.
    if (deviceToken) {
        std::string environment = "production";
        std::string token = formatDeviceToken(*deviceToken);
        params->io("apns_environment", environment);
        params->io("device_token", token);
    }

    // Only the success path needs the pair, since the reply handler may still have to report a
    // failure. The handler gets it back as callersObject.
    Ref<BootstrapCallers> callers = make<BootstrapCallers>(onSucceededLoggingIn, onFailedLoggingIn);
    // Refused before it was sent (no approval, the SDK switched off, no server): the service base
    // answers null and runs neither delegate.
    return service->_performAction(kPath, params, "POST",
                                   GWDelegate(service, &GWBootstrapService::_onReceivedConfiguration, callers.get()),
                                   onFailedLoggingIn, 0, nullptr, false);
}

Ref<GWRequestHandle> GWBootstrapService::doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                                    bool forceCreateNewAccount,
                                                                    const GWDelegate& onSucceededLoggingIn,
                                                                    const GWDelegate& onFailedLoggingIn) {
    return doBootstrapWithDeviceToken(deviceToken, forceCreateNewAccount, std::nullopt, onSucceededLoggingIn,
                                      onFailedLoggingIn);
}

// Adds false and calls the overload above, which adds the empty user id, so every login is built
// in one place.
Ref<GWRequestHandle> GWBootstrapService::doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                                    const GWDelegate& onSucceededLoggingIn,
                                                                    const GWDelegate& onFailedLoggingIn) {
    return doBootstrapWithDeviceToken(deviceToken, false, onSucceededLoggingIn, onFailedLoggingIn);
}

// Lists what a login reply may contain. The offline resources are needed as well as the record,
// because the reply's second resource can be a GWOffline.
void GWBootstrapService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource(GWBootstrap::kResourceName, "GWBootstrap");
    GWOfflineService::shareKnownResources(map);
}

void GWBootstrapService::_onReceivedConfiguration(Object* reply, Object* callersObject) {
    // Without the pair there is no delegate to answer, so the handler stops before it stores
    // anything.
    auto* callers = dynamic_cast<BootstrapCallers*>(callersObject);
    if (!callers) return;
    auto* series = dynamic_cast<GWPaginatedSeries*>(reply);
    Ref<GWBootstrap> bootstrap;
    // The record counts only in first place: a reply with a GWOffline first and the bootstrap
    // second is treated as a failed login. A missing series, an empty one and a first resource of
    // another class all leave bootstrap null.
    if (series && series->count() > 0) bootstrap = dynamicRefCast<GWBootstrap>(series->objectAtIndex(0));
    if (!bootstrap) {
        // A reply without the record logs nobody in: the login failed, and nothing is stored.
        logf("GWBootstrapService: the login reply holds no bootstrap record");
        callers->onFailure.invoke();
        return;
    }
    // Nothing has been changed up to this point, so a failed login leaves the earlier options and
    // token as they were.
    storeBootstrap(*bootstrap);
    if (series->count() > 1) {
        // The offline part is optional: when it is absent or of another class the login still
        // succeeds. Resources after the second are ignored.
        Ref<GWOffline> offline = dynamicRefCast<GWOffline>(series->objectAtIndex(1));
        if (offline) GWOfflineService::syncOfflineData(offline.get(), bootstrap->user().get());
    }
    // Runs after the offline step, so the caller's code can rely on both the options and the
    // offline call being done.
    callers->onSuccess.invoke();
}

}  // namespace gw
