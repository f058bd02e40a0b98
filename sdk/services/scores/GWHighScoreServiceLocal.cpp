// The offline store's scores of one board, for the score list while offline.

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"

namespace gw {

void GWHighScoreService::getLocalHighScores(const std::string& leaderboardId, const GWDelegate& onSuccess, const GWDelegate&) {
    GWPaginatedSeries::ObjectList scores;
    int place = 0;
    for (const GWLocalHighScore& row : GWHighScoreServicePrivate::getHighScoresLocal(leaderboardId)) {
        // Scores stored before any login have no player.
        Ref<GWUser> user = row.userId.empty() || row.userId == "0" ? nullptr : GWUserService::getLocalUser(row.userId);
        Ref<GWHighScore> score = GWHighScore::initWithLocalRow(row, user.get());
        score->setRank(row.rank > 0 ? row.rank : ++place);
        place = score->rank();
        scores.emplace_back(score);
    }
    Ref<GWPaginatedSeries> series = GWPaginatedSeries::paginatedSeriesFromArray(std::move(scores));
    onSuccess.invoke(series.get());
}

}  // namespace gw
