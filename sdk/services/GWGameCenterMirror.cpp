/*
 * Supplies the fallback answers of a Game Center mirror: no leaderboard or achievement has a
 * counterpart, and a submitted report ends in a NotSupported error sent through the main run loop.
 */
#include "sdk/services/GWGameCenterMirror.h"

#include "platform/foundation/RunLoop.h"

namespace gw {

namespace {

// Queuing with a zero delay lets the submitting call return before its handler runs; submitScore
// therefore hands back its date before the failure is heard.
void failLater(GWGameCenterMirror::Handler handler) {
    if (!handler) return;
    RunLoop::main().performAfterDelay(0.0, [handler] {
        handler(GameCenterError{GameCenterErrorCode::NotSupported, "Game Center is not available"});
    });
}

}  // namespace

GWGameCenterMirror& GWGameCenterMirror::current() {
    static GWGameCenterMirror builtIn;
    return installedOr(builtIn);
}

std::optional<std::string> GWGameCenterMirror::leaderboardCategory(const std::string&) { return std::nullopt; }

std::optional<std::string> GWGameCenterMirror::achievementIdentifier(const std::string&) { return std::nullopt; }

Date GWGameCenterMirror::submitScore(int64_t, const std::string&, Handler handler) {
    failLater(std::move(handler));
    return Date::now();
}

void GWGameCenterMirror::submitAchievement(const std::string&, double, Handler handler) { failLater(std::move(handler)); }

}  // namespace gw
