#pragma once
// The login exchange: one POST of "bootstrap.xml" that names the device (and the player, when known),
// sends the offline sync dates, the usage statistics and the push token, and receives the player's
// access token, the player, the game's profile, counts, flags, polling periods and presence values.
// On success the reply is handed out (user options, provider, presence, add-ons, offline store)
// before the caller's success delegate runs.
//
// One shared instance between initializeService and shutdownService (GWSharedService), kept in the
// file-local GWBootstrapServiceInstance of GWBootstrapService.cpp. Main thread only; the service keeps
// no state between requests.
//
// A request that is sent ends in exactly one of the caller's two delegates: any failure of the request
// reaches its failure delegate, and so does a reply that carries no bootstrap record (nothing of it is
// stored). A request the provider refuses runs neither.

#include <optional>
#include <string>
#include <vector>

#include "sdk/core/requests/GWService.h"

namespace gw {

class GWBootstrapService : public GWSharedService<GWBootstrapService> {
public:
    static constexpr const char* kPath = "bootstrap.xml";

    // Builds and sends the request. `deviceToken`: the push-notification token's bytes, or nothing.
    // `userId`: the player to log in; nothing or "0" sends none. Answers the request's handle, or null
    // when the provider refuses it (the player has not approved the SDK, the SDK is switched off, there
    // is no server): then neither delegate runs, and the caller tells from the answer. Without the
    // service started the answer is null too, but the failure delegate runs.
    static Ref<GWRequestHandle> doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                           bool forceCreateNewAccount,
                                                           const std::optional<std::string>& userId,
                                                           const GWDelegate& onSucceededLoggingIn,
                                                           const GWDelegate& onFailedLoggingIn);
    // The same with no user id.
    static Ref<GWRequestHandle> doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                           bool forceCreateNewAccount,
                                                           const GWDelegate& onSucceededLoggingIn,
                                                           const GWDelegate& onFailedLoggingIn);
    // The same with no user id, creating no new account.
    static Ref<GWRequestHandle> doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                           const GWDelegate& onSucceededLoggingIn,
                                                           const GWDelegate& onFailedLoggingIn);

    // The "device_token" value of `token`: the platform's description of the bytes (hexadecimal in
    // groups of four bytes, separated by spaces, inside angle brackets) without the brackets and
    // percent-escaped, so the spaces read "%20".
    static std::string formatDeviceToken(const std::vector<uint8_t>& token);

    // "bootstrap" and every resource the offline store shares.
    void populateKnownResources(GWResourceNameMap* map) override;

    // The reply handler: `reply` is the series of resources; `callers` holds the caller's delegates.
    void _onReceivedConfiguration(Object* reply, Object* callers);

    std::string className() const override { return "GWBootstrapService"; }
};

// The shared instance lives in GWBootstrapService.cpp (declared here, before any use, so that every
// file reaches the same one).
template <>
Ref<GWBootstrapService>& GWSharedService<GWBootstrapService>::instance();

}  // namespace gw
