/*
 * Answers Game Center requests from lists held in memory. Most requests first ask requestError
 * whether they may proceed, work out their answer during the call, then hand the completion and a
 * copy of that answer to the main run loop. A leaderboard load differs: its scores are gathered by
 * scoresFor only when its run loop task runs. Player requests need signIn followed by a successful
 * authenticateLocalPlayer, and reported scores and achievements feed the same lists that later
 * loads read.
 */
#include "platform/gamecenter/GameCenter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace gw {

namespace {

GameCenterError error(GameCenterErrorCode code, std::string description) { return {code, std::move(description)}; }

GameCenterError notSupported() {
    return error(GameCenterErrorCode::NotSupported, "The requested operation is not supported on this device.");
}

// How far back a time scope reaches, in seconds; 0 for all time.
double scopeSeconds(int timeScope) {
    // The windows reach back from the present moment and don't follow calendar days: 86400 seconds
    // for scope 0, 604800 for scope 1. Any other value means no limit.
    switch (timeScope) {
        case 0: return 24.0 * 3600.0;
        case 1: return 7.0 * 24.0 * 3600.0;
        default: return 0;
    }
}

// Replaces the item `same` as `item`, or appends `item`.
template <class T, class Same>
void replaceOrAppend(std::vector<T>& items, const T& item, Same same) {
    // A replaced item keeps its position in the list.
    auto known = std::find_if(items.begin(), items.end(), [&](const T& other) { return same(other, item); });
    if (known != items.end()) {
        *known = item;
    } else {
        items.push_back(item);
    }
}

}  // namespace

// Leaderboard requests -------------------------------------------------------------------------------------

void GameCenterLeaderboard::loadScores(Completion completion) {
    // The refusal leaves the running load alone, and it too is posted, so the caller never sees
    // its completion run inside the call.
    if (mLoading) {
        GameCenterResult refused = error(GameCenterErrorCode::Cancelled, "A load of this leaderboard is under way.");
        RunLoop::main().performAfterDelay(0, [completion, refused] {
            if (completion) completion({}, refused);
        });
        return;
    }
    mLoading = true;
    // The task holds a reference, so the request outlives a caller that drops it before the run
    // loop gets there.
    Ref<GameCenterLeaderboard> self(this);
    RunLoop::main().performAfterDelay(0, [self, completion] {
        std::vector<GameCenterScore> scores;
        GameCenterResult result = GameCenter::shared().scoresFor(*self, scores);
        // Cleared before the completion runs, so the completion can start the next load of this
        // same request.
        self->mLoading = false;
        // A failed load keeps the scores of the last successful one, though its completion is
        // given an empty list.
        if (!result) self->mScores = scores;
        if (completion) completion(result ? std::vector<GameCenterScore>() : scores, result);
    });
}

// The service --------------------------------------------------------------------------------------------------

GameCenter& GameCenter::shared() {
    static GameCenter service;
    return service;
}

// The object itself stays, so references from shared() remain valid. Completions already posted
// keep the answers they captured, but a leaderboard load still waiting will meet the emptied
// service.
void GameCenter::reset() { *this = GameCenter(); }

void GameCenter::signIn(const GameCenterPlayer& player) {
    mSignedIn = player;
    // A new player has to authenticate again. mAuthenticated is true only while mSignedIn holds a
    // player, which the code that dereferences mSignedIn relies on.
    mAuthenticated = false;
    addPlayer(player);
}

void GameCenter::signOut() {
    // The player stays in mPlayers, so loadPlayers can still find them after a later sign-in.
    mSignedIn.reset();
    mAuthenticated = false;
}

void GameCenter::addPlayer(const GameCenterPlayer& player) {
    replaceOrAppend(mPlayers, player, [](const GameCenterPlayer& a, const GameCenterPlayer& b) { return a.playerId == b.playerId; });
}

void GameCenter::addScore(GameCenterScore score) {
    if (score.formattedValue.empty()) score.formattedValue = std::to_string(score.value);
    mScores.push_back(std::move(score));
}

void GameCenter::setAchievement(const GameCenterAchievement& achievement) {
    // This overwrites whatever is stored, so it can lower a percentage, which reportAchievement
    // does not.
    replaceOrAppend(mAchievements, achievement,
                    [](const GameCenterAchievement& a, const GameCenterAchievement& b) { return a.identifier == b.identifier; });
}

void GameCenter::deliver(std::function<void()> fn) { RunLoop::main().performAfterDelay(0, std::move(fn)); }

std::optional<GameCenterError> GameCenter::requestError() const {
    // Availability is checked before authentication, and the failure set by failRequestsWith comes
    // last, so it shows only to an authenticated player. Sign-in does not pass through here and
    // ignores that failure.
    if (!mAvailable) return notSupported();
    if (!mAuthenticated) return error(GameCenterErrorCode::NotAuthenticated, "The requested operation could not be completed because local player has not been authenticated.");
    return mFailure;
}

void GameCenter::authenticateLocalPlayer(Completion completion) {
    GameCenterResult result;
    if (!mAvailable) {
        result = notSupported();
    } else if (!mSignedIn) {
        result = error(GameCenterErrorCode::Cancelled, "The requested operation has been cancelled.");
    }
    // Takes effect at once, so a request made before the completion runs already counts as
    // authenticated. A failed attempt also ends an earlier authentication.
    mAuthenticated = !result;
    deliver([completion, result] {
        if (completion) completion(result);
    });
}

void GameCenter::loadFriends(std::function<void(const std::vector<std::string>&, const GameCenterResult&)> completion) {
    GameCenterResult result = requestError();
    std::vector<std::string> friends = result ? std::vector<std::string>() : mFriends;
    deliver([completion, friends, result] {
        if (completion) completion(friends, result);
    });
}

void GameCenter::loadAchievements(
    std::function<void(const std::vector<GameCenterAchievement>&, const GameCenterResult&)> completion) {
    GameCenterResult result = requestError();
    std::vector<GameCenterAchievement> achievements = result ? std::vector<GameCenterAchievement>() : mAchievements;
    deliver([completion, achievements, result] {
        if (completion) completion(achievements, result);
    });
}

void GameCenter::loadPlayers(const std::vector<std::string>& playerIds,
                             std::function<void(const std::vector<GameCenterPlayer>&, const GameCenterResult&)> completion) {
    GameCenterResult result = requestError();
    std::vector<GameCenterPlayer> players;
    if (!result) {
        // The answer follows the order of the ids asked for, and an id given twice is answered
        // twice. An empty list of ids ends as InvalidPlayer too.
        for (const std::string& id : playerIds) {
            auto known = std::find_if(mPlayers.begin(), mPlayers.end(),
                                      [&](const GameCenterPlayer& p) { return p.playerId == id; });
            if (known != mPlayers.end()) players.push_back(*known);
        }
        if (players.empty()) result = error(GameCenterErrorCode::InvalidPlayer, "The requested player identifiers are invalid.");
    }
    deliver([completion, players, result] {
        if (completion) completion(players, result);
    });
}

void GameCenter::reportScore(GameCenterScore score, Completion completion) {
    GameCenterResult result = requestError();
    if (!result) {
        // Whatever player id the caller set is replaced. The date is kept as given, and it decides
        // which time scopes the score falls in.
        score.playerId = mSignedIn->playerId;
        if (score.formattedValue.empty()) score.formattedValue = std::to_string(score.value);
        mReportedScores.push_back(score);
        mScores.push_back(score);
    }
    deliver([completion, result] {
        if (completion) completion(result);
    });
}

void GameCenter::reportAchievement(const GameCenterAchievement& achievement, Completion completion) {
    GameCenterResult result = requestError();
    if (!result) {
        GameCenterAchievement kept = achievement;
        // NaN would pass through clamp unchanged, so it becomes 0 first, as does infinity. Finite
        // values are clamped: 130 becomes 100 and -5 becomes 0.
        if (!std::isfinite(kept.percentComplete)) kept.percentComplete = 0;
        kept.percentComplete = std::clamp(kept.percentComplete, 0.0, 100.0);
        kept.lastReportedDate = Date::now();
        mReportedAchievements.push_back(kept);
        // With 60 stored, a report of 40 or 60 leaves the stored entry and its date as they were,
        // while the list of reported achievements still gains the new one.
        auto known = std::find_if(mAchievements.begin(), mAchievements.end(),
                                  [&](const GameCenterAchievement& a) { return a.identifier == kept.identifier; });
        if (known == mAchievements.end()) {
            mAchievements.push_back(kept);
        } else if (kept.percentComplete > known->percentComplete) {
            *known = kept;
        }
    }
    deliver([completion, result] {
        if (completion) completion(result);
    });
}

std::optional<GameCenterError> GameCenter::scoresFor(const GameCenterLeaderboard& request,
                                                     std::vector<GameCenterScore>& out) const {
    if (auto failure = requestError()) return failure;
    double reach = scopeSeconds(request.timeScope);
    double now = Date::now().secondsSince1970;
    std::vector<GameCenterScore> matching;
    for (const GameCenterScore& score : mScores) {
        if (score.category != request.category) continue;
        if (reach > 0 && now - score.date.secondsSince1970 > reach) continue;
        // The friends scope includes the local player's own scores. mSignedIn is set here because
        // requestError has already passed.
        if (request.playerScope == 1 && score.playerId != mSignedIn->playerId &&
            std::find(mFriends.begin(), mFriends.end(), score.playerId) == mFriends.end()) {
            continue;
        }
        matching.push_back(score);
    }
    // Equal values keep the order in which they were added and still get separate ranks: 90, 90,
    // 70 rank 1, 2, 3.
    std::stable_sort(matching.begin(), matching.end(),
                     [](const GameCenterScore& a, const GameCenterScore& b) { return a.value > b.value; });
    out.clear();
    // A location below 1 counts as 1 and a negative length as 0. Location 3 with length 2 reads
    // indexes 2 and 3, giving ranks 3 and 4; a location past the last match gives an empty list,
    // not an error.
    int64_t first = std::max<int64_t>(request.rangeLocation, 1);
    size_t wanted = size_t(std::max<int64_t>(request.rangeLength, 0));
    for (size_t i = size_t(first - 1); i < matching.size() && out.size() < wanted; ++i) {
        GameCenterScore score = matching[i];
        score.rank = int64_t(i) + 1;
        out.push_back(std::move(score));
    }
    return std::nullopt;
}

}  // namespace gw
