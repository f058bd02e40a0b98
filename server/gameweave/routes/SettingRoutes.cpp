// The player's settings and newsletter subscriptions: GET users/@me/settings.xml (every setting,
// each player's value or the default, then the rows that open the removal of each linked network and
// the removal of the account from the device), GET
// users/@me/settings/<key>.xml, POST users/@me/settings.xml ("user_setting[id]" or
// "user_setting[key]" with "user_setting[value]", a yes or no), and GET / POST / DELETE
// client_applications/<id>/news_letter_subscription.xml (the subscription, or an empty list).

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// The columns are read by position in writeSetting, so their order must not change alone. The
// player is matched in the ON clause: a setting the player never changed still gives a row, with
// s.value null and the default in its place. A caller binds the user id first, then the values of
// the clause it appends.
constexpr const char* kSettingColumns =
    "SELECT d.id, d.key, d.name, d.value_type, COALESCE(s.value, d.default_value) FROM setting_definitions d "
    "LEFT JOIN user_settings s ON s.setting_id = d.id AND s.user_id = ? ";

void writeSetting(XmlReplyWriter& xml, const ServerDatabase::Row& row) {
    xml.open("user_setting")
        .field("id", ServerDatabase::integerAt(row, 0))
        .field("name", ServerDatabase::textAt(row, 2))
        .field("value", ServerDatabase::textAt(row, 4))
        .field("value_type", ServerDatabase::textAt(row, 3))
        .field("key", ServerDatabase::textAt(row, 1))
        .close();
}

// One query yields the settings in id order, stored or default; the removal rows follow inside the
// same "resources" element.
ServerReply listSettings(ServerRequest& request) {
    XmlReplyWriter xml;
    xml.open("resources");
    for (const auto& row : request.state->database.query(std::string(kSettingColumns) + "ORDER BY d.id", {request.userId}))
        writeSetting(xml, row);
    // The ids are fixed per row and not counted up: a player with only Twitter linked gets rows 3
    // and 4, never a renumbered 2.
    auto pushRow = [&xml](int id, const char* page, const char* title, const char* selector) {
        xml.open("user_setting_push_controller")
            .field("id", id)
            .field("controller_name", page)
            .field("setting_title", title)
            .field("selector_to_call", selector)
            .close();
    };
    // The linked networks can be removed, and the account can be taken off the device. (The e-mail
    // notifications are settings of the list above: no page of their own.)
    ServerDatabase& db = request.state->database;
    auto linked = [&](const char* type) {
        return db.queryRow("SELECT 1 FROM users_credentials WHERE user_id = ? AND credential_type = ?", {request.userId, type})
            .has_value();
    };
    if (linked("plazaconnect")) pushRow(2, "RemoveCredential", "Remove Plaza", "setupForPlaza");
    if (linked("twitter")) pushRow(3, "RemoveCredential", "Remove Twitter", "setupForTwitter");
    pushRow(4, "RemoveDeviceFromAccount", "Remove Account From Device", "");
    return ServerReply::xml(xml.finish());
}

// An unknown key is 404, while a known one without a stored value answers its default.
ServerReply oneSetting(ServerRequest& request) {
    const std::string key = request.capture("key");
    auto row = request.state->database.queryRow(std::string(kSettingColumns) + "WHERE d.key = ?", {request.userId, key});
    if (!row) return ServerReply::error(404, "no such setting");
    XmlReplyWriter xml;
    xml.open("resources");
    writeSetting(xml, *row);
    return ServerReply::xml(xml.finish());
}

// The setting and the value are both checked before the first write, so a refused request changes
// nothing.
ServerReply changeSetting(ServerRequest& request) {
    ServerDatabase& db = request.state->database;
    std::optional<ServerDatabase::Row> definition;
    // The id wins when both names are sent. An id that does not parse leaves the definition empty
    // and ends in the 404 below, without trying the key.
    if (request.params.has("user_setting[id]")) {
        std::optional<long long> id = request.params.integer("user_setting[id]");
        if (id) definition = db.queryRow("SELECT id, value_type FROM setting_definitions WHERE id = ?", {*id});
    } else if (request.params.has("user_setting[key]")) {
        definition = db.queryRow("SELECT id, value_type FROM setting_definitions WHERE key = ?", {request.params.value("user_setting[key]")});
    } else {
        return ServerReply::error(422, "no setting named");
    }
    if (!definition) return ServerReply::error(404, "no such setting");
    const std::string value = request.params.value("user_setting[value]");
    // The match is exact, so "yes" or "TRUE" is refused with 422.
    if (value != "1" && value != "0" && value != "true" && value != "false")
        return ServerReply::error(422, "the value is not a yes or no");
    const int64_t settingId = ServerDatabase::integerAt(*definition, 0);
    const bool on = value == "1" || value == "true";
    // The four accepted spellings are stored as two: "1" becomes "true" and "0" becomes "false".
    // The conflict clause keeps one row per player and setting, so a repeated change overwrites
    // the earlier value.
    db.execute("INSERT INTO user_settings (user_id, setting_id, value) VALUES (?, ?, ?) ON CONFLICT (user_id, setting_id) "
               "DO UPDATE SET value = excluded.value",
               {request.userId, settingId, std::string(on ? "true" : "false")});
    // The login's "shares location" answer is the player's location setting.
    if (db.queryRow("SELECT 1 FROM setting_definitions WHERE id = ? AND key = 'location'", {settingId}))
        db.execute("UPDATE users SET share_location = ? WHERE id = ?", {int64_t(on), request.userId});
    XmlReplyWriter xml;
    xml.open("resources");
    // Read back through the query the GET routes use, so a sent "1" is answered as "true". The
    // dereference relies on the definition found above.
    writeSetting(xml, *db.queryRow(std::string(kSettingColumns) + "WHERE d.id = ?", {request.userId, settingId}));
    return ServerReply::xml(xml.finish());
}

// Serves all three methods: POST and DELETE first change the table, then every method answers what
// the table holds. Repeating either is harmless, as a second POST is ignored and a second DELETE
// matches no row.
ServerReply settingRoutesSubscription(ServerRequest& request) {
    std::optional<int64_t> app = namedApplication(request, request.capture("application_id"));
    if (!app) return ServerReply::error(404, "no such application");
    ServerDatabase& db = request.state->database;
    if (request.method == "POST")
        db.execute("INSERT OR IGNORE INTO newsletter_subscriptions (user_id, application_id) VALUES (?, ?)", {request.userId, *app});
    if (request.method == "DELETE")
        db.execute("DELETE FROM newsletter_subscriptions WHERE user_id = ? AND application_id = ?", {request.userId, *app});
    XmlReplyWriter xml;
    xml.open("resources");
    // After a DELETE this finds nothing and the reply is an empty "resources" element.
    if (db.queryRow("SELECT 1 FROM newsletter_subscriptions WHERE user_id = ? AND application_id = ?", {request.userId, *app})) {
        auto developer = db.queryRow("SELECT developer_id FROM applications WHERE id = ?", {*app});
        xml.open("news_letter_subscription").field("id", *app);
        writeSocialUser(xml, db, request.userId, request.userId, "user");
        // The order of the test matters: the developer's id is read only when the application row
        // exists. Without an existing developer the element is left out and the subscription is
        // still answered.
        if (developer && userExists(db, ServerDatabase::integerAt(*developer, 0)))
            writeSocialUser(xml, db, request.userId, ServerDatabase::integerAt(*developer, 0), "developer");
        xml.close();
    }
    return ServerReply::xml(xml.finish());
}

}  // namespace

void installSettingRoutes(RouteRegistry& routes) {
    // The handlers act on request.userId, hence the access token on each route.
    routes.get("users/@me/settings.xml", RouteAuth::AccessToken, listSettings);
    routes.post("users/@me/settings.xml", RouteAuth::AccessToken, changeSetting);
    // The names after the colons must match the strings the handlers pass to capture, here "key"
    // and below "application_id".
    routes.get("users/@me/settings/:key.xml", RouteAuth::AccessToken, oneSetting);
    routes.get("client_applications/:application_id/news_letter_subscription.xml", RouteAuth::AccessToken, settingRoutesSubscription);
    routes.post("client_applications/:application_id/news_letter_subscription.xml", RouteAuth::AccessToken, settingRoutesSubscription);
    routes.del("client_applications/:application_id/news_letter_subscription.xml", RouteAuth::AccessToken, settingRoutesSubscription);
}

}  // namespace gw::server
