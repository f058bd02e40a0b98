#pragma once
// What the score and achievement services ask of Game Center: whether the local player is signed in,
// the Game Center names of the SDK's leaderboards and achievements, and the reports themselves. The
// SDK's Game Center bridge (sdk/gameweave/gamecenter) installs its answers at start-up; until then the
// built-in host answers as a phone without Game Center: nobody signed in, nothing mapped, and a
// report fails (on the next turn of the main run loop).
//
// Handlers run on the main thread. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/gamecenter/GameCenter.h"
#include "sdk/kernel/GWInstallable.h"

namespace gw {

class GWGameCenterHost : public GWInstallable<GWGameCenterHost> {
public:
    // Hears Game Center's answer to one report: nothing on success, else its error.
    using Handler = std::function<void(const GameCenterResult&)>;

    virtual ~GWGameCenterHost() = default;

    // The installed host (install(); null: the built-in one), or the built-in one.
    static GWGameCenterHost& current();

    // Game Center is in use and the local player is signed in.
    virtual bool isLoggedIntoGameCenter() { return false; }
    // The Game Center category of an SDK leaderboard id; nothing for a board that is not mirrored.
    virtual std::optional<std::string> leaderboardCategory(const std::string& leaderboardId);
    // The SDK leaderboard ids that have a Game Center category (the mapping's keys), in id order.
    virtual std::vector<std::string> mirroredLeaderboardIds() { return {}; }
    // The Game Center identifier of an SDK achievement id; nothing for one that is not mirrored.
    virtual std::optional<std::string> achievementIdentifier(const std::string& achievementId);
    // Reports `score` on `category` and answers at once the date the score carries; `handler` hears
    // Game Center's answer later.
    virtual Date submitScore(int64_t score, const std::string& category, Handler handler);
    // Reports `percentComplete` (0-100) of the achievement `identifier`; `handler` hears the answer.
    virtual void submitAchievement(const std::string& identifier, double percentComplete, Handler handler);
};

}  // namespace gw
