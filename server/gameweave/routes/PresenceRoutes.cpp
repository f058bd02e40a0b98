// The presence queue, POST presence/queue.xml: the name of the signed-in player's own message queue on
// the presence server, the setting "presence_queue_prefix" followed by the player's id (the same name
// the bootstrap reply carries).

#include <string>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

ServerReply presenceQueue(ServerRequest& request) {
    XmlReplyWriter xml;
    xml.open("resources").open("presence_queue");
    xml.field("name", request.state->settings.get(ServerSettings::kPresenceQueuePrefix) + std::to_string(request.userId));
    xml.close();
    return ServerReply::xml(xml.finish());
}

}  // namespace

void installPresenceRoutes(RouteRegistry& routes) { routes.post("presence/queue.xml", RouteAuth::AccessToken, presenceQueue); }

}  // namespace gw::server
