#pragma once
// What Game Center adds to the SDK's high scores: the entries of a merged leaderboard page, made anew
// from a Game Center score or from one of the SDK's scores with the rank the merge gave them (the
// page the SDK's score came from keeps its own object and rank), a rank set from outside, and a short
// description for logs. Main thread only.

#include <cstdint>
#include <string>

#include "platform/gamecenter/GameCenter.h"
#include "sdk/services/scores/GWHighScore.h"

namespace gw {

class GWHighScoreGameCenter {
public:
    // No player; Game Center's formatted value as display text, its value as score, its player id.
    static Ref<GWHighScore> initWithGkScore(const GameCenterScore& score, int32_t rank);
    // A copy of `score` (player, id, score, board, texts, custom data, attachment and its upload form,
    // Game Center second, place) at `rank`.
    static Ref<GWHighScore> initWithOfScore(const GWHighScore& score, int32_t rank);
    static void setOverrideRank(GWHighScore& score, int32_t rank);
    // "<GWHighScore 0x...> score <score>".
    static std::string description(const GWHighScore& score);
};

}  // namespace gw
