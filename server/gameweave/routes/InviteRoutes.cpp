// Invitations and social notifications:
//   GET invites.xml (the player's received invites that are not ignored, newest first, 25 a page;
//   "mark_viewed" marks them seen), PUT invites/<id>/ignore (by its receiver), GET
//   invite_definitions/primary (the running game's primary definition), GET
//   invite_definitions/<identifier>.xml, POST invites.xml ("key" the definition's id,
//   "invite[sender_message]", and receivers "invite[receivers][]" (player ids),
//   "invite[sms_receivers][]" (phone numbers), "invite[email_receivers][]" (addresses); the sent
//   network invites are answered);
//   POST notifications.xml ("msg", "image_type", "image_name" or "image_id", "url"), GET
//   client_applications/<id>/notification_images/show.xml ("image_name": its "image_url").

#include <algorithm>
#include <cctype>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// Answers the invitation, invite definition and notification requests of signed-in players, with
// the database as the only state kept between requests. Handlers check their input first, then
// read or write rows, then build an XML document. Listing, ignoring and sending invites all end in
// writeInvite, which reads the invite again by its id, so a reply shows what is stored rather than
// what was sent. Definitions are answered through one shared column list and one writer, which
// have to agree on the column order.
constexpr int64_t kInviteRoutesPerPage = 25;
// Counts the three kinds of receivers of one request together, not each kind alone.
constexpr size_t kMaxReceivers = 100;
// In bytes, as std::string::size counts them, so a text with multi-byte characters reaches the
// limit earlier. It holds for invite messages and for notifications.
constexpr size_t kMaxMessage = 1000;

// The order of the columns is a contract with inviteRoutesWriteDefinition, which reads them by
// position: a new column goes at the end, or the indexes there change too. The trailing space lets
// callers append their WHERE clause directly. Because of the inner join, a definition whose
// application has no row is not found.
constexpr const char* kInviteRoutesDefinitionColumns =
    "SELECT d.id, a.name, d.application_id, d.invite_identifier, d.sender_parameter, d.receiver_parameter, "
    "d.invite_icon_url, d.developer_message, d.receiver_notification, d.sender_notification, d.sender_incentive_text, "
    "d.suggested_sender_message FROM invite_definitions d JOIN applications a ON a.id = d.application_id ";

// Expects a row selected with kInviteRoutesDefinitionColumns; index 0 is d.id and index 11 the
// suggested message.
void inviteRoutesWriteDefinition(XmlReplyWriter& xml, const ServerDatabase::Row& row) {
    auto text = [&](size_t i) { return ServerDatabase::textAt(row, i); };
    xml.open("invite_definition")
        .field("id", ServerDatabase::integerAt(row, 0))
        .field("client_application_name", text(1))
        .field("client_application_id", text(2))
        .field("invite_identifier", text(3))
        .field("sender_parameter", text(4))
        .field("receiver_parameter", text(5))
        .field("invite_icon_url", text(6))
        .field("developer_message", text(7))
        .field("receiver_notification", text(8))
        .field("sender_notification", text(9))
        .field("sender_incentive_text", text(10))
        .field("suggested_sender_message", text(11))
        .close();
}

// An invitation waiting for its receiver is "unviewed" until a listing marked it seen, then "viewed";
// any other state (ignored) is answered as stored.
std::string answeredState(const std::string& stored, bool viewed) {
    // The viewed flag counts only while the invite is pending: one that was seen and then ignored
    // is answered as "ignored".
    if (stored != "pending") return stored;
    return viewed ? "viewed" : "unviewed";
}

// Writes one invite as its sender, its receiver where there is one, and the texts of its
// definition. The viewer is handed on to writeSocialUser for both players. The positions read
// below follow the SELECT list, from sender_id at 0 to viewed at 13.
void writeInvite(XmlReplyWriter& xml, ServerDatabase& db, int64_t viewer, int64_t inviteId) {
    auto row = db.queryRow(
        "SELECT i.sender_id, i.receiver_id, a.name, d.application_id, d.invite_identifier, d.sender_parameter, "
        "d.receiver_parameter, d.invite_icon_url, d.developer_message, d.receiver_notification, d.sender_notification, "
        "i.user_message, i.state, i.viewed FROM invites i JOIN invite_definitions d ON d.id = i.definition_id "
        "JOIN applications a ON a.id = d.application_id WHERE i.id = ?",
        {inviteId});
    // An invite that is gone, or whose definition or application has no row, adds nothing to the
    // document and raises no error.
    if (!row) return;
    auto text = [&](size_t i) { return ServerDatabase::textAt(*row, i); };
    xml.open("invite").field("id", inviteId);
    writeSocialUser(xml, db, viewer, ServerDatabase::integerAt(*row, 0), "sender");
    // Invites by SMS or e-mail are stored without a receiver_id, so a receiver of 0 leaves the
    // element out.
    if (ServerDatabase::integerAt(*row, 1)) writeSocialUser(xml, db, viewer, ServerDatabase::integerAt(*row, 1), "receiver");
    xml.field("client_application_name", text(2))
        .field("client_application_id", text(3))
        .field("invite_identifier", text(4))
        .field("sender_parameter", text(5))
        .field("receiver_parameter", text(6))
        .field("invite_icon_url", text(7))
        .field("developer_message", text(8))
        .field("receiver_notification", text(9))
        .field("sender_notification", text(10))
        .field("user_message", text(11))
        .field("state", answeredState(text(12), ServerDatabase::integerAt(*row, 13) != 0))
        .close();
}

ServerReply receivedInvites(ServerRequest& request) {
    ServerDatabase& db = request.state->database;
    // Fetches all matching ids, not just one page, because the pagination header needs the total.
    // The highest id stands for the newest invite.
    auto rows = db.query("SELECT id FROM invites WHERE receiver_id = ? AND state != 'ignored' ORDER BY id DESC", {request.userId});
    PageInfo info = PageInfo::of(static_cast<int64_t>(rows.size()), request.params.integer("page").value_or(1), kInviteRoutesPerPage);
    XmlReplyWriter xml;
    xml.open("resources");
    writePaginationHeader(xml, info);
    // Both bounds are needed, as the last page may be short: with 60 rows and an offset of 50, the
    // loop writes indexes 50 to 59 and stops at the row count, not at 75.
    for (int64_t i = info.currentOffset; i < static_cast<int64_t>(rows.size()) && i < info.currentOffset + kInviteRoutesPerPage; ++i) {
        const int64_t id = ServerDatabase::integerAt(rows[i], 0);
        writeInvite(xml, db, request.userId, id);
        // Runs after the invite is written, so the listing that marks an invite still answers it
        // as "unviewed" and the next one as "viewed". Invites on other pages keep their flag.
        if (request.params.boolean("mark_viewed")) db.execute("UPDATE invites SET viewed = 1 WHERE id = ?", {id});
    }
    return ServerReply::xml(xml.finish());
}

ServerReply ignoreInvite(ServerRequest& request) {
    std::optional<long long> id = parseInteger(request.capture("invite_id"));
    if (!id) return ServerReply::error(400, "invite id is not a number");
    ServerDatabase& db = request.state->database;
    // The receiver is part of the condition, so another player's invite gets the same 404 as one
    // that does not exist, and its sender cannot ignore it.
    if (!db.queryRow("SELECT 1 FROM invites WHERE id = ? AND receiver_id = ?", {*id, request.userId}))
        return ServerReply::error(404, "no such invite");
    // The former state is not looked at, so ignoring an invite twice succeeds with the same reply.
    db.execute("UPDATE invites SET state = 'ignored' WHERE id = ?", {*id});
    XmlReplyWriter xml;
    xml.open("resources");
    writeInvite(xml, db, request.userId, *id);
    return ServerReply::xml(xml.finish());
}

ServerReply primaryDefinition(ServerRequest& request) {
    XmlReplyWriter xml;
    xml.open("resources");
    // Where several definitions are marked primary, the one with the lowest id comes first. A game
    // without one gets an empty "resources" element, not a 404.
    if (auto row = request.state->database.queryRow(std::string(kInviteRoutesDefinitionColumns) +
                                                        "WHERE d.application_id = ? AND d.is_primary != 0 ORDER BY d.id",
                                                    {runningApplication(request)}))
        inviteRoutesWriteDefinition(xml, *row);
    return ServerReply::xml(xml.finish());
}

ServerReply definitionByIdentifier(ServerRequest& request) {
    // The identifier is looked up across all applications, not only the running game.
    auto row = request.state->database.queryRow(std::string(kInviteRoutesDefinitionColumns) + "WHERE d.invite_identifier = ?",
                                                {request.capture("identifier")});
    if (!row) return ServerReply::error(404, "no such invite definition");
    XmlReplyWriter xml;
    xml.open("resources");
    inviteRoutesWriteDefinition(xml, *row);
    return ServerReply::xml(xml.finish());
}

// Accepts digits mixed with common separators, and counts only the digits: "+1 (555) 010-0199" has
// 11 and passes, while "12" and an empty text have too few.
bool isPhoneNumber(const std::string& text) {
    size_t digits = 0;
    for (char c : text) {
        // The cast matters: std::isdigit is undefined for negative values, which a plain char can
        // hold for non-ASCII bytes.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else if (c != '+' && c != ' ' && c != '-' && c != '(' && c != ')' && c != '.') {
            return false;
        }
    }
    return digits >= 3 && digits <= 15;
}

// A check of form only: one "@" with something on both sides, and no blanks or angle brackets.
// "a@b" passes; "@b", "a@" and "a@b@c" do not.
bool isEmailAddress(const std::string& text) {
    size_t at = text.find('@');
    return at != std::string::npos && at > 0 && at + 1 < text.size() && text.find('@', at + 1) == std::string::npos &&
           text.find_first_of(" \t\r\n<>") == std::string::npos;
}

ServerReply sendInvites(ServerRequest& request) {
    ServerDatabase& db = request.state->database;
    std::optional<long long> key = parseInteger(request.params.value("key"));
    // A key that is no number and a key without a definition get the same answer.
    if (!key || !db.queryRow("SELECT 1 FROM invite_definitions WHERE id = ?", {*key}))
        return ServerReply::error(404, "no such invite definition");
    const std::string message = request.params.value("invite[sender_message]");
    if (message.size() > kMaxMessage) return ServerReply::error(422, "the message is too long");
    const auto players = request.params.all("invite[receivers][]");
    const auto numbers = request.params.all("invite[sms_receivers][]");
    const auto addresses = request.params.all("invite[email_receivers][]");
    // Checked before the loops below, so an oversized request costs no lookup per player. 60
    // players and 41 numbers make 101 and are refused.
    if (players.size() + numbers.size() + addresses.size() > kMaxReceivers) return ServerReply::error(422, "too many receivers");
    // Everything is checked before anything is stored.
    std::vector<int64_t> receivers;
    for (const std::string& text : players) {
        std::optional<long long> id = parseInteger(text);
        // One unknown player refuses the whole request, including its valid receivers.
        if (!id || !userExists(db, *id)) return ServerReply::error(404, "no such player: " + text);
        // The sender's own id is dropped silently instead of being refused.
        if (*id != request.userId) receivers.push_back(*id);
    }
    for (const std::string& number : numbers)
        if (!isPhoneNumber(number)) return ServerReply::error(422, "not a phone number: " + number);
    for (const std::string& address : addresses)
        if (!isEmailAddress(address)) return ServerReply::error(422, "not an e-mail address: " + address);
    std::vector<int64_t> sent;
    // All invites of the request are stored in one transaction and share one creation time.
    db.transaction([&] {
        const int64_t now = request.state->now();
        for (int64_t receiver : receivers) {
            // The value execute returns is kept as the new invite's id, for the reply.
            sent.push_back(db.execute("INSERT INTO invites (definition_id, sender_id, receiver_id, channel, user_message, "
                                      "created_at) VALUES (?, ?, ?, 'network', ?, ?)",
                                      {*key, request.userId, receiver, message, now}));
        }
        // The number goes into the address column and receiver_id is not set. These ids are not
        // collected, so a request with only numbers or addresses is answered with an empty
        // "resources" element.
        for (const std::string& number : numbers)
            db.execute("INSERT INTO invites (definition_id, sender_id, channel, address, user_message, created_at) "
                       "VALUES (?, ?, 'sms', ?, ?, ?)",
                       {*key, request.userId, number, message, now});
        for (const std::string& address : addresses)
            db.execute("INSERT INTO invites (definition_id, sender_id, channel, address, user_message, created_at) "
                       "VALUES (?, ?, 'email', ?, ?, ?)",
                       {*key, request.userId, address, message, now});
    });
    XmlReplyWriter xml;
    xml.open("resources");
    // Runs after the transaction, reading each stored network invite back.
    for (int64_t id : sent) writeInvite(xml, db, request.userId, id);
    return ServerReply::xml(xml.finish());
}

// Stores the notification for the signed-in player. The image type may be empty, but otherwise has
// to be one of two known names; image name, image id and url are stored as sent, without a lookup.
ServerReply postNotification(ServerRequest& request) {
    const std::string message = request.params.value("msg");
    if (message.empty()) return ServerReply::error(422, "no message");
    if (message.size() > kMaxMessage) return ServerReply::error(422, "the message is too long");
    const std::string type = request.params.value("image_type");
    if (!type.empty() && type != "notification_images" && type != "achievement_definitions")
        return ServerReply::error(422, "unknown image type");
    request.state->database.execute(
        "INSERT INTO social_notifications (user_id, message, image_type, image_name, image_id, url, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {request.userId, message, type, request.params.value("image_name"), request.params.value("image_id"),
         request.params.value("url"), request.state->now()});
    return ServerReply::xml("<resources></resources>");
}

ServerReply notificationImage(ServerRequest& request) {
    std::optional<int64_t> app = namedApplication(request, request.capture("application_id"));
    if (!app) return ServerReply::error(404, "no such application");
    // Image names are looked up within one application, so two games can use the same name.
    auto row = request.state->database.queryRow("SELECT url FROM notification_images WHERE application_id = ? AND name = ?",
                                                {*app, request.params.value("image_name")});
    if (!row) return ServerReply::error(404, "no such image");
    XmlReplyWriter xml;
    xml.open("resources").open("image_url").field("url", ServerDatabase::textAt(*row, 0)).close();
    return ServerReply::xml(xml.finish());
}

}  // namespace

// Handlers use request.userId without checking it themselves, so each route here asks for an
// access token.
void installInviteRoutes(RouteRegistry& routes) {
    routes.get("invites.xml", RouteAuth::AccessToken, receivedInvites);
    routes.post("invites.xml", RouteAuth::AccessToken, sendInvites);
    routes.put("invites/:invite_id/ignore", RouteAuth::AccessToken, ignoreInvite);
    routes.get("invite_definitions/primary", RouteAuth::AccessToken, primaryDefinition);
    routes.get("invite_definitions/:identifier.xml", RouteAuth::AccessToken, definitionByIdentifier);
    routes.post("notifications.xml", RouteAuth::AccessToken, postNotification);
    routes.get("client_applications/:application_id/notification_images/show.xml", RouteAuth::AccessToken, notificationImage);
}

}  // namespace gw::server
