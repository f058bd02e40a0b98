// The player's shared location, POST users/@me/set_location.xml (or the player's own id; another
// player's is 403): "lat" and "lng" in degrees (missing, not numbers or off the globe: 422), and
// "allowed" = "1" when others may see it (absent: they may not). The reply is an empty resource list.

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// A whole text that is a finite number within `limit` of 0.
std::optional<double> degrees(const std::optional<std::string>& text, double limit) {
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text->c_str(), &end);
    if (end != text->c_str() + text->size() || !std::isfinite(value) || std::fabs(value) > limit) return std::nullopt;
    return value;
}

ServerReply setLocation(ServerRequest& request) {
    std::string who = request.capture("user_id");
    if (who != "@me" && who != std::to_string(request.userId)) return ServerReply::error(403, "not your location");
    auto latitude = degrees(request.params.get("lat"), 90.0);
    auto longitude = degrees(request.params.get("lng"), 180.0);
    if (!latitude || !longitude) return ServerReply::error(422, "lat and lng must be degrees on the globe");
    request.state->locations.set(request.userId, *latitude, *longitude, request.params.value("allowed") == "1");
    XmlReplyWriter xml;
    xml.open("resources").close();
    return ServerReply::xml(xml.finish());
}

}  // namespace

void installLocationRoutes(RouteRegistry& routes) {
    routes.post("users/:user_id/set_location.xml", RouteAuth::AccessToken, setLocation);
}

}  // namespace gw::server
