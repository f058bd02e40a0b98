#pragma once
// What the social endpoints share: players as the follow graph shows them to the asking player,
// the games of the network with their players' statistics, and the reading of "me" and ids in
// parameters. Free functions over the server's database; thread-safe through it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/gameweave/ServerDatabase.h"

namespace gw::server {

class PictureRoot;
class XmlReplyWriter;
struct ServerRequest;

// Whether the player `userId` exists.
bool userExists(ServerDatabase& db, int64_t userId);
// The player a parameter or path names: "me" and "@me" the signed-in player, else a known player's
// id; nothing for another text or an unknown player.
std::optional<int64_t> namedUser(const ServerRequest& request, const std::string& text);
// The running game's application id (the setting "client_application_id").
int64_t runningApplication(const ServerRequest& request);
// An application id of a path or parameter: "me"/"@me" or empty for the running game, else a known
// application; nothing otherwise.
std::optional<int64_t> namedApplication(const ServerRequest& request, const std::string& text);

// The first column of `rows` as ids.
std::vector<int64_t> idsOf(const std::vector<ServerDatabase::Row>& rows);
// How many entries a page of a social list holds: "per_page" (1 to 100), 25 when not given.
int64_t requestedPerPage(const ServerRequest& request);

// Whether `follower` follows `followed`.
bool isFollowing(ServerDatabase& db, int64_t follower, int64_t followed);
// Records or ends a follow; true when something changed.
bool follow(ServerDatabase& db, int64_t follower, int64_t followed, int64_t now);
bool unfollow(ServerDatabase& db, int64_t follower, int64_t followed);

// The element `element` ("user", "sender", "developer"...) of player `userId` as `viewer` sees it:
// id, name, picture and its source, last game played, gamerscore, the two follow flags and the online
// state.
void writeSocialUser(XmlReplyWriter& xml, ServerDatabase& db, int64_t viewer, int64_t userId,
                     std::string_view element = "user");

// A "played_game" of application `applicationId` with the statistics of `statsOf` (players), as
// `viewer` sees it (friends who own it, the viewer's favourite and review). Its icon is written as
// `pictures` resolves it.
void writePlayedGame(XmlReplyWriter& xml, ServerDatabase& db, const PictureRoot& pictures, int64_t viewer,
                     int64_t applicationId, const std::vector<int64_t>& statsOf);
// The "game_profile_page_info" of an application; false when there is none.
bool writeGameProfilePageInfo(XmlReplyWriter& xml, ServerDatabase& db, const PictureRoot& pictures, int64_t viewer,
                              int64_t applicationId);

}  // namespace gw::server
