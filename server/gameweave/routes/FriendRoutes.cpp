// The follow graph: GET users.xml (a search by "name", or the players "user_id" follows
// ("scope" people-of-interest) or who follow it ("followers")), POST / DELETE
// users/<id>/following.xml (follow, stop following, or with "follower" = "yes" remove a follower) and
// GET invites/new/invitable_friends (the friends who do not play the running game yet).
//
// A player answering a challenge names its sender ("challenger_user_id"): the sender heads the list
// when the list does not hold him already, so that the answer can go back to him.
//
// Lists are pages of 25 (or "per_page", at most 100) with a pagination header; the whole list sorted
// by name ("full_alphabetical_list") comes in two sections, "Online Now" and "All Friends", unless
// "not_sectioned" is given.

#include <algorithm>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// One page of `ids` as "user" elements with a pagination header.
ServerReply userPage(ServerRequest& request, const std::vector<int64_t>& ids) {
    PageInfo info = PageInfo::of(static_cast<int64_t>(ids.size()), request.params.integer("page").value_or(1), requestedPerPage(request));
    XmlReplyWriter xml;
    xml.open("resources");
    writePaginationHeader(xml, info);
    for (int64_t i = info.currentOffset; i < static_cast<int64_t>(ids.size()) && i < info.currentOffset + info.perPage; ++i)
        writeSocialUser(xml, request.state->database, request.userId, ids[i]);
    return ServerReply::xml(xml.finish());
}

ServerReply searchByName(ServerRequest& request) {
    const std::string name = request.params.value("name");
    if (name.empty()) return ServerReply::error(422, "no name to look for");
    return userPage(request, idsOf(request.state->database.query(
                                 "SELECT id FROM users WHERE instr(lower(name), lower(?)) > 0 ORDER BY name, id", {name})));
}

ServerReply listUsers(ServerRequest& request) {
    if (!request.params.has("scope") && request.params.has("name")) return searchByName(request);
    const std::string scope = request.params.value("scope");
    std::optional<int64_t> who = namedUser(request, request.params.value("user_id", "me"));
    if (!who) return ServerReply::error(404, "no such user");
    ServerDatabase& db = request.state->database;
    std::string sql;
    if (scope == "people-of-interest") {
        sql = "SELECT u.id FROM follows f JOIN users u ON u.id = f.followed_id WHERE f.follower_id = ?";
    } else if (scope == "followers") {
        sql = "SELECT u.id FROM follows f JOIN users u ON u.id = f.follower_id WHERE f.followed_id = ?";
        if (request.params.boolean("im-not-following"))
            sql += " AND NOT EXISTS (SELECT 1 FROM follows b WHERE b.follower_id = f.followed_id AND b.followed_id = u.id)";
    } else {
        return ServerReply::error(422, "unknown scope");
    }
    if (request.params.has("with_client_application")) {
        std::optional<int64_t> app = namedApplication(request, request.params.value("with_client_application"));
        if (!app) return ServerReply::error(404, "no such application");
        // A number the server checked: written into the statement.
        sql += " AND EXISTS (SELECT 1 FROM application_players ap WHERE ap.user_id = u.id AND ap.application_id = " +
               std::to_string(*app) + ")";
    }
    const bool alphabetical = request.params.boolean("full_alphabetical_list");
    sql += alphabetical ? " ORDER BY lower(u.name), u.id" : " ORDER BY f.created_at DESC, f.rowid DESC";
    std::vector<int64_t> ids = idsOf(db.query(sql, {*who}));
    if (request.params.has("challenger_user_id")) {
        std::optional<int64_t> challenger = namedUser(request, request.params.value("challenger_user_id"));
        if (!challenger) return ServerReply::error(404, "no such user");
        if (*challenger != request.userId && std::find(ids.begin(), ids.end(), *challenger) == ids.end()) ids.insert(ids.begin(), *challenger);
    }
    if (!alphabetical) return userPage(request, ids);
    XmlReplyWriter xml;
    if (request.params.value("not_sectioned") == "yes") {
        xml.open("resources");
        for (int64_t id : ids) writeSocialUser(xml, db, request.userId, id);
        return ServerReply::xml(xml.finish());
    }
    xml.open("resource_sections");
    xml.open("resource_section").field("name", "Online Now").field("identifier", "online").open("resources");
    for (int64_t id : ids)
        if (db.queryRow("SELECT 1 FROM social_profiles WHERE user_id = ? AND online != 0", {id})) writeSocialUser(xml, db, request.userId, id);
    xml.close().close();
    xml.open("resource_section").field("name", "All Friends").field("identifier", "all").open("resources");
    for (int64_t id : ids) writeSocialUser(xml, db, request.userId, id);
    xml.close().close();
    return ServerReply::xml(xml.finish());
}

// The player a following path names, other than the signed-in one.
std::optional<int64_t> otherPlayer(ServerRequest& request, ServerReply& refusal) {
    std::optional<long long> id = parseInteger(request.capture("user_id"));
    if (!id) {
        refusal = ServerReply::error(400, "user id is not a number");
        return std::nullopt;
    }
    if (!userExists(request.state->database, *id)) {
        refusal = ServerReply::error(404, "no such user");
        return std::nullopt;
    }
    if (*id == request.userId) {
        refusal = ServerReply::error(422, "a player does not follow himself");
        return std::nullopt;
    }
    return *id;
}

ServerReply userReply(ServerRequest& request, int64_t id) {
    XmlReplyWriter xml;
    xml.open("resources");
    writeSocialUser(xml, request.state->database, request.userId, id);
    return ServerReply::xml(xml.finish());
}

ServerReply startFollowing(ServerRequest& request) {
    ServerReply refusal;
    std::optional<int64_t> other = otherPlayer(request, refusal);
    if (!other) return refusal;
    follow(request.state->database, request.userId, *other, request.state->now());
    return userReply(request, *other);
}

ServerReply stopFollowing(ServerRequest& request) {
    ServerReply refusal;
    std::optional<int64_t> other = otherPlayer(request, refusal);
    if (!other) return refusal;
    const bool removed = request.params.value("follower") == "yes" ? unfollow(request.state->database, *other, request.userId)
                                                                  : unfollow(request.state->database, request.userId, *other);
    if (!removed) return ServerReply::error(404, "no such follow");
    return userReply(request, *other);
}

ServerReply invitableFriends(ServerRequest& request) {
    return userPage(request, idsOf(request.state->database.query(
                                 "SELECT u.id FROM follows f JOIN users u ON u.id = f.followed_id WHERE f.follower_id = ? "
                                 "AND NOT EXISTS (SELECT 1 FROM application_players ap WHERE ap.user_id = u.id "
                                 "AND ap.application_id = ?) ORDER BY lower(u.name), u.id",
                                 {request.userId, runningApplication(request)})));
}

}  // namespace

void installFriendRoutes(RouteRegistry& routes) {
    routes.get("users.xml", RouteAuth::AccessToken, listUsers);
    routes.post("users/:user_id/following.xml", RouteAuth::AccessToken, startFollowing);
    routes.del("users/:user_id/following.xml", RouteAuth::AccessToken, stopFollowing);
    routes.get("invites/new/invitable_friends", RouteAuth::AccessToken, invitableFriends);
}

}  // namespace gw::server
