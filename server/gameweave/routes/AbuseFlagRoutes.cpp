// Abuse reports, POST users/<reported player's id>/abuse_flags.xml: "abuse_flag[abuse_type]" is "chat"
// (the player) or "forum" (a forum item, named by "abuse_flag[flaggable_id]" and
// "abuse_flag[flaggable_type]", "Discussion" or "Post"; the two come together or not at all). An
// unknown player is 404, a path id that is no number 400, anything else malformed 422. The reply is
// the stored report.

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// Longer item ids are refused rather than stored.
constexpr size_t kMaxFlaggableIdLength = 64;

ServerReply reportAbuse(ServerRequest& request) {
    auto reported = parseInteger(request.capture("user_id"));
    if (!reported || *reported <= 0) return ServerReply::error(400, "the player's id is not a number");
    if (!request.state->users.find(*reported)) return ServerReply::error(404, "no such player");

    AbuseFlag flag;
    flag.reporterId = request.userId;
    flag.userId = *reported;
    flag.abuseType = request.params.value("abuse_flag[abuse_type]");
    if (flag.abuseType != "chat" && flag.abuseType != "forum") {
        return ServerReply::error(422, "abuse_type must be chat or forum");
    }
    auto itemId = request.params.get("abuse_flag[flaggable_id]");
    auto itemType = request.params.get("abuse_flag[flaggable_type]");
    if (itemId.has_value() != itemType.has_value()) {
        return ServerReply::error(422, "flaggable_id and flaggable_type come together");
    }
    if (itemId) {
        if (itemId->empty() || itemId->size() > kMaxFlaggableIdLength) return ServerReply::error(422, "flaggable_id is invalid");
        if (*itemType != "Discussion" && *itemType != "Post") {
            return ServerReply::error(422, "flaggable_type must be Discussion or Post");
        }
        flag.flaggableId = *itemId;
        flag.flaggableType = *itemType;
    }
    flag = request.state->abuseFlags.add(flag);

    XmlReplyWriter xml;
    xml.open("resources").open("abuse_flag");
    xml.field("id", flag.id).field("user_id", flag.userId).field("abuse_type", flag.abuseType);
    if (flag.flaggableId) xml.field("flaggable_id", *flag.flaggableId).field("flaggable_type", *flag.flaggableType);
    xml.close();
    return ServerReply::xml(xml.finish());
}

}  // namespace

void installAbuseFlagRoutes(RouteRegistry& routes) {
    routes.post("users/:user_id/abuse_flags.xml", RouteAuth::AccessToken, reportAbuse);
}

}  // namespace gw::server
