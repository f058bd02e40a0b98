/*
 * Supplies the fallback answers of a Game Center host: the name lookups find nothing, and both
 * kinds of report are refused through one helper that queues the error on the main run loop.
 */
#include "sdk/services/GWGameCenterHost.h"

#include "platform/foundation/RunLoop.h"

namespace gw {

namespace {

// An empty handler is dropped first, because calling an empty std::function throws. The lambda
// holds its own copy, so the handler outlives the submitting call.
void failLater(GWGameCenterHost::Handler handler) {
    if (!handler) return;
    RunLoop::main().performAfterDelay(0.0, [handler] {
        handler(GameCenterError{GameCenterErrorCode::NotSupported, "Game Center is not available"});
    });
}

}  // namespace

GWGameCenterHost& GWGameCenterHost::current() {
    static GWGameCenterHost builtIn;
    return installedOr(builtIn);
}

std::optional<std::string> GWGameCenterHost::leaderboardCategory(const std::string&) { return std::nullopt; }

std::optional<std::string> GWGameCenterHost::achievementIdentifier(const std::string&) { return std::nullopt; }

Date GWGameCenterHost::submitScore(int64_t, const std::string&, Handler handler) {
    failLater(std::move(handler));
    return Date::now();
}

void GWGameCenterHost::submitAchievement(const std::string&, double, Handler handler) { failLater(std::move(handler)); }

}  // namespace gw
