/*
 * Answers the lookups the social pages share and turns database rows into their pieces of XML.
 * Text from a request is first resolved to an id by namedUser or namedApplication; the writers
 * then take plain ids and look the rows up themselves, so an id that matches nothing yields no
 * element. The follow helpers pair their check and their write in one transaction. Nothing is
 * remembered between calls: what the functions know comes from their arguments, the request and
 * the database.
 */
#include "server/gameweave/SocialRecords.h"

#include <algorithm>

#include "server/http/FormParameters.h"
#include "server/gameweave/ServerRequest.h"
#include "server/gameweave/ServerSettings.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"

namespace gw::server {

bool userExists(ServerDatabase& db, int64_t userId) {
    return db.queryRow("SELECT 1 FROM users WHERE id = ?", {userId}).has_value();
}

std::optional<int64_t> namedUser(const ServerRequest& request, const std::string& text) {
    // The signed-in player's id is passed on as the request holds it, without a query; only ids
    // given as numbers are checked against the table.
    if (text == "me" || text == "@me") return request.userId;
    std::optional<long long> id = parseInteger(text);
    // The order matters: `*id` may be read only once the text has parsed as a number.
    if (!id || !userExists(request.state->database, *id)) return std::nullopt;
    return *id;
}

int64_t runningApplication(const ServerRequest& request) {
    return request.state->settings.integer(ServerSettings::kClientApplicationId);
}

std::optional<int64_t> namedApplication(const ServerRequest& request, const std::string& text) {
    if (text.empty() || text == "me" || text == "@me") return runningApplication(request);
    std::optional<long long> id = parseInteger(text);
    // The running game is known by its id even before the catalogue lists it (a server not seeded).
    if (id && *id == runningApplication(request)) return *id;
    // Text that is no number and a number without a row end alike, so a caller cannot tell the two
    // apart.
    if (!id || !request.state->database.queryRow("SELECT 1 FROM applications WHERE id = ?", {*id})) return std::nullopt;
    return *id;
}

std::vector<int64_t> idsOf(const std::vector<ServerDatabase::Row>& rows) {
    std::vector<int64_t> ids;
    // Reads column 0, so the query behind `rows` has to select the wanted id first.
    for (const auto& row : rows) ids.push_back(ServerDatabase::integerAt(row, 0));
    return ids;
}

int64_t requestedPerPage(const ServerRequest& request) {
    // The default applies before the clamp: no value gives 25, while 0 or -3 becomes 1 and 500
    // becomes 100.
    return std::clamp<int64_t>(request.params.integer("per_page").value_or(25), 1, 100);
}

// A follow runs one way, so swapping the two ids asks a different question.
bool isFollowing(ServerDatabase& db, int64_t follower, int64_t followed) {
    return db.queryRow("SELECT 1 FROM follows WHERE follower_id = ? AND followed_id = ?", {follower, followed}).has_value();
}

bool follow(ServerDatabase& db, int64_t follower, int64_t followed, int64_t now) {
    bool added = false;
    // The check and the insert share one transaction so that they act as one step. The inner
    // return leaves only the lambda, with `added` still false. SocialWorld::seed calls this inside
    // a transaction of its own, so the nesting has to keep working.
    db.transaction([&] {
        if (isFollowing(db, follower, followed)) return;
        db.execute("INSERT INTO follows (follower_id, followed_id, created_at) VALUES (?, ?, ?)", {follower, followed, now});
        added = true;
    });
    return added;
}

bool unfollow(ServerDatabase& db, int64_t follower, int64_t followed) {
    bool removed = false;
    db.transaction([&] {
        // Looks before deleting because the result is taken from this check, not from a count of
        // deleted rows.
        if (!isFollowing(db, follower, followed)) return;
        db.execute("DELETE FROM follows WHERE follower_id = ? AND followed_id = ?", {follower, followed});
        removed = true;
    });
    return removed;
}

void writeSocialUser(XmlReplyWriter& xml, ServerDatabase& db, int64_t viewer, int64_t userId, std::string_view element) {
    // The left joins keep a player who has no social profile or no last game; COALESCE then
    // supplies 0 and empty text. The code below reads the columns by position, 0 to 6 in the order
    // selected, so a new column belongs at the end.
    auto row = db.queryRow(
        "SELECT u.name, u.profile_picture_url, u.gamer_score, COALESCE(p.online, 0), COALESCE(p.profile_picture_source, ''), "
        "COALESCE(a.id, 0), COALESCE(a.name, '') FROM users u LEFT JOIN social_profiles p ON p.user_id = u.id "
        "LEFT JOIN applications a ON a.id = p.last_played_application_id WHERE u.id = ?",
        {userId});
    if (!row) return;
    const std::string source = ServerDatabase::textAt(*row, 4);
    // A missing last game arrives as id 0 and is written as empty text. The two follow fields ask
    // the same question with the ids exchanged: first whether the shown player follows the viewer,
    // then the reverse. A viewer looking at himself is online whatever the stored flag says.
    xml.open(element)
        .field("id", userId)
        .field("name", ServerDatabase::textAt(*row, 0))
        .field("profile_picture_url", ServerDatabase::textAt(*row, 1))
        .field("profile_picture_source", source)
        .field("uses_plaza_profile_picture", source == "PlazaconnectCredential")
        .field("last_played_game_id", ServerDatabase::integerAt(*row, 5) ? std::to_string(ServerDatabase::integerAt(*row, 5)) : "")
        .field("last_played_game_name", ServerDatabase::textAt(*row, 6))
        .field("gamer_score", ServerDatabase::integerAt(*row, 2))
        .field("following_local_user", isFollowing(db, userId, viewer))
        .field("followed_by_local_user", isFollowing(db, viewer, userId))
        .field("online", ServerDatabase::integerAt(*row, 3) != 0 || userId == viewer)
        .close();
}

void writePlayedGame(XmlReplyWriter& xml, ServerDatabase& db, const PictureRoot& pictures, int64_t viewer,
                     int64_t applicationId, const std::vector<int64_t>& statsOf) {
    auto app = db.queryRow("SELECT name, icon_url, total_gamerscore, itunes_id FROM applications WHERE id = ?", {applicationId});
    if (!app) return;
    // Counts the players the viewer follows who have a row for this game; they need not follow him
    // back.
    auto friends = db.queryRow(
        "SELECT COUNT(*) FROM follows f JOIN application_players ap ON ap.user_id = f.followed_id "
        "WHERE f.follower_id = ? AND ap.application_id = ?",
        {viewer, applicationId});
    // Without a row here the viewer does not have the game, and the end of the element shows no
    // favourite and an empty review.
    auto mine = db.queryRow("SELECT favorite, review FROM application_players WHERE user_id = ? AND application_id = ?",
                            {viewer, applicationId});
    const std::string store = ServerDatabase::textAt(*app, 3);
    xml.open("played_game")
        .field("id", applicationId)
        .field("name", ServerDatabase::textAt(*app, 0))
        .field("icon_url", pictures.resolve(ServerDatabase::textAt(*app, 1)))
        .field("client_application_id", applicationId)
        .field("total_gamerscore", ServerDatabase::integerAt(*app, 2))
        .field("friends_with_app", friends ? ServerDatabase::integerAt(*friends, 0) : 0);
    // This element nests inside "played_game", which stays open until the last close() of the
    // function.
    xml.open("user_game_stats");
    for (int64_t user : statsOf) {
        // One query per listed player. A player without the game still gets an entry, with false
        // flags and a score of 0, so the entries match `statsOf` in number and order.
        auto stat = db.queryRow("SELECT gamerscore, favorite FROM application_players WHERE user_id = ? AND application_id = ?",
                                {user, applicationId});
        xml.open("user_game_stat")
            .field("user_has_game", stat.has_value())
            .field("user_id", user)
            .field("user_gamerscore", stat ? ServerDatabase::integerAt(*stat, 0) : 0)
            .field("user_favorited_game", stat && ServerDatabase::integerAt(*stat, 1) != 0)
            .close();
    }
    xml.close();
    // An empty store id gives an empty field instead of a link that lacks its number.
    xml.field("i_tunes_app_store_url", store.empty() ? std::string() : "http://itunes.apple.com/app/id" + store)
        .field("favorite", mine && ServerDatabase::integerAt(*mine, 0) != 0)
        .field("review", mine ? ServerDatabase::textAt(*mine, 1) : std::string())
        .close();
}

bool writeGameProfilePageInfo(XmlReplyWriter& xml, ServerDatabase& db, const PictureRoot& pictures, int64_t viewer,
                              int64_t applicationId) {
    auto app = db.queryRow(
        "SELECT name, short_name, icon_url, has_chat_rooms, has_leaderboards, has_challenges, has_achievements, "
        "has_ipurchase, suggestions_topic_id, has_featured_application FROM applications WHERE id = ?",
        {applicationId});
    if (!app) return false;
    // The index is the column's place in the SELECT above, so inserting a column in the middle
    // would shift the flags after it.
    auto flag = [&](size_t index) { return ServerDatabase::integerAt(*app, index) != 0; };
    const bool owned = db.queryRow("SELECT 1 FROM application_players WHERE user_id = ? AND application_id = ?",
                                   {viewer, applicationId})
                           .has_value();
    xml.open("game_profile_page_info")
        .field("id", applicationId)
        .field("name", ServerDatabase::textAt(*app, 0))
        .field("short_name", ServerDatabase::textAt(*app, 1))
        .field("icon_url", pictures.resolve(ServerDatabase::textAt(*app, 2)))
        .field("has_chat_rooms", flag(3))
        .field("has_leaderboards", flag(4))
        .field("has_challenges", flag(5))
        .field("has_achievements", flag(6))
        .field("has_ipurchase", flag(7))
        .field("is_owned_by_local_player", owned)
        .field("suggestions_topic_id", ServerDatabase::integerAt(*app, 8))
        .field("has_featured_application", flag(9))
        .close();
    return true;
}

}  // namespace gw::server
