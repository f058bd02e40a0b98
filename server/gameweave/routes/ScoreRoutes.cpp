// Scores: POST client_applications/@me/high_scores.xml posts a batch, one entry per run of
// high_scores[][leaderboard_id], high_scores[][score], ... parameters (an entry starts at each
// leaderboard_id). Every entry must name a known board and carry a whole-number score, else the
// whole batch is refused (400 or 404) and nothing is stored. The reply holds the player's stored score
// of each entry with its rank; an entry with has_blob=1 gets a storage grant for its attachment
// ("blob_upload_parameters"), and "lat"/"lng" after the batch say where the scores were made. An entry
// may carry the client's "post_key" (at most 64 bytes): an entry whose key the player used before is
// not stored again but answered with the score stored then (its attachment granted again while the
// storage lacks it), so a batch sent again after a lost reply stores nothing twice; a batch that names
// one key in two entries is refused (409).
//
// GET client_applications/@me/high_scores.xml reads scores, by its parameters:
//   geolocation=1          the map: scores that have a place (their own, else the player's shared
//                          location), 25 a page; "lat"/"lng" centre it (else "map_me": "location" the
//                          asking player's shared location, "score" the place of his best score), "radius"
//                          in miles keeps the scores that near; the asking player's scores come first
//                          when "map_me" asks to be shown ("location" or "score"), then by distance.
//   across_leaderboards=1  the best score of "user_id" on every board.
//   near_user_id           the page of "page_size" (25) holding that player's best score.
//   otherwise              a page ("page", "page_size") of the board, within "interval" days, of the
//                          asking player and those he follows when "friends_leaderboard"=1, in two
//                          sections: "current_user" (the asker's best, and "compared_user_id"'s) and
//                          "everyone" or "friends" (the page, with its pagination header).
// GET leaderboards/<id>/high_scores/range/<start>/<delta>/<page>/<size>.xml: "abridged_score"s of the
// board from score <start> on, in score order, each at least <delta> past the one before, <size> a
// page; a page past the end is empty.
// POST high_scores/<id>/invalidate_blob.xml: the storage has lost the score's attachment (another
// player's score only when the storage really lacks it).
// POST high_scores/<id>/blob_upload_parameters.xml: a new storage grant for the attachment of one of the
// player's own scores (an upload that failed is tried again later, when the first grant may have
// expired); the score announces the attachment from then on.
// GET client_applications/<id or @me>/leaderboards.xml: the active, visible boards, each with the
// asking player's best ("current_user_high_score") and, given "compared_user_id", that player's
// ("compared_user_high_score").

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

struct PostedScore {
    std::optional<long long> leaderboardId;
    std::optional<long long> score;
    std::optional<std::string> displayText;
    std::optional<std::string> customData;
    bool hasBlob = false;
    std::optional<std::string> postKey;  // the client's key of this post, the same when it is sent again
};

std::optional<double> parseNumber(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text->c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool flag(const ServerRequest& request, const char* name) {
    std::optional<std::string> value = request.params.get(name);
    return value && (*value == "1" || *value == "true");
}

// A player named by a parameter: "me" is the asking player.
std::optional<int64_t> playerParam(const ServerRequest& request, const char* name) {
    std::optional<std::string> value = request.params.get(name);
    if (!value || value->empty()) return std::nullopt;
    if (*value == "me" || *value == "@me") return request.userId;
    std::optional<long long> id = parseInteger(*value);
    if (!id) return std::nullopt;
    return *id;
}

int64_t integerParam(const ServerRequest& request, const char* name, int64_t fallback, int64_t low, int64_t high) {
    std::optional<std::string> value = request.params.get(name);
    std::optional<long long> number = value ? parseInteger(*value) : std::nullopt;
    if (!number) return fallback;
    return std::clamp<int64_t>(*number, low, high);
}

std::string serverRoot(const ServerRequest& request) { return "http://" + request.host + "/"; }

// Writes scores with their players, each player read once.
class ScoreWriter {
public:
    ScoreWriter(ServerRequest& request, XmlReplyWriter& xml) : mRequest(request), mXml(xml) {}
    void write(const ScoreRecord& score, std::optional<double> distance = std::nullopt,
               const char* element = "high_score") {
        const UserRecord* user = find(score.userId);
        if (!user) return;
        ScoreExtras extras;
        extras.element = element;
        if (score.blobKey) extras.blobUrl = serverRoot(mRequest) + "storage/" + *score.blobKey;
        extras.distance = distance;
        // The asking player's score rows say whom he follows (the list marks them).
        if (mRequest.userId) {
            ServerDatabase& db = mRequest.state->database;
            extras.relation = UserStore::Relation{isFollowing(db, user->id, mRequest.userId), isFollowing(db, mRequest.userId, user->id)};
        }
        ScoreStore::writeScore(mXml, score, *user, extras);
    }
    void writeAbridged(const ScoreRecord& score) {
        if (const UserRecord* user = find(score.userId)) ScoreStore::writeAbridgedScore(mXml, score, *user);
    }

private:
    const UserRecord* find(int64_t id) {
        auto it = mUsers.find(id);
        if (it == mUsers.end()) it = mUsers.emplace(id, mRequest.state->users.find(id)).first;
        return it->second ? &*it->second : nullptr;
    }
    ServerRequest& mRequest;
    XmlReplyWriter& mXml;
    std::map<int64_t, std::optional<UserRecord>> mUsers;
};

double milesBetween(double lat1, double lng1, double lat2, double lng2) {
    constexpr double kEarthRadiusMiles = 3958.8;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    double dLat = (lat2 - lat1) * kRadians;
    double dLng = (lng2 - lng1) * kRadians;
    double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
               std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLng / 2) * std::sin(dLng / 2);
    return 2 * kEarthRadiusMiles * std::asin(std::min(1.0, std::sqrt(a)));
}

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
        } else if (key == "has_blob") {
            batch.back().hasBlob = value == "1" || value == "true";
        } else if (key == "post_key") {
            if (value.empty() || value.size() > kMaxPostKeyBytes) return ServerReply::error(400, "post_key is empty or too long");
            batch.back().postKey = value;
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
    std::optional<double> latitude = parseNumber(request.params.get("lat"));
    std::optional<double> longitude = parseNumber(request.params.get("lng"));
    const bool located = latitude && longitude && std::fabs(*latitude) <= 90 && std::fabs(*longitude) <= 180;
    // A post seen before (its reply was lost) is answered with what it stored then.
    auto storedBefore = [&](const PostedScore& entry) -> std::optional<ScoreRecord> {
        if (!entry.postKey) return std::nullopt;
        std::optional<int64_t> id = state.scores.postedScoreId(request.userId, *entry.postKey);
        return id ? state.scores.score(*id) : std::nullopt;
    };
    // A key stands for one post: two entries under it are refused, neither answered with the other's score.
    std::set<std::string> keys;
    for (const PostedScore& entry : batch)
        if (entry.postKey && !keys.insert(*entry.postKey).second) return ServerReply::error(409, "post_key names two entries of the batch");
    for (const PostedScore& entry : batch) {
        std::optional<ScoreRecord> before = storedBefore(entry);
        if (before && (before->leaderboardId != *entry.leaderboardId || before->score != *entry.score))
            return ServerReply::error(409, "post_key names another score");
    }
    XmlReplyWriter xml;
    xml.open("resources");
    state.database.transaction([&] {
        for (const PostedScore& entry : batch) {
            std::optional<ScoreRecord> stored = storedBefore(entry);
            const bool repeated = stored.has_value();
            if (!stored) stored = state.scores.post(request.userId, *entry.leaderboardId, *entry.score, entry.displayText, entry.customData);
            if (!stored) continue;
            const bool isNew = stored->isNew;
            // A score a board did not take (not better than the kept one) is not taken when sent again
            // either; one that a better score replaced since is gone, and the post is then answered anew.
            if (entry.postKey && isNew) state.scores.rememberPost(request.userId, *entry.postKey, stored->id);
            if (located && isNew) state.scores.setLocation(stored->id, *latitude, *longitude);
            ScoreExtras extras;
            // Sent again, the attachment is granted again until the storage holds it.
            const bool awaitsBlob = repeated && stored->blobKey && !state.cloud.objectLength(*stored->blobKey);
            if (entry.hasBlob && (isNew || awaitsBlob)) {
                StorageGrant grant = state.cloud.grant(state.scores.attachBlob(stored->id));
                std::string root = serverRoot(request);
                extras.nested = [grant, root](XmlReplyWriter& out) { writeBlobUploadParameters(out, grant, root); };
                extras.blobUrl = root + "storage/" + grant.key;
            }
            ScoreStore::writeScore(xml, *stored, *user, extras);
        }
    });
    return ServerReply::xml(xml.finish());
}

ServerReply mapScores(ServerRequest& request, int64_t boardId) {
    ServerState& state = *request.state;
    std::optional<double> latitude = parseNumber(request.params.get("lat"));
    std::optional<double> longitude = parseNumber(request.params.get("lng"));
    const std::string mode = request.params.get("map_me").value_or("");
    std::vector<ScoreRecord> ranked = state.scores.ranking(boardId, {});
    // Where each score was made: its own place, else its player's shared location.
    std::map<int64_t, std::optional<UserLocation>> shared;
    auto placeOf = [&](const ScoreRecord& score) -> std::optional<std::pair<double, double>> {
        if (score.latitude && score.longitude) return std::make_pair(*score.latitude, *score.longitude);
        auto it = shared.find(score.userId);
        if (it == shared.end()) it = shared.emplace(score.userId, state.locations.find(score.userId)).first;
        if (it->second && it->second->allowed) return std::make_pair(it->second->latitude, it->second->longitude);
        return std::nullopt;
    };
    // The map's centre.
    std::optional<std::pair<double, double>> centre;
    if (latitude && longitude) {
        centre = std::make_pair(*latitude, *longitude);
    } else if (mode == "location") {
        if (std::optional<UserLocation> own = state.locations.find(request.userId))
            centre = std::make_pair(own->latitude, own->longitude);
    } else if (mode == "score") {
        auto mine = std::find_if(ranked.begin(), ranked.end(), [&](const ScoreRecord& s) { return s.userId == request.userId; });
        if (mine != ranked.end()) centre = placeOf(*mine);
    }
    const int64_t radius = integerParam(request, "radius", 0, 0, 25000);
    const bool showMe = mode == "location" || mode == "score";
    struct Pin {
        ScoreRecord score;
        std::optional<double> distance;
    };
    std::vector<Pin> pins;
    for (const ScoreRecord& score : ranked) {
        auto place = placeOf(score);
        if (!place) continue;
        Pin pin{score, std::nullopt};
        pin.score.latitude = place->first;
        pin.score.longitude = place->second;
        if (centre) pin.distance = milesBetween(centre->first, centre->second, place->first, place->second);
        if (radius > 0 && pin.distance && *pin.distance > static_cast<double>(radius)) continue;
        pins.push_back(pin);
    }
    std::stable_sort(pins.begin(), pins.end(), [&](const Pin& a, const Pin& b) {
        const bool aMine = showMe && a.score.userId == request.userId;
        const bool bMine = showMe && b.score.userId == request.userId;
        if (aMine != bMine) return aMine;
        if (a.distance && b.distance) return *a.distance < *b.distance;
        return false;
    });
    PageInfo page = PageInfo::of(static_cast<int64_t>(pins.size()), integerParam(request, "page", 1, 1, 1 << 30), 25);
    XmlReplyWriter xml;
    xml.open("resources");
    ScoreWriter writer(request, xml);
    for (int64_t i = page.currentOffset; i < page.currentOffset + page.perPage && i < static_cast<int64_t>(pins.size()); ++i)
        writer.write(pins[static_cast<size_t>(i)].score, pins[static_cast<size_t>(i)].distance);
    writePaginationHeader(xml, page);
    return ServerReply::xml(xml.finish());
}

ServerReply playerScores(ServerRequest& request) {
    std::optional<int64_t> userId = playerParam(request, "user_id");
    if (!userId) return ServerReply::error(400, "user_id is missing");
    if (!request.state->users.find(*userId)) return ServerReply::error(404, "no such user");
    XmlReplyWriter xml;
    xml.open("resources");
    ScoreWriter writer(request, xml);
    for (const ScoreRecord& score : request.state->scores.bestOfPlayer(*userId)) writer.write(score);
    return ServerReply::xml(xml.finish());
}

void writePage(ScoreWriter& writer, XmlReplyWriter& xml, const std::vector<ScoreRecord>& ranked, const PageInfo& page) {
    for (int64_t i = page.currentOffset; i < page.currentOffset + page.perPage && i < static_cast<int64_t>(ranked.size()); ++i)
        writer.write(ranked[static_cast<size_t>(i)]);
    writePaginationHeader(xml, page);
}

ServerReply pageAroundPlayer(ServerRequest& request, int64_t boardId) {
    std::optional<int64_t> userId = playerParam(request, "near_user_id");
    if (!userId) return ServerReply::error(400, "near_user_id is not a player");
    std::vector<ScoreRecord> ranked = request.state->scores.ranking(boardId, {});
    const int64_t perPage = integerParam(request, "page_size", 25, 1, 100);
    auto mine = std::find_if(ranked.begin(), ranked.end(), [&](const ScoreRecord& s) { return s.userId == *userId; });
    const int64_t index = mine == ranked.end() ? 0 : mine - ranked.begin();
    XmlReplyWriter xml;
    xml.open("resources");
    ScoreWriter writer(request, xml);
    writePage(writer, xml, ranked, PageInfo::of(static_cast<int64_t>(ranked.size()), index / perPage + 1, perPage));
    return ServerReply::xml(xml.finish());
}

ServerReply leaderboardPage(ServerRequest& request, int64_t boardId) {
    ServerState& state = *request.state;
    const bool friends = flag(request, "friends_leaderboard");
    ScoreFilter filter;
    filter.intervalDays = integerParam(request, "interval", 0, 0, 100000);
    if (friends) {
        std::optional<int64_t> follower = playerParam(request, "follower_id");
        filter.userIds = state.scores.friendsOf(follower.value_or(request.userId));
    }
    std::vector<ScoreRecord> ranked = state.scores.ranking(boardId, filter);
    std::vector<int64_t> featured{request.userId};
    if (std::optional<int64_t> compared = playerParam(request, "compared_user_id"); compared && *compared != request.userId)
        featured.push_back(*compared);
    XmlReplyWriter xml;
    xml.open("resource_sections");
    ScoreWriter writer(request, xml);
    openResourceSection(xml, "Your Score", "current_user");
    for (int64_t userId : featured) {
        auto best = std::find_if(ranked.begin(), ranked.end(), [&](const ScoreRecord& s) { return s.userId == userId; });
        if (best != ranked.end()) writer.write(*best);
    }
    xml.close().close();
    openResourceSection(xml, friends ? "Friends" : "Everyone", friends ? "friends" : "everyone");
    writePage(writer, xml, ranked,
              PageInfo::of(static_cast<int64_t>(ranked.size()), integerParam(request, "page", 1, 1, 1 << 30),
                           integerParam(request, "page_size", 25, 1, 100)));
    return ServerReply::xml(xml.finish());
}

ServerReply getScores(ServerRequest& request) {
    if (flag(request, "across_leaderboards")) return playerScores(request);
    std::optional<std::string> board = request.params.get("leaderboard_id");
    std::optional<long long> boardId = board ? parseInteger(*board) : std::nullopt;
    if (!boardId) return ServerReply::error(400, "leaderboard_id is not a number");
    if (!request.state->scores.leaderboard(*boardId)) return ServerReply::error(404, "no such leaderboard");
    if (flag(request, "geolocation")) return mapScores(request, *boardId);
    if (request.params.has("near_user_id")) return pageAroundPlayer(request, *boardId);
    return leaderboardPage(request, *boardId);
}

ServerReply scoreRange(ServerRequest& request) {
    std::optional<long long> boardId = parseInteger(request.capture("board"));
    std::optional<long long> start = parseInteger(request.capture("start"));
    std::optional<long long> delta = parseInteger(request.capture("delta"));
    std::optional<long long> page = parseInteger(request.capture("page"));
    std::optional<long long> size = parseInteger(request.capture("size"));
    if (!boardId || !start || !delta || !page || !size || *page < 1 || *size < 1 || *size > 100)
        return ServerReply::error(400, "the range is not whole numbers");
    std::optional<LeaderboardRecord> board = request.state->scores.leaderboard(*boardId);
    if (!board) return ServerReply::error(404, "no such leaderboard");
    // Every score from the start on, in score order, thinned so that each is at least delta past the
    // one kept before it.
    std::vector<ScoreRecord> ranked = request.state->scores.ranking(*boardId, {});
    std::sort(ranked.begin(), ranked.end(), [](const ScoreRecord& a, const ScoreRecord& b) {
        return a.score != b.score ? a.score < b.score : a.id < b.id;
    });
    std::vector<ScoreRecord> kept;
    const long long step = std::max<long long>(1, *delta);
    for (const ScoreRecord& score : ranked) {
        if (score.score < *start) continue;
        if (!kept.empty() && score.score - kept.back().score < step) continue;
        kept.push_back(score);
    }
    XmlReplyWriter xml;
    xml.open("resources");
    ScoreWriter writer(request, xml);
    const long long first = (*page - 1) * *size;
    for (long long i = first; i < first + *size && i < static_cast<long long>(kept.size()); ++i)
        writer.writeAbridged(kept[static_cast<size_t>(i)]);
    return ServerReply::xml(xml.finish());
}

ServerReply leaderboardList(ServerRequest& request) {
    ServerState& state = *request.state;
    std::optional<int64_t> compared = playerParam(request, "compared_user_id");
    XmlReplyWriter xml;
    xml.open("resources");
    ScoreWriter writer(request, xml);
    for (const LeaderboardRecord& board : state.scores.leaderboards()) {
        if (!board.active || !board.visible) continue;
        std::vector<ScoreRecord> ranked = state.scores.ranking(board.id, {});
        auto bestOf = [&](int64_t userId) {
            return std::find_if(ranked.begin(), ranked.end(), [&](const ScoreRecord& s) { return s.userId == userId; });
        };
        xml.open("leaderboard")
            .field("id", board.id)
            .field("name", board.name)
            .field("descending_sort_order", board.descending ? "true" : "false");
        if (auto mine = bestOf(request.userId); mine != ranked.end()) writer.write(*mine, std::nullopt, "current_user_high_score");
        if (compared) {
            if (auto theirs = bestOf(*compared); theirs != ranked.end())
                writer.write(*theirs, std::nullopt, "compared_user_high_score");
        }
        xml.close();
    }
    return ServerReply::xml(xml.finish());
}

ServerReply invalidateBlob(ServerRequest& request) {
    std::optional<long long> id = parseInteger(request.capture("id"));
    if (!id) return ServerReply::error(400, "the score id is not a number");
    std::optional<ScoreRecord> score = request.state->scores.score(*id);
    if (!score) return ServerReply::error(404, "no such score");
    // Any player who fails to download an attachment reports it; another player's report is taken
    // only when the storage really lacks the bytes, so nobody can take away an attachment that is there.
    const bool lost = !score->blobKey || !request.state->cloud.objectLength(*score->blobKey);
    if (score->userId != request.userId && !lost) return ServerReply::error(403, "not the player's score");
    if (!request.state->scores.invalidateBlob(*id)) return ServerReply::error(404, "no such score");
    XmlReplyWriter xml;
    xml.open("resources");
    return ServerReply::xml(xml.finish());
}

ServerReply regrantBlob(ServerRequest& request) {
    std::optional<long long> id = parseInteger(request.capture("id"));
    if (!id) return ServerReply::error(400, "the score id is not a number");
    std::optional<ScoreRecord> score = request.state->scores.score(*id);
    if (!score) return ServerReply::error(404, "no such score");
    if (score->userId != request.userId) return ServerReply::error(403, "not the player's score");
    const std::string key = score->blobKey ? *score->blobKey : request.state->scores.attachBlob(*id);
    XmlReplyWriter xml;
    xml.open("resources");
    writeBlobUploadParameters(xml, request.state->cloud.grant(key), serverRoot(request));
    return ServerReply::xml(xml.finish());
}

}  // namespace

void installScoreRoutes(RouteRegistry& routes) {
    routes.post("client_applications/@me/high_scores.xml", RouteAuth::AccessToken, postScores);
    routes.get("client_applications/@me/high_scores.xml", RouteAuth::AccessToken, getScores);
    routes.get("leaderboards/:board/high_scores/range/:start/:delta/:page/:size.xml", RouteAuth::AccessToken, scoreRange);
    routes.post("high_scores/:id/invalidate_blob.xml", RouteAuth::AccessToken, invalidateBlob);
    routes.post("high_scores/:id/blob_upload_parameters.xml", RouteAuth::AccessToken, regrantBlob);
    routes.get("client_applications/:app/leaderboards.xml", RouteAuth::AccessToken, leaderboardList);
}

}  // namespace gw::server
