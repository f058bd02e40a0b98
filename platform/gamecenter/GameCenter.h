#pragma once
// The phone's Game Center, as far as the SDK uses it: the local player's sign-in, friends, players'
// aliases, leaderboard scores and achievements. Linux has no Game Center, so this is a stand-in with
// the phone's answers: by default the service is not available (every request fails with
// GameCenterErrorCode::NotSupported); made available, it answers as for a player who has not signed in
// (sign-in is cancelled, everything else fails with NotAuthenticated) until a player is signed in.
// Tests, and a setting of the product, fill it: a signed-in player, friends, other players, scores
// and achievements already on the service. Scores and achievements reported to it are kept: they
// join what later loads answer, and reportedScores()/reportedAchievements() list them in order.
//
// Every completion runs later on the main run loop (never inside the call), as the phone delivers
// them. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

enum class GameCenterErrorCode {
    Unknown = 1,
    Cancelled = 2,
    CommunicationsFailure = 3,
    NotAuthenticated = 6,
    InvalidPlayer = 8,
    NotSupported = 15,
};

struct GameCenterError {
    GameCenterErrorCode code = GameCenterErrorCode::Unknown;
    std::string description;
};
using GameCenterResult = std::optional<GameCenterError>;  // nothing on success

struct GameCenterPlayer {
    std::string playerId;
    std::string alias;
};

struct GameCenterScore {
    std::string playerId;
    std::string category;
    int64_t value = 0;
    std::string formattedValue;  // the value as the service shows it; the decimal value when reported
    Date date;
    int64_t rank = 0;  // set in a load's answer: 1-based within the request's order
};

struct GameCenterAchievement {
    std::string identifier;
    double percentComplete = 0;
    bool hidden = false;
    Date lastReportedDate;
};

// A leaderboard request: the scores of one category over a time scope (0 today, 1 this week, 2 all
// time) and player scope (0 everyone, 1 the local player's friends), ranks `rangeLocation` to
// `rangeLocation + rangeLength - 1` (1-based) in descending value order. Retained by the caller; a
// request dropped while loading still completes, harmlessly.
class GameCenterLeaderboard : public Object {
public:
    using Completion = std::function<void(const std::vector<GameCenterScore>&, const GameCenterResult&)>;

    int timeScope = 2;
    int playerScope = 0;
    std::string category;
    int64_t rangeLocation = 1;
    int64_t rangeLength = 25;

    // Starts a load; `completion` (may be empty) runs when it ends. The scores of a successful load
    // stay in scores(). A second load while one runs is refused with Cancelled.
    void loadScores(Completion completion);
    bool isLoading() const { return mLoading; }
    const std::vector<GameCenterScore>& scores() const { return mScores; }

    std::string className() const override { return "GameCenterLeaderboard"; }

private:
    bool mLoading = false;
    std::vector<GameCenterScore> mScores;
};

class GameCenter {
public:
    using Completion = std::function<void(const GameCenterResult&)>;

    // The process's service.
    static GameCenter& shared();

    // What tests and the product's setting give -----------------------------------------------------------
    // Forgets everything: not available, nobody signed in, nothing stored.
    void reset();
    void setAvailable(bool available) { mAvailable = available; }
    bool isAvailable() const { return mAvailable; }
    // The player the next sign-in authenticates (also known as a player); signOut forgets the sign-in.
    void signIn(const GameCenterPlayer& player);
    void signOut();
    void addPlayer(const GameCenterPlayer& player);
    void setFriends(std::vector<std::string> playerIds) { mFriends = std::move(playerIds); }
    // A score already on the service (its formatted value defaults to the decimal value).
    void addScore(GameCenterScore score);
    void setAchievement(const GameCenterAchievement& achievement);
    // Makes every later request of the signed-in player fail with `error` (nothing: succeed again).
    void failRequestsWith(std::optional<GameCenterError> error) { mFailure = std::move(error); }

    const std::vector<GameCenterScore>& reportedScores() const { return mReportedScores; }
    const std::vector<GameCenterAchievement>& reportedAchievements() const { return mReportedAchievements; }

    // What the phone offers ----------------------------------------------------------------------------------
    // The local player: authenticated only after a sign-in that succeeded.
    bool isLocalPlayerAuthenticated() const { return mAuthenticated; }
    std::string localPlayerId() const { return mAuthenticated ? mSignedIn->playerId : std::string(); }
    std::string localPlayerAlias() const { return mAuthenticated ? mSignedIn->alias : std::string(); }

    // Signs the local player in: succeeds when available and a player is given, else fails
    // (NotSupported, or Cancelled as when the player dismisses the sign-in sheet).
    void authenticateLocalPlayer(Completion completion);
    void loadFriends(std::function<void(const std::vector<std::string>&, const GameCenterResult&)> completion);
    // The local player's achievements.
    void loadAchievements(std::function<void(const std::vector<GameCenterAchievement>&, const GameCenterResult&)> completion);
    // Players by id; ids the service does not know are left out (none known: InvalidPlayer).
    void loadPlayers(const std::vector<std::string>& playerIds,
                     std::function<void(const std::vector<GameCenterPlayer>&, const GameCenterResult&)> completion);
    // Reports a score of the local player (its player id and, when unset, its formatted value are filled in).
    void reportScore(GameCenterScore score, Completion completion);
    // Reports an achievement of the local player; the percentage is kept within 0 to 100 and never
    // goes down.
    void reportAchievement(const GameCenterAchievement& achievement, Completion completion);

    // The scores a leaderboard request answers now (used by GameCenterLeaderboard).
    std::optional<GameCenterError> scoresFor(const GameCenterLeaderboard& request, std::vector<GameCenterScore>& out) const;

private:
    // The error every request of the local player meets now, or nothing.
    std::optional<GameCenterError> requestError() const;
    static void deliver(std::function<void()> fn);

    bool mAvailable = false;
    std::optional<GameCenterPlayer> mSignedIn;
    bool mAuthenticated = false;
    std::vector<GameCenterPlayer> mPlayers;
    std::vector<std::string> mFriends;
    std::vector<GameCenterScore> mScores;
    std::vector<GameCenterAchievement> mAchievements;
    std::vector<GameCenterScore> mReportedScores;
    std::vector<GameCenterAchievement> mReportedAchievements;
    std::optional<GameCenterError> mFailure;
};

}  // namespace gw
