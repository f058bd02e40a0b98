// The turn-based games an application defines (client_applications/<id>/multiplayer_game_definitions.xml):
// each with its name, picture and the longest a turn may last, in the order they were defined.

#include "server/http/FormParameters.h"
#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// Builds the XML reply while walking the rows the database holds for the application in the path.
// The id is parsed but not looked up, so a number without rows gets an empty resource list, and
// 404 is left to an id that does not parse.
ServerReply multiplayerDefinitionRoutesDefinitions(ServerRequest& request) {
    auto application = parseInteger(request.capture("id"));
    if (!application) return ServerReply::error(404, "no such application");
    XmlReplyWriter xml;
    xml.open("resources");
    // The fields below are read by column position, so a change to the SELECT list must renumber
    // them: max_turn_seconds is column 3.
    for (const auto& row : request.state->database.query(
             "SELECT id, name, image_url, max_turn_seconds FROM multiplayer_game_definitions WHERE application_id = ? ORDER BY id",
             {static_cast<int64_t>(*application)})) {
        xml.open("multiplayer_game_definition")
            .field("id", ServerDatabase::integerAt(row, 0))
            .field("name", ServerDatabase::textAt(row, 1))
            .field("image_url", ServerDatabase::textAt(row, 2))
            .field("max_turn_seconds", ServerDatabase::integerAt(row, 3))
            .close();
    }
    return ServerReply::xml(xml.finish());
}

}  // namespace

void installMultiplayerDefinitionRoutes(RouteRegistry& routes) {
    // The handler captures this path part as "id", so both names must change together.
    routes.get("client_applications/:id/multiplayer_game_definitions.xml", RouteAuth::AccessToken, multiplayerDefinitionRoutesDefinitions);
}

}  // namespace gw::server
