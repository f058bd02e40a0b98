// The poller's feed, GET users/@me/activities.xml: for every "last_seen_<element>_id" parameter, the
// player's activities of that element with a greater id, newest first, as every list the client merges
// is ordered (a chat room shows them the other way up, newest at the bottom). The path may name the
// signed-in player by id instead of "@me"; another player's feed is 403.

#include <algorithm>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// The most of one element a single poll returns: the oldest of those waiting, so that the next poll,
// asking for ids above the newest of them, picks up the rest.
constexpr int64_t kMaxPerElement = 100;

ServerReply activities(ServerRequest& request) {
    std::string who = request.capture("user_id");
    if (who != "@me" && who != std::to_string(request.userId)) return ServerReply::error(403, "not your activities");
    std::vector<Activity> found;
    for (const auto& [name, value] : request.params.pairs()) {
        const std::string prefix = "last_seen_", suffix = "_id";
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string element = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        auto lastSeen = parseInteger(value);
        if (!lastSeen) return ServerReply::error(400, name + " is not a number");
        auto more = request.state->feed.since(request.userId, element, *lastSeen, kMaxPerElement);
        found.insert(found.end(), more.begin(), more.end());
    }
    std::sort(found.begin(), found.end(), [](const Activity& a, const Activity& b) { return a.id > b.id; });
    found.erase(std::unique(found.begin(), found.end(), [](const Activity& a, const Activity& b) { return a.id == b.id; }),
                found.end());
    XmlReplyWriter xml;
    xml.open("resources");
    for (const Activity& activity : found) ActivityFeed::write(xml, activity);
    return ServerReply::xml(xml.finish());
}

}  // namespace

void installActivityRoutes(RouteRegistry& routes) { routes.get("users/:user_id/activities.xml", RouteAuth::AccessToken, activities); }

}  // namespace gw::server
