#pragma once
// The login exchange: one POST of "bootstrap.xml" that names the device (and the player, when known),
// sends the offline sync dates, the usage statistics and the push token, and receives the player's
// access token, the player, the game's profile, counts, flags, polling periods and presence values.
// On success the reply is handed out (user options, provider, presence, add-ons, offline store)
// before the caller's success delegate runs.
//
// One shared instance between initializeService and shutdownService (GWSharedService). Main thread
// only; the service keeps no state between requests.
//
// The caller hears exactly one of its two delegates: any failure of the request reaches its failure
// delegate, and so does a reply that carries no bootstrap record (nothing of it is stored).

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
    // when the provider refuses it (then the failure delegate runs on the next turn of the run loop,
    // so the caller always hears the end).
    static Ref<GWRequestHandle> doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                           bool forceCreateNewAccount,
                                                           const std::optional<std::string>& userId,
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

}  // namespace gw
