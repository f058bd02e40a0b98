// Scores: POST client_applications/@me/high_scores.xml posts a batch, one entry per run of
// high_scores[][leaderboard_id], high_scores[][score], ... parameters (an entry starts at each
// leaderboard_id). Every entry must name a known board and carry a whole-number score, else the
// whole batch is refused (400 or 404) and nothing is stored. The reply holds the player's stored score
// of each entry with its rank.

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

struct PostedScore {
    std::optional<long long> leaderboardId;
    std::optional<long long> score;
    std::optional<std::string> displayText;
    std::optional<std::string> customData;
};

ServerReply postScores(ServerRequest& request) {
    const std::string prefix = "high_scores[][";
    std::vector<PostedScore> batch;
    for (const auto& [name, value] : request.params.pairs()) {
        if (name.rfind(prefix, 0) != 0 || name.back() != ']') continue;
        std::string key = name.substr(prefix.size(), name.size() - prefix.size() - 1);
        if (key == "leaderboard_id") {
            batch.emplace_back();
            batch.back().leaderboardId = parseInteger(value);
            if (!batch.back().leaderboardId) return ServerReply::error(400, "leaderboard_id is not a number");
            continue;
        }
        if (batch.empty()) return ServerReply::error(400, "an entry must start with its leaderboard_id");
        if (key == "score") {
            batch.back().score = parseInteger(value);
            if (!batch.back().score) return ServerReply::error(400, "score is not a number");
        } else if (key == "display_text") {
            batch.back().displayText = value;
        } else if (key == "custom_data") {
            batch.back().customData = value;
        }
    }
    if (batch.empty()) return ServerReply::error(400, "no scores");
    ServerState& state = *request.state;
    for (const PostedScore& entry : batch) {
        if (!entry.score) return ServerReply::error(400, "an entry has no score");
        if (!state.scores.leaderboard(*entry.leaderboardId)) return ServerReply::error(404, "no such leaderboard");
    }
    std::optional<UserRecord> user = state.users.find(request.userId);
    if (!user) return ServerReply::error(404, "no such user");
    XmlReplyWriter xml;
    xml.open("resources");
    state.database.transaction([&] {
        for (const PostedScore& entry : batch) {
            auto stored = state.scores.post(request.userId, *entry.leaderboardId, *entry.score, entry.displayText,
                                            entry.customData);
            if (stored) ScoreStore::writeScore(xml, *stored, *user);
        }
    });
    return ServerReply::xml(xml.finish());
}

}  // namespace

void installScoreRoutes(RouteRegistry& routes) {
    routes.post("client_applications/@me/high_scores.xml", RouteAuth::AccessToken, postScores);
}

}  // namespace gw::server
