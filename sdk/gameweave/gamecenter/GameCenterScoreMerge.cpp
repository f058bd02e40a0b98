#include "sdk/gameweave/gamecenter/GameCenterScoreMerge.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {

// A score's date in whole seconds since 1970, as the SDK keeps it.
uint32_t wholeSeconds(const Date& date) {
    double s = std::floor(date.secondsSince1970);
    if (!(s >= 0)) return 0;
    if (s > double(UINT32_MAX)) return UINT32_MAX;
    return static_cast<uint32_t>(s);
}

}  // namespace

std::vector<MergedScoreEntry> mergeGameCenterScores(const std::vector<SdkScoreKey>& sdkScores,
                                                    const std::vector<GameCenterScore>& gameCenterScores, bool descending) {
    // Game Center's scores still to list. Several may share a second; each SDK score drops at most one.
    // (Indexed by their second, scores made in the same second would keep only the last of them: the
    // others would vanish from the list, scores lost to the player's eyes.)
    std::vector<size_t> remaining(gameCenterScores.size());
    for (size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
    for (const SdkScoreKey& sdk : sdkScores) {
        if (sdk.gameCenterSeconds == 0) continue;  // never reported to Game Center
        auto same = std::find_if(remaining.begin(), remaining.end(), [&](size_t i) {
            return wholeSeconds(gameCenterScores[i].date) == sdk.gameCenterSeconds && gameCenterScores[i].value == sdk.value;
        });
        if (same != remaining.end()) remaining.erase(same);
    }
    auto better = [descending](int64_t a, int64_t b) { return descending ? a > b : a < b; };
    std::stable_sort(remaining.begin(), remaining.end(),
                     [&](size_t a, size_t b) { return better(gameCenterScores[a].value, gameCenterScores[b].value); });

    std::vector<MergedScoreEntry> merged;
    merged.reserve(sdkScores.size() + remaining.size());
    size_t s = 0, g = 0;
    while (s < sdkScores.size() || g < remaining.size()) {
        bool takeGameCenter = s == sdkScores.size() ||
                              (g < remaining.size() && better(gameCenterScores[remaining[g]].value, sdkScores[s].value));
        MergedScoreEntry entry;
        if (takeGameCenter) {
            entry.source = MergedScoreEntry::Source::GameCenter;
            entry.index = remaining[g++];
        } else {
            entry.source = MergedScoreEntry::Source::Sdk;
            entry.index = s++;
        }
        entry.rank = int64_t(merged.size()) + 1;
        merged.push_back(entry);
    }
    return merged;
}

}  // namespace gw
