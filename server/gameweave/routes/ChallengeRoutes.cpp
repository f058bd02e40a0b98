// Challenges: the game's definitions and the player's statistics per definition
// (challenge_definitions.xml, challenge_definitions/<id>.xml), sending a challenge with its game data
// (POST challenges.xml), the sent ones (GET challenges.xml), the copies the players received
// (challenges_users.xml: pending, completed, history, or the recipients of one challenge), one copy
// (challenges_users/<id>.xml), a result or a rejection (challenges_users/<id>/update.xml), and the
// game data itself (challenges/<id>/data.blob, unsigned, as a storage provider serves it).

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// Page size of sent() and copies(): page 3 skips the first 50 rows. The definition statistics have
// their own per_page instead.
constexpr int64_t kChallengeRoutesPerPage = 25;
// The largest game data a challenge carries, as sent.
constexpr size_t kMaxDataBytes = 262144;
// The largest plain size stored game data may claim.
constexpr uint32_t kMaxPlainBytes = 16u * 1024u * 1024u;

// Whether `data` is plain bytes or a whole stored blob ("GWZLHDR0", u32 little-endian length, zlib
// stream expanding to exactly that length).
bool readableData(const std::string& data) {
    // Data without the header counts as plain and passes unexamined. That includes the empty
    // string, which is what send() holds when no game data was uploaded.
    if (data.size() < 8 || std::memcmp(data.data(), "GWZLHDR0", 8) != 0) return true;
    // The length field takes bytes 8 to 11, so anything shorter than 12 bytes has the marker but
    // no complete length to read.
    if (data.size() < 12) return false;
    uint32_t length = 0;
    // Goes from the highest byte down: the bytes 00 01 00 00 give 1 after i = 1 and 256 after i =
    // 0. The cast to uint8_t keeps a byte above 0x7F from being sign-extended and setting all the
    // upper bits.
    for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<uint8_t>(data[8 + static_cast<size_t>(i)]);
    // Checked before the buffer is allocated; otherwise a few bytes of header could demand almost
    // 4 GiB. A claimed length of zero is refused as well.
    if (length == 0 || length > kMaxPlainBytes) return false;
    std::string plain(length, '\0');
    // Holds the buffer's capacity on the way in and the size actually written on the way out.
    uLongf produced = length;
    int status = uncompress(reinterpret_cast<Bytef*>(plain.data()), &produced, reinterpret_cast<const Bytef*>(data.data() + 12),
                            static_cast<uLong>(data.size() - 12));
    // Both tests are needed. A stream longer than the claimed length does not fit and fails in
    // uncompress, while a shorter one ends with Z_OK and shows only in the produced size.
    return status == Z_OK && produced == length;
}

ServerDatabase& db(ServerRequest& request) { return request.state->database; }
// Pages count from 1. A missing page is 1, and 0 or a negative number is raised to 1, so the
// offset computed from it does not go below zero.
int64_t challengeRoutesPageOf(const ServerRequest& request) { return std::max<int64_t>(1, request.params.integer("page").value_or(1)); }

// Reads the columns by position, so the row must come from kChallengeRoutesDefinitionColumns; a
// change of order there has to be repeated here.
void challengeRoutesWriteDefinition(XmlReplyWriter& xml, const ServerDatabase::Row& row) {
    xml.open("challenge_definition")
        .field("id", ServerDatabase::integerAt(row, 0))
        .field("name", ServerDatabase::textAt(row, 1))
        .field("client_application_id", ServerDatabase::integerAt(row, 2))
        .field("image_url", ServerDatabase::textAt(row, 3))
        .field("multi_attempt", ServerDatabase::integerAt(row, 4) != 0)
        .close();
}

// Ends in a space and without a WHERE, so that each caller can append its own condition or order.
constexpr const char* kChallengeRoutesDefinitionColumns = "SELECT id, name, application_id, image_url, multi_attempt FROM challenge_definitions ";

// Writes nothing when the definition does not exist; the surrounding challenge element then simply
// lacks it.
void writeDefinitionById(ServerRequest& request, XmlReplyWriter& xml, int64_t id) {
    if (auto row = db(request).queryRow(std::string(kChallengeRoutesDefinitionColumns) + "WHERE id = ?", {id})) challengeRoutesWriteDefinition(xml, *row);
}

// The data's URL is a path below the server root, like "/empty.blob" for a challenge without data.
void writeChallenge(ServerRequest& request, XmlReplyWriter& xml, int64_t id) {
    // Asks for the length of the data rather than the data itself, as only whether there is any
    // matters here. A list of challenges thus does not load every blob.
    auto row = db(request).queryRow(
        "SELECT id, definition_id, challenger_id, description, hidden_text, user_message, length(data) FROM challenges WHERE id = ?",
        {id});
    // Leaves before the element is opened, so an unknown id adds nothing to the reply and leaves
    // no element unclosed.
    if (!row) return;
    xml.open("challenge").field("id", id).field("description", ServerDatabase::textAt(*row, 3));
    xml.field("hidden_text", ServerDatabase::textAt(*row, 4)).field("user_message", ServerDatabase::textAt(*row, 5));
    // Challenge 42 with data gives "/challenges/42/data.blob", the path that data() answers, so
    // the two must change together.
    xml.field("user_data_url", ServerDatabase::integerAt(*row, 6) > 0 ? "/challenges/" + std::to_string(id) + "/data.blob"
                                                                        : std::string("/empty.blob"));
    writeDefinitionById(request, xml, ServerDatabase::integerAt(*row, 1));
    // The user inside a challenge is its sender; the user that writeCopy() puts beside the
    // challenge is the recipient.
    request.state->forums.writeUserElement(xml, "user", ServerDatabase::integerAt(*row, 2));
    xml.close();
}

// writeCopy() and copyOf() read these columns by position. The join lets callers filter on the
// challenge's sender and definition through the alias c.
constexpr const char* kCopyColumns =
    "SELECT cu.id, cu.challenge_id, cu.user_id, cu.result, cu.result_text, cu.completed, cu.viewed, cu.attempts "
    "FROM challenges_users cu JOIN challenges c ON c.id = cu.challenge_id ";

void writeCopy(ServerRequest& request, XmlReplyWriter& xml, const ServerDatabase::Row& row) {
    xml.open("challenges_user")
        .field("id", ServerDatabase::integerAt(row, 0))
        .field("result_text", ServerDatabase::textAt(row, 4))
        .field("result", ServerDatabase::textAt(row, 3))
        .field("completed_at", ServerDatabase::integerAt(row, 5) != 0)
        .field("viewed", ServerDatabase::integerAt(row, 6) != 0)
        .field("attempts", ServerDatabase::integerAt(row, 7));
    writeChallenge(request, xml, ServerDatabase::integerAt(row, 1));
    request.state->forums.writeUserElement(xml, "user", ServerDatabase::integerAt(row, 2));
    xml.close();
}

ServerReply challengeRoutesDefinitions(ServerRequest& request) {
    XmlReplyWriter xml;
    xml.open("resources");
    // With the flag, the reply covers one application's definitions, a page at a time, each with
    // its tallies. Without it, the reply lists the definitions of all applications, unpaged.
    if (request.params.boolean("challenge_definition_stats")) {
        auto compared = request.params.integer("compared_user_id");
        // A per_page of 500 becomes 100 and 0 becomes 1; when it is missing, 20 applies.
        int64_t perPage = std::clamp<int64_t>(request.params.integer("per_page").value_or(20), 1, 100);
        auto app = request.params.integer("client_application_id").value_or(1);
        for (const auto& row : db(request).query(std::string(kChallengeRoutesDefinitionColumns) + "WHERE application_id = ? ORDER BY id LIMIT ? OFFSET ?",
                                                 {app, perPage, (challengeRoutesPageOf(request) - 1) * perPage})) {
            int64_t definition = ServerDatabase::integerAt(row, 0);
            // Tallies the copies this player received under the definition, so challenges he sent
            // do not count. COUNT(*) without grouping yields a row even when nothing matches,
            // hence the dereference without a check. The query runs three times per definition, or
            // five when a player is compared.
            auto count = [&](int64_t user, const char* result) {
                return ServerDatabase::integerAt(
                    *db(request).queryRow("SELECT COUNT(*) FROM challenges_users cu JOIN challenges c ON c.id = cu.challenge_id "
                                          "WHERE c.definition_id = ? AND cu.user_id = ? AND cu.result = ?",
                                          {definition, user, std::string(result)}),
                    0);
            };
            xml.open("challenge_definition_stats").field("id", definition);
            challengeRoutesWriteDefinition(xml, row);
            xml.field("local_users_wins", count(request.userId, "win"))
                .field("local_users_losses", count(request.userId, "lose"))
                .field("local_users_ties", count(request.userId, "tie"));
            // Without a player to compare, the fields are present but empty, which differs from
            // the 0 of a player who has not won.
            xml.field("compared_users_wins", compared ? std::to_string(count(*compared, "win")) : std::string());
            xml.field("compared_users_losses", compared ? std::to_string(count(*compared, "lose")) : std::string());
            xml.close();
        }
    } else {
        for (const auto& row : db(request).query(std::string(kChallengeRoutesDefinitionColumns) + "ORDER BY id")) challengeRoutesWriteDefinition(xml, row);
    }
    return ServerReply::xml(xml.finish());
}

ServerReply definition(ServerRequest& request) {
    auto id = parseInteger(request.capture("id"));
    // An id that is not a number skips the query and ends in the same 404 as an unknown one.
    auto row = id ? db(request).queryRow(std::string(kChallengeRoutesDefinitionColumns) + "WHERE id = ?", {static_cast<int64_t>(*id)}) : std::nullopt;
    if (!row) return ServerReply::error(404, "no such challenge definition");
    XmlReplyWriter xml;
    xml.open("resources");
    challengeRoutesWriteDefinition(xml, *row);
    return ServerReply::xml(xml.finish());
}

ServerReply send(ServerRequest& request) {
    auto definition = request.params.integer("challenge_definition_id");
    if (!definition || !db(request).queryRow("SELECT 1 FROM challenge_definitions WHERE id = ?", {static_cast<int64_t>(*definition)}))
        return ServerReply::error(404, "no such challenge definition");
    std::string data;
    // When several files carry this name, the last one counts. With none, the data stays empty and
    // the challenge is stored without any.
    for (const UploadedFile& file : request.files)
        if (file.name == "challenge_user_data") data = file.content;
    // Tested before readableData(), so that the input to be decompressed is already limited in
    // size.
    if (data.size() > kMaxDataBytes) return ServerReply::error(507, "the challenge data is too large");
    if (!readableData(data)) return ServerReply::error(422, "the challenge data is damaged");
    std::vector<int64_t> recipients;
    // All recipients are checked before anything is stored, so one unknown player refuses the
    // whole challenge and the others receive nothing.
    for (const std::string& text : request.params.all("challenge_user_ids[]")) {
        auto id = parseInteger(text);
        if (!id || !request.state->users.find(*id)) return ServerReply::error(404, "no such player: " + text);
        // A player named twice receives the challenge once.
        if (std::find(recipients.begin(), recipients.end(), *id) == recipients.end()) recipients.push_back(*id);
    }
    if (recipients.empty()) return ServerReply::error(422, "a challenge needs players to receive it");
    int64_t id = 0;
    // The challenge and its copies are stored together, so a failure halfway does not leave a
    // challenge that only some of the recipients got. The id returned by the first insert links
    // the copies to it.
    db(request).transaction([&] {
        id = db(request).execute(
            "INSERT INTO challenges (definition_id, challenger_id, description, hidden_text, user_message, data, response_to, "
            "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {static_cast<int64_t>(*definition), request.userId, request.params.value("challenge_description"),
             request.params.value("challenge_hidden_text"), request.params.value("challenge_user_message"), data,
             request.params.integer("challenge_response_to_challenge_id").value_or(0), request.state->now()});
        for (int64_t user : recipients)
            db(request).execute("INSERT INTO challenges_users (challenge_id, user_id) VALUES (?, ?)", {id, user});
    });
    XmlReplyWriter xml;
    xml.open("resources");
    writeChallenge(request, xml, id);
    return ServerReply::xml(xml.finish());
}

ServerReply sent(ServerRequest& request) {
    XmlReplyWriter xml;
    xml.open("resources");
    // Newest first, going by the id.
    for (const auto& row : db(request).query("SELECT id FROM challenges WHERE challenger_id = ? ORDER BY id DESC LIMIT ? OFFSET ?",
                                             {request.userId, kChallengeRoutesPerPage, (challengeRoutesPageOf(request) - 1) * kChallengeRoutesPerPage}))
        writeChallenge(request, xml, ServerDatabase::integerAt(row, 0));
    return ServerReply::xml(xml.finish());
}

ServerReply copies(ServerRequest& request) {
    std::string where;
    std::vector<ServerDatabase::Value> args;
    // The access rule is part of the query: a player who neither sent nor received the challenge
    // gets an empty list, not an error. Ignored copies are included here, unlike in the player's
    // own list below.
    if (auto challenge = request.params.integer("challenge_id")) {
        // The recipients of one challenge, for its sender and for each of its recipients.
        where = "WHERE cu.challenge_id = ? AND (c.challenger_id = ? OR EXISTS (SELECT 1 FROM challenges_users r "
                "WHERE r.challenge_id = c.id AND r.user_id = ?))";
        args = {static_cast<int64_t>(*challenge), request.userId, request.userId};
    } else {
        where = "WHERE cu.user_id = ? AND cu.ignored = 0";
        args = {request.userId};
        // The filters add up, so asking for incomplete and complete together matches nothing.
        // "complete" and "history" select the same copies.
        if (request.params.boolean("incomplete")) where += " AND cu.completed = 0";
        if (request.params.boolean("complete") || request.params.boolean("history")) where += " AND cu.completed = 1";
        if (auto definition = request.params.integer("challenge_definition_id")) {
            where += " AND c.definition_id = ?";
            args.emplace_back(static_cast<int64_t>(*definition));
        }
    }
    // LIMIT and OFFSET are the last placeholders of the statement, so their values must be
    // appended after those of every optional filter.
    args.emplace_back(kChallengeRoutesPerPage);
    args.emplace_back((challengeRoutesPageOf(request) - 1) * kChallengeRoutesPerPage);
    auto rows = db(request).query(std::string(kCopyColumns) + where + " ORDER BY cu.id DESC LIMIT ? OFFSET ?", args);
    XmlReplyWriter xml;
    xml.open("resources");
    for (const auto& row : rows) writeCopy(request, xml, row);
    // Runs after the copies are written, so the reply still shows which ones were new. Only the
    // copies on this page are marked.
    if (request.params.boolean("mark_as_viewed"))
        for (const auto& row : rows)
            db(request).execute("UPDATE challenges_users SET viewed = 1 WHERE id = ?", {ServerDatabase::integerAt(row, 0)});
    return ServerReply::xml(xml.finish());
}

// The copy of the path, readable by its recipient and the challenge's sender.
std::optional<ServerDatabase::Row> copyOf(ServerRequest& request, bool recipientOnly, ServerReply& refusal) {
    // On success the row is returned and the refusal stays untouched; otherwise the result is
    // empty and the refusal holds the reply to send.
    auto id = parseInteger(request.capture("id"));
    auto row = id ? db(request).queryRow(std::string(kCopyColumns) + "WHERE cu.id = ?", {static_cast<int64_t>(*id)}) : std::nullopt;
    if (!row) {
        refusal = ServerReply::error(404, "no such challenge");
        return std::nullopt;
    }
    // The challenge is known to exist, because the row above came from a join with it.
    int64_t challenger = ServerDatabase::integerAt(
        *db(request).queryRow("SELECT challenger_id FROM challenges WHERE id = ?", {ServerDatabase::integerAt(*row, 1)}), 0);
    bool recipient = ServerDatabase::integerAt(*row, 2) == request.userId;
    // The recipient passes in both modes. The sender passes only when recipientOnly is false, so
    // he can look at a copy through showCopy() but not report a result through updateCopy().
    if (!recipient && (recipientOnly || challenger != request.userId)) {
        refusal = ServerReply::error(403, "not your challenge");
        return std::nullopt;
    }
    return row;
}

ServerReply showCopy(ServerRequest& request) {
    ServerReply refusal;
    auto row = copyOf(request, false, refusal);
    if (!row) return refusal;
    XmlReplyWriter xml;
    xml.open("resources");
    writeCopy(request, xml, *row);
    return ServerReply::xml(xml.finish());
}

ServerReply updateCopy(ServerRequest& request) {
    ServerReply refusal;
    auto row = copyOf(request, true, refusal);
    if (!row) return refusal;
    int64_t id = ServerDatabase::integerAt(*row, 0);
    // A rejection takes precedence: a result sent along with it is not stored, and the attempts do
    // not change. The copy then drops out of the player's own list in copies() but can still be
    // opened by its id.
    if (request.params.boolean("challenges_user[ignored]")) {
        db(request).execute("UPDATE challenges_users SET ignored = 1 WHERE id = ?", {id});
    } else {
        std::string result = request.params.value("challenges_user[result]");
        // An empty result is allowed and means an attempt that decided nothing.
        if (!result.empty() && result != "win" && result != "lose" && result != "tie")
            return ServerReply::error(422, "a result is win, lose or tie");
        // The result is bound three times, once for each comparison and once as the new value.
        // "win" stores the result and completes the copy; an empty one keeps both columns as they
        // were. Either way the text is replaced and attempts goes up, say from 1 to 2.
        db(request).execute(
            "UPDATE challenges_users SET result_text = ?, result = CASE WHEN ? = '' THEN result ELSE ? END, "
            "completed = CASE WHEN ? = '' THEN completed ELSE 1 END, attempts = attempts + 1 WHERE id = ?",
            {request.params.value("challenges_user[result_text]"), result, result, result, id});
    }
    XmlReplyWriter xml;
    xml.open("resources");
    // Read again, since the row from copyOf() still holds the values from before the update.
    writeCopy(request, xml, *db(request).queryRow(std::string(kCopyColumns) + "WHERE cu.id = ?", {id}));
    return ServerReply::xml(xml.finish());
}

// Sends the bytes as they were uploaded; a compressed blob is not expanded here. A challenge
// without data gives an empty body, not a 404.
ServerReply data(ServerRequest& request) {
    auto id = parseInteger(request.capture("id"));
    auto row = id ? db(request).queryRow("SELECT data FROM challenges WHERE id = ?", {static_cast<int64_t>(*id)}) : std::nullopt;
    if (!row) return ServerReply::error(404, "no such challenge");
    ServerReply reply;
    reply.contentType = "application/octet-stream";
    reply.body = ServerDatabase::textAt(*row, 0);
    return reply;
}

}  // namespace

void installChallengeRoutes(RouteRegistry& routes) {
    // The handlers behind an access token select and check by request.userId, so they depend on
    // this setting.
    routes.get("challenge_definitions.xml", RouteAuth::AccessToken, challengeRoutesDefinitions);
    routes.get("challenge_definitions/:id.xml", RouteAuth::AccessToken, definition);
    routes.post("challenges.xml", RouteAuth::AccessToken, send);
    routes.get("challenges.xml", RouteAuth::AccessToken, sent);
    routes.get("challenges_users.xml", RouteAuth::AccessToken, copies);
    routes.get("challenges_users/:id.xml", RouteAuth::AccessToken, showCopy);
    routes.post("challenges_users/:id/update.xml", RouteAuth::AccessToken, updateCopy);
    // Open to requests without a signature, so data() goes by the id in the path alone and must
    // not rely on request.userId.
    routes.get("challenges/:id/data.blob", RouteAuth::None, data);
}

}  // namespace gw::server
