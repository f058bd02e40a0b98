// Players: GET users/<id>/ answers one player ("@me" names the signed-in one); an unknown player is
// 404, an id that is no number 400.

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

ServerReply showUser(ServerRequest& request) {
    std::string who = request.capture("user_id");
    std::optional<long long> id = who == "@me" ? std::optional<long long>(request.userId) : parseInteger(who);
    if (!id) return ServerReply::error(400, "user id is not a number");
    std::optional<UserRecord> user = request.state->users.find(*id);
    if (!user) return ServerReply::error(404, "no such user");
    XmlReplyWriter xml;
    xml.open("resources");
    UserStore::writeUser(xml, *user);
    return ServerReply::xml(xml.finish());
}

}  // namespace

void installUserRoutes(RouteRegistry& routes) { routes.get("users/:user_id/", RouteAuth::AccessToken, showUser); }

}  // namespace gw::server
