/*
 * Builds the high score objects that fill a merged leaderboard page. _combineGameCenterScope()
 * calls one of the two builders for each merged entry and passes the entry's place as the rank.
 */
#include "sdk/gameweave/gamecenter/GWHighScoreGameCenter.h"

#include <cstdio>

namespace gw {

Ref<GWHighScore> GWHighScoreGameCenter::initWithGkScore(const GameCenterScore& score, int32_t rank) {
    auto entry = make<GWHighScore>();
    // User, resource id and leaderboard id keep their defaults here, so code that handles merged
    // entries must not count on them.
    entry->setDisplayText(score.formattedValue);
    entry->setScore(score.value);
    entry->setRank(rank);
    entry->setGameCenterId(score.playerId);
    return entry;
}

Ref<GWHighScore> GWHighScoreGameCenter::initWithOfScore(const GWHighScore& score, int32_t rank) {
    // The copy is made field by field: a field added to GWHighScore must be added here too, or
    // merged pages lose it.
    auto entry = make<GWHighScore>();
    entry->setUser(score.user());
    entry->setResourceId(score.resourceId());
    entry->setScore(score.score());
    entry->setLeaderboardId(score.leaderboardId());
    entry->setDisplayText(score.storedDisplayText());
    entry->setCustomData(score.customData());
    entry->setBlob(score.blob());
    entry->setBlobUrl(score.blobUrl());
    entry->setToHighRankText(score.storedToHighRankText());
    entry->setGameCenterSeconds(score.gameCenterSeconds());
    entry->setBlobUploadParameters(score.blobUploadParameters());
    entry->setLatitude(score.latitude());
    entry->setLongitude(score.longitude());
    entry->setDistance(score.distance());
    // Not score.rank(): the SDK's third score becomes fifth when two Game Center scores come
    // before it.
    entry->setRank(rank);
    return entry;
}

void GWHighScoreGameCenter::setOverrideRank(GWHighScore& score, int32_t rank) { score.setRank(rank); }

std::string GWHighScoreGameCenter::description(const GWHighScore& score) {
    char text[96];
    std::snprintf(text, sizeof text, "<GWHighScore %p> score %lld", static_cast<const void*>(&score),
                  static_cast<long long>(score.score()));
    return text;
}

}  // namespace gw
