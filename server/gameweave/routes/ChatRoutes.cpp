// Chat: room definitions (chat_room_definitions.xml), a definition's instances
// (chat_room_instances.xml), joining one (chat_room_instances/join), the player's room
// (chat_room_instances/show), and saying something in it (POST chat_messages.xml, "message"): the
// message becomes a "chat_message" activity of every player in the room, delivered by their pollers.

#include <vector>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// The longest message a player may say.
constexpr size_t kMaxMessageBytes = 1000;

// Writes one complete element and closes it, so callers can put it straight into whatever list is
// open. The definitions, instances, join and show handlers all use it, which gives a room the same
// fields in each reply.
void writeInstance(XmlReplyWriter& xml, const ChatRoomInstance& room) {
    xml.open("chat_room_instance")
        .field("id", room.id)
        .field("room_name", room.name)
        .field("num_users_in_room", room.users)
        .field("max_num_users_in_room", room.maxUsers)
        .field("room_type", room.type)
        .close();
}

// The kinds of room asked for; with "include_last_visited_room", in sections: the player's room on
// its own on top, then the kinds, each section titled (a section with nothing in it is left out).
ServerReply chatRoutesDefinitions(ServerRequest& request) {
    // Each pair ties a definition's type to the request flag that lets it through. The flags
    // default to true, so a request with none of them gets all three kinds, and
    // include_developer_rooms=false leaves the global and application rooms. A definition of
    // another type is not listed.
    const std::pair<const char*, const char*> kinds[] = {{"global_room", "include_global_rooms"},
                                                         {"application_room", "include_application_rooms"},
                                                         {"developer_room", "include_developer_rooms"}};
    std::vector<ChatRoomDefinition> shown;
    for (const ChatRoomDefinition& d : request.state->chat.definitions()) {
        // The definitions are the outer loop, so the reply keeps the order of the store. A type
        // equals at most one of the three names, so no definition is added twice.
        for (const auto& [type, flag] : kinds)
            if (d.type == type && request.params.boolean(flag, true)) shown.push_back(d);
    }
    const auto writeDefinitions = [&](XmlReplyWriter& xml) {
        for (const ChatRoomDefinition& d : shown)
            xml.open("chat_room_definition").field("id", d.id).field("room_name", d.name).field("room_type", d.type).close();
    };
    XmlReplyWriter xml;
    if (!request.params.boolean("include_last_visited_room")) {
        xml.open("resources");
        writeDefinitions(xml);
        return ServerReply::xml(xml.finish());
    }
    xml.open("resource_sections");
    // The player may be in no room, and then this section is left out. The room is an instance, so
    // it is written with its user counts, unlike the definitions below.
    if (auto room = request.state->chat.roomOf(request.userId)) {
        openResourceSection(xml, "Last Visited Room", "last_visited_room");
        writeInstance(xml, *room);
        // writeInstance has already closed its own element. These two closes end what
        // openResourceSection left open, so that the next section lands beside this one and not
        // inside it.
        xml.close().close();
    }
    if (!shown.empty()) {
        openResourceSection(xml, "All Rooms", "rooms");
        writeDefinitions(xml);
        xml.close().close();
    }
    return ServerReply::xml(xml.finish());
}

ServerReply instances(ServerRequest& request) {
    auto definition = request.params.integer("chat_room_definition_id");
    if (!definition) return ServerReply::error(422, "no chat_room_definition_id");
    int64_t page = request.params.integer("page").value_or(1);
    auto all = request.state->chat.instances(*definition);
    // The page size goes into the page info and also bounds the loop below, so the two must stay
    // equal. With 60 rooms and an offset of 50, the loop writes rooms 50 to 59 and stops at the
    // end of the list.
    const int64_t perPage = 25;
    PageInfo info = PageInfo::of(static_cast<int64_t>(all.size()), page, perPage);
    XmlReplyWriter xml;
    xml.open("resources");
    writePaginationHeader(xml, info);
    for (int64_t i = info.currentOffset; i < static_cast<int64_t>(all.size()) && i < info.currentOffset + perPage; ++i)
        writeInstance(xml, all[static_cast<size_t>(i)]);
    return ServerReply::xml(xml.finish());
}

ServerReply join(ServerRequest& request) {
    auto id = request.params.integer("chat_room_instance_id");
    // A missing id and an unknown one get the same 404. The test for a missing id comes first,
    // because the lookup dereferences it.
    if (!id || !request.state->chat.instance(*id)) return ServerReply::error(404, "no such room");
    // The room is known to exist by now, so a refusal from the store is answered as a full room.
    if (!request.state->chat.join(request.userId, *id)) return ServerReply::error(403, "the room is full");
    XmlReplyWriter xml;
    xml.open("resources");
    // The room is looked up again after the join, so the reply describes it as it stands with the
    // join done.
    writeInstance(xml, *request.state->chat.instance(*id));
    return ServerReply::xml(xml.finish());
}

ServerReply show(ServerRequest& request) {
    XmlReplyWriter xml;
    xml.open("resources");
    // Being in no room is not an error here: the reply is then an empty resources list.
    if (auto room = request.state->chat.roomOf(request.userId)) writeInstance(xml, *room);
    return ServerReply::xml(xml.finish());
}

// A message goes to the room the store has the player in; the request cannot name another. The
// checks run from room to text to speaker, and nothing reaches a feed until all have passed.
ServerReply say(ServerRequest& request) {
    auto room = request.state->chat.roomOf(request.userId);
    if (!room) return ServerReply::error(403, "not in a room");
    // The dashboard's message box posts the form's chat_message[message]; "message" alone is accepted too.
    std::string message = request.params.get("chat_message[message]").value_or(request.params.value("message"));
    // An empty text and one of only blanks, tabs or line ends are both refused. The text is only
    // tested, not trimmed, so blanks around a real message are kept.
    if (message.find_first_not_of(" \t\r\n") == std::string::npos) return ServerReply::error(422, "Message can't be blank");
    // The limit counts bytes: 1000 pass and 1001 are refused. A letter outside ASCII takes more
    // than one byte in UTF-8.
    if (message.size() > kMaxMessageBytes)
        return ServerReply::error(422, "Message is too long (maximum is " + std::to_string(kMaxMessageBytes) + " characters)");
    std::optional<UserRecord> speaker = request.state->users.find(request.userId);
    if (!speaker) return ServerReply::error(404, "no such player");
    XmlReplyWriter fields(false);
    fields.field("message", message).field("date", railsTime(request.state->now()));
    fields.field("player_current_game_icon_url", "").field("local_user_owns_application", true);
    UserStore::writeUser(fields, *speaker);
    // The fields are finished once, before the loop, so each member's activity carries the same
    // text, date and speaker.
    std::string fieldsXml = fields.finish();
    for (int64_t member : request.state->chat.membersOf(room->id)) request.state->feed.add(member, "chat_message", fieldsXml);
    // The reply carries no message. The loop above does not skip the speaker, whose own copy comes
    // through the feed as well.
    return ServerReply::xml("<resources></resources>");
}

}  // namespace

// These handlers rely on request.userId, so the routes ask for an access token. Joining is a GET
// although it changes the player's room.
void installChatRoutes(RouteRegistry& routes) {
    routes.get("chat_room_definitions.xml", RouteAuth::AccessToken, chatRoutesDefinitions);
    routes.get("chat_room_instances.xml", RouteAuth::AccessToken, instances);
    routes.get("chat_room_instances/join", RouteAuth::AccessToken, join);
    routes.get("chat_room_instances/show", RouteAuth::AccessToken, show);
    routes.post("chat_messages.xml", RouteAuth::AccessToken, say);
}

}  // namespace gw::server
