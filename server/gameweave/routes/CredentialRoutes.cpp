// The player's credentials and profile picture: GET users_credentials (the linked ones, those not
// linked, or the networks the player's friends use; one section "Credentials"), GET
// users_credentials/import_friends (follows everyone on a linked network the player has; answers
// that credential),
// GET profile_picture (the credentials that offer a picture; the e-mail-and-password entry carries
// the player's own picture, dated by its revision), POST profile_picture/refresh, POST
// profile_picture/select/<type> (the picture of that credential; for "http_basic" the uploaded
// JPEG file part "uploaded_profile_picture", or none when the part is an empty text; answers the
// picture credentials again) and GET
// profile_pictures/<user>.jpg (an uploaded picture, unsigned).

#include <array>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// The order here is the order in which credentials not yet linked are listed. selectPicture tests
// for the same three names by hand, so a type added here needs a branch there before its picture
// can be chosen.
constexpr std::array<const char*, 3> kCredentialTypes = {"http_basic", "twitter", "plazaconnect"};
// The largest picture the server keeps.
constexpr size_t kMaxPictureBytes = 1024 * 1024;

// One entry of a credential list, either read from a row or made up for a type the player has not
// linked. The lists below fill it by position, so reordering the fields would put values in the
// wrong place.
struct Credential {
    // Stays 0 for an entry with no row behind it; the id is then left out of the reply.
    int64_t id = 0;
    std::string type;
    std::string pictureUrl;
    std::string pictureUpdatedAt;
    bool globalPermissions = false;
    bool linked = false;
};

// Reads the player's linked credentials in the order of their ids. The numbers passed to integerAt
// and textAt follow the column order of the SELECT, so the two must change together. Each entry is
// marked as linked, because having a row is what linked means here.
std::vector<Credential> credentialsOf(ServerDatabase& db, int64_t userId) {
    std::vector<Credential> list;
    for (const auto& row : db.query("SELECT id, credential_type, profile_picture_url, profile_picture_updated_at, "
                                    "has_global_permissions FROM users_credentials WHERE user_id = ? ORDER BY id",
                                    {userId}))
        list.push_back({ServerDatabase::integerAt(row, 0), ServerDatabase::textAt(row, 1), ServerDatabase::textAt(row, 2),
                        ServerDatabase::textAt(row, 3), ServerDatabase::integerAt(row, 4) != 0, true});
    return list;
}

void credentialRoutesWriteCredential(XmlReplyWriter& xml, const Credential& credential) {
    xml.open("users_credential");
    if (credential.id) xml.field("id", credential.id);
    xml.field("credential_type", credential.type)
        .field("profile_picture_url", credential.pictureUrl)
        .field("profile_picture_updated_at", credential.pictureUpdatedAt)
        .field("has_global_permissions", credential.globalPermissions)
        .field("is_linked", credential.linked)
        .close();
}

// Wraps a list in the single titled section that each filter of listCredentials answers with. The
// section and its resources list are still open when finish() is called. An empty list still gives
// the section.
ServerReply credentialSection(const std::vector<Credential>& credentials) {
    XmlReplyWriter xml;
    xml.open("resource_sections");
    xml.open("resource_section").field("name", "Credentials").field("identifier", "credentials").open("resources");
    for (const Credential& credential : credentials) credentialRoutesWriteCredential(xml, credential);
    return ServerReply::xml(xml.finish());
}

// The filters are tried in a fixed order and the first one set wins: not linked, then friends,
// then linked. With none set, the answer is the linked credentials followed by the types still
// missing.
ServerReply listCredentials(ServerRequest& request) {
    // A request without user_id counts as "me". A numeric id is refused, even when it is the
    // player's own.
    if (request.params.value("user_id", "me") != "me") return ServerReply::error(403, "only the player's own credentials");
    ServerDatabase& db = request.state->database;
    std::vector<Credential> linked = credentialsOf(db, request.userId);
    if (request.params.boolean("only_include_not_linked_credentials")) {
        std::vector<Credential> missing;
        for (const char* type : kCredentialTypes) {
            // A type is missing when no linked credential has it. A player who has linked only
            // twitter gets http_basic and plazaconnect here, both without an id.
            bool has = false;
            for (const Credential& c : linked) has = has || c.type == type;
            if (!has) missing.push_back({0, type, "", "", false, false});
        }
        return credentialSection(missing);
    }
    if (request.params.boolean("only_include_friends_credentials")) {
        std::vector<Credential> networks;
        // Friends are the players this one follows, not those who follow him. DISTINCT folds them
        // together, so ten friends on twitter give one entry. The e-mail-and-password type is left
        // out, as it is no network.
        for (const auto& row : db.query("SELECT DISTINCT c.credential_type FROM follows f JOIN users_credentials c "
                                        "ON c.user_id = f.followed_id WHERE f.follower_id = ? AND c.credential_type != "
                                        "'http_basic' ORDER BY c.credential_type",
                                        {request.userId}))
            networks.push_back({0, ServerDatabase::textAt(row, 0), "", "", false, false});
        return credentialSection(networks);
    }
    if (request.params.boolean("only_include_linked_credentials")) return credentialSection(linked);
    // Starts from a copy of the linked ones, so a linked type outside kCredentialTypes is still
    // shown. The missing types then go at the end.
    std::vector<Credential> all = linked;
    for (const char* type : kCredentialTypes) {
        bool has = false;
        for (const Credential& c : linked) has = has || c.type == type;
        if (!has) all.push_back({0, type, "", "", false, false});
    }
    return credentialSection(all);
}

ServerReply importFriends(ServerRequest& request) {
    const std::string type = request.params.value("credential_name");
    ServerDatabase& db = request.state->database;
    // The player must have the network himself before others on it are followed. The
    // e-mail-and-password type is refused outright, since it is no network that players share.
    if (type == "http_basic" || !db.queryRow("SELECT 1 FROM users_credentials WHERE user_id = ? AND credential_type = ?",
                                             {request.userId, type}))
        return ServerReply::error(422, "that network is not linked");
    // Picks all other players with a credential of this type. The player's own row is excluded, as
    // otherwise he would follow himself.
    for (const auto& row : db.query("SELECT user_id FROM users_credentials WHERE credential_type = ? AND user_id != ? "
                                    "ORDER BY user_id",
                                    {type, request.userId}))
        follow(db, request.userId, ServerDatabase::integerAt(row, 0), request.state->now());
    // The credential the friends came through.
    XmlReplyWriter xml;
    xml.open("resources");
    for (const Credential& c : credentialsOf(db, request.userId))
        if (c.type == type) credentialRoutesWriteCredential(xml, c);
    return ServerReply::xml(xml.finish());
}

// The player's own picture as the e-mail-and-password entry shows it: the uploaded picture's address
// (empty when there is none), and as its date the revision of the own picture, which changes with
// every upload and every removal (two changes within one second stay apart).
void describeOwnPicture(ServerDatabase& db, int64_t userId, Credential& entry) {
    // Both values are cleared first, because the entry may carry what users_credentials holds. A
    // player who has no row in profile_pictures then ends with both empty.
    entry.pictureUrl.clear();
    entry.pictureUpdatedAt.clear();
    // Asks for the length instead of the content, so the picture itself is not loaded. For player
    // 42, a picture at version 3 gives "revision 3" and the address profile_pictures/42.jpg?v=3.
    // Once it is removed, version 4 gives "revision 4" and no address.
    auto row = db.queryRow("SELECT version, length(content) FROM profile_pictures WHERE user_id = ?", {userId});
    if (!row) return;
    const int64_t version = ServerDatabase::integerAt(*row, 0);
    entry.pictureUpdatedAt = "revision " + std::to_string(version);
    if (ServerDatabase::integerAt(*row, 1) > 0)
        entry.pictureUrl = "profile_pictures/" + std::to_string(userId) + ".jpg?v=" + std::to_string(version);
}

// The credentials that offer a picture: the linked networks with one, and the upload.
ServerReply pictureCredentials(ServerRequest& request) {
    ServerDatabase& db = request.state->database;
    std::vector<Credential> offering;
    bool upload = false;
    // Each credential is taken as a copy, since describeOwnPicture rewrites the
    // e-mail-and-password entry before it is added to the list.
    for (Credential c : credentialsOf(db, request.userId)) {
        if (c.type == "http_basic") {
            upload = true;
            describeOwnPicture(db, request.userId, c);
        }
        // A network without a picture is dropped. The e-mail-and-password entry stays even without
        // one, because it is where the player uploads.
        if (c.type == "http_basic" || !c.pictureUrl.empty()) offering.push_back(c);
    }
    // A player without an e-mail-and-password credential still gets the upload entry, marked as
    // not linked and put first. The reply therefore always offers the upload.
    if (!upload) {
        Credential own{0, "http_basic", "", "", false, false};
        describeOwnPicture(db, request.userId, own);
        offering.insert(offering.begin(), own);
    }
    XmlReplyWriter xml;
    xml.open("resources");
    for (const Credential& c : offering) credentialRoutesWriteCredential(xml, c);
    return ServerReply::xml(xml.finish());
}

// Renews the networks' pictures and the player's own one (its revision moves on, and with it the
// address of an uploaded picture in use).
ServerReply refreshPictures(ServerRequest& request) {
    ServerDatabase& db = request.state->database;
    // The new revision and the address that quotes it are written in one transaction, so the
    // address in users is not left naming an older version if a later step fails.
    db.transaction([&] {
        // Only credentials that have a picture get a new date. Their addresses stay as they are.
        db.execute("UPDATE users_credentials SET profile_picture_updated_at = strftime('%Y-%m-%dT%H:%M:%SZ', ?, 'unixepoch') "
                   "WHERE user_id = ? AND profile_picture_url != ''",
                   {request.state->now(), request.userId});
        // A player without a row gets one at version 1 with empty content. An existing row only
        // moves its version on and keeps its picture, unlike the upserts in selectPicture, which
        // replace the content too.
        db.execute("INSERT INTO profile_pictures (user_id, version, content) VALUES (?, 1, x'') ON CONFLICT (user_id) "
                   "DO UPDATE SET version = version + 1",
                   {request.userId});
        // Read after the update above, so it sees the new version. A picture at version 5 becomes
        // 6, and the address then ends in ?v=6. A row with empty content does not count as a
        // picture.
        auto own = db.queryRow("SELECT version FROM profile_pictures WHERE user_id = ? AND length(content) > 0", {request.userId});
        auto source = db.queryRow("SELECT profile_picture_source FROM social_profiles WHERE user_id = ?", {request.userId});
        // The player's address is rewritten only while the uploaded picture is the one in use. If
        // a network's picture was chosen, users is left alone.
        if (own && source && ServerDatabase::textAt(*source, 0) == "Upload")
            db.execute("UPDATE users SET profile_picture_url = ? WHERE id = ?",
                       {"profile_pictures/" + std::to_string(request.userId) + ".jpg?v=" +
                            std::to_string(ServerDatabase::integerAt(*own, 0)),
                        request.userId});
    });
    return pictureCredentials(request);
}

// Records the chosen picture in two places: its address in users and where it came from in
// social_profiles. refreshPictures compares that source with "Upload", so the spelling must match.
// The upsert creates a missing profile row and changes only the source in an existing one.
void setPicture(ServerDatabase& db, int64_t userId, const std::string& url, const std::string& source) {
    db.execute("UPDATE users SET profile_picture_url = ? WHERE id = ?", {url, userId});
    db.execute("INSERT INTO social_profiles (user_id, profile_picture_source) VALUES (?, ?) "
               "ON CONFLICT (user_id) DO UPDATE SET profile_picture_source = excluded.profile_picture_source",
               {userId, source});
}

// Looks only at the JPEG start marker FF D8 and the end marker FF D9; the data between them is not
// decoded. A file with extra bytes after the end marker is refused. The size test keeps the
// indexing valid and the markers apart. The casts matter where char is signed, because a byte of
// FF would then read as -1 and not equal 0xFF.
bool isJpeg(const std::string& bytes) {
    return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[bytes.size() - 2]) == 0xFF && static_cast<unsigned char>(bytes.back()) == 0xD9;
}

// Handles the player's own picture, which can be uploaded or removed, and the networks' pictures,
// which are only pointed to. Each successful path ends in setPicture and answers with the
// refreshed picture list.
ServerReply selectPicture(ServerRequest& request) {
    const std::string type = request.capture("type");
    ServerDatabase& db = request.state->database;
    if (type == "http_basic") {
        const UploadedFile* upload = nullptr;
        // Without a break, the last file part of this name is the one used.
        for (const UploadedFile& file : request.files)
            if (file.name == "uploaded_profile_picture") upload = &file;
        if (!upload) {
            // A text parameter of this name, sent in place of a file, is the request to remove the
            // picture. With neither, nothing is changed.
            if (!request.params.has("uploaded_profile_picture")) return ServerReply::error(422, "no picture part");
            // The row stays, emptied, so that the own picture's revision moves on.
            db.execute("INSERT INTO profile_pictures (user_id, version, content) VALUES (?, 1, x'') ON CONFLICT (user_id) "
                       "DO UPDATE SET version = version + 1, content = excluded.content",
                       {request.userId});
            // After a removal the source is still "Upload", but with no address, so no network's
            // picture takes over by itself.
            setPicture(db, request.userId, "", "Upload");
        } else {
            // Both checks come before the write, so a refused upload leaves the old picture and
            // its version in place. Exactly 1024 * 1024 bytes are accepted.
            if (upload->content.size() > kMaxPictureBytes) return ServerReply::error(413, "the picture is too large");
            if (!isJpeg(upload->content)) return ServerReply::error(422, "the picture is not a JPEG");
            db.execute("INSERT INTO profile_pictures (user_id, version, content) VALUES (?, 1, ?) ON CONFLICT (user_id) "
                       "DO UPDATE SET version = version + 1, content = excluded.content",
                       {request.userId, upload->content});
            // The upsert either starts at 1 or adds one, so the version is read back to build the
            // address. The row was written just above, which is why the result is dereferenced
            // without a test.
            int64_t version = ServerDatabase::integerAt(
                *db.queryRow("SELECT version FROM profile_pictures WHERE user_id = ?", {request.userId}), 0);
            setPicture(db, request.userId,
                       "profile_pictures/" + std::to_string(request.userId) + ".jpg?v=" + std::to_string(version), "Upload");
        }
    } else if (type == "twitter" || type == "plazaconnect") {
        // No row means the network is not linked. A linked network without a picture passes, and
        // its empty address is then stored as the player's.
        auto row = db.queryRow("SELECT profile_picture_url FROM users_credentials WHERE user_id = ? AND credential_type = ?",
                               {request.userId, type});
        if (!row) return ServerReply::error(422, "that network is not linked");
        // The address is copied at this moment. A later change to the credential's row does not
        // reach users until the picture is selected again.
        setPicture(db, request.userId, ServerDatabase::textAt(*row, 0),
                   type == "twitter" ? "TwitterCredential" : "PlazaconnectCredential");
    } else {
        return ServerReply::error(404, "no such credential type");
    }
    return pictureCredentials(request);
}

ServerReply pictureFile(ServerRequest& request) {
    const std::string file = request.capture("file");
    // The name must be digits followed by .jpg: "42.jpg" gives player 42, while ".jpg" alone is
    // too short. A name that does not parse skips the query and ends in the 404 below.
    std::optional<long long> id = file.size() > 4 && file.ends_with(".jpg") ? parseInteger(file.substr(0, file.size() - 4))
                                                                            : std::nullopt;
    auto row = id ? request.state->database.queryRow(
                        "SELECT content FROM profile_pictures WHERE user_id = ? AND length(content) > 0", {*id})
                  : std::nullopt;
    // A removed picture keeps its row with empty content, which the query passes over, so it
    // answers 404 like one that never existed. The v in a picture's address is not read here; the
    // current picture is served whatever it says.
    if (!row) return ServerReply::error(404, "no such picture");
    ServerReply reply;
    reply.contentType = "image/jpeg";
    reply.body = ServerDatabase::textAt(*row, 0);
    return reply;
}

}  // namespace

// Picture files are served without an access token, and pictureFile takes the player from the file
// name. The other handlers work on request.userId and need the token.
void installCredentialRoutes(RouteRegistry& routes) {
    routes.get("users_credentials", RouteAuth::AccessToken, listCredentials);
    routes.get("users_credentials/import_friends", RouteAuth::AccessToken, importFriends);
    routes.get("profile_picture", RouteAuth::AccessToken, pictureCredentials);
    routes.post("profile_picture/refresh", RouteAuth::AccessToken, refreshPictures);
    routes.post("profile_picture/select/:type", RouteAuth::AccessToken, selectPicture);
    routes.get("profile_pictures/:file", RouteAuth::None, pictureFile);
}

}  // namespace gw::server
