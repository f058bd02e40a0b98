#pragma once
// The order of one leaderboard page with Game Center's scores merged in: the SDK's scores in page
// order and Game Center's scores (best first in the leaderboard's order) merged by value, the better
// value first and the SDK's score first on equal values. A Game Center score that the SDK's page
// already holds (same value, reported in the same second) is left out, so a score submitted to both
// services is listed once. Each entry gets its 1-based position as rank.
//
// The caller turns the entries into high scores: an SDK entry from `sdkScores[index]`, a Game Center
// entry from `gameCenterScores[index]`.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gamecenter/GameCenter.h"

namespace gw {

// What the merge needs of one of the SDK's high scores.
struct SdkScoreKey {
    int64_t value = 0;
    uint32_t gameCenterSeconds = 0;  // when it was also reported to Game Center (seconds since 1970); 0: never
};

struct MergedScoreEntry {
    enum class Source { Sdk, GameCenter };
    Source source = Source::Sdk;
    size_t index = 0;  // into the SDK's page or Game Center's scores
    int64_t rank = 0;  // 1-based position in the merged page
};

// `descending`: the leaderboard ranks higher values first.
std::vector<MergedScoreEntry> mergeGameCenterScores(const std::vector<SdkScoreKey>& sdkScores,
                                                    const std::vector<GameCenterScore>& gameCenterScores, bool descending);

}  // namespace gw
