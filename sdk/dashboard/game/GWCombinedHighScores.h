#pragma once
// One leaderboard's page as the high-score page shows it: the global reply's sections with the
// leaderboard's Game Center scores of the time scope merged into the second ("Everyone") section when
// Game Center serves this leaderboard, a "Friends" section with the friends' reply inserted second,
// and no section longer than 25 rows. The player's best (section 0) takes its rank in the merged list.
// Time scopes: 0 today, 1 this week, 2 all time. Main thread only.

#include <string>

#include "sdk/core/GWPaginatedSeries.h"

namespace gw {

class GWCombinedHighScores {
public:
    static constexpr size_t kMaxRowsPerSection = 25;

    // A new series; `globals` and `friends` (either may be null) are not changed.
    static Ref<GWPaginatedSeries> combinedGameCenterForLeaderboardId(const std::string& leaderboardId, int timeScope,
                                                                     const GWPaginatedSeries* globals,
                                                                     const GWPaginatedSeries* friends);
};

}  // namespace gw
