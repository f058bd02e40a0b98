// The login exchange, POST bootstrap.xml: the device says who it is (and, when it knows, which player),
// reports its usage statistics and push token, and receives the player's access token and record, the
// game's profile, the counts and flags of the service and the offline block.
//
// Which player a bootstrap logs in: a new one when "create_new_account" is set; else the one named
// by "user_id", provided this device has logged in as that player before or the request is signed
// with that player's access token; else the player of the access token the request is signed with;
// else the player this device logged in as with a credential since its last bootstrap (session.xml);
// else the player who last bootstrapped from this device; else a new one. A player named by
// "user_id" that the server does not know is 404; one this device may not use is 403.

#include <map>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

const char* const kBootstrapRoutesStatNames[] = {"total_dashboard_duration", "total_dashboard_launches", "total_game_session_duration",
                                  "total_game_sessions", "total_online_game_sessions"};

// The usage statistics, sent as "[user_stats]name" (or in the usual form "user_stats[name]").
std::map<std::string, int64_t> readStats(const FormParameters& params) {
    std::map<std::string, int64_t> stats;
    for (const char* name : kBootstrapRoutesStatNames) {
        auto value = params.integer(std::string("[user_stats]") + name);
        if (!value) value = params.integer(std::string("user_stats[") + name + "]");
        if (value) stats[name] = *value;
    }
    return stats;
}

// The running game's icon: the setting when one is given, else its catalogue entry's when the world has
// one; as a client can fetch it.
std::string runningGameIcon(ServerState& state) {
    std::string icon = state.settings.get(ServerSettings::kClientApplicationIconUrl);
    if (icon.empty()) {
        auto row = state.database.queryRow("SELECT icon_url FROM applications WHERE id = ?",
                                           {state.settings.integer(ServerSettings::kClientApplicationId)});
        if (row) icon = ServerDatabase::textAt(*row, 0);
    }
    return state.pictures.resolve(icon);
}

void writeGameProfile(XmlReplyWriter& xml, ServerState& state) {
    const ServerSettings& settings = state.settings;
    // Whether the game is sold in the store and features another game come from its catalogue entry,
    // when the world has one.
    auto catalogue = state.database.queryRow("SELECT has_ipurchase, has_featured_application FROM applications WHERE id = ?",
                                             {settings.integer(ServerSettings::kClientApplicationId)});
    const bool store = catalogue && ServerDatabase::integerAt(*catalogue, 0) != 0;
    const bool featured = catalogue && ServerDatabase::integerAt(*catalogue, 1) != 0;
    xml.open("game_profile_page_info")
        .field("id", settings.get(ServerSettings::kClientApplicationId))
        .field("name", settings.get(ServerSettings::kClientApplicationName))
        .field("short_name", settings.get(ServerSettings::kClientApplicationName))
        .field("icon_url", runningGameIcon(state))
        .field("has_chat_rooms", true)
        .field("has_leaderboards", true)
        .field("has_challenges", true)
        .field("has_achievements", true)
        .field("has_ipurchase", store)
        .field("is_owned_by_local_player", true)
        .field("suggestions_topic_id", settings.get(ServerSettings::kSuggestionsForumId))
        .field("has_featured_application", featured)
        .close();
}

// The definitions the client keeps for playing offline. The services that own achievements and
// leaderboards write theirs here.
void writeOfflineBlock(XmlReplyWriter& xml, ServerState& state, int64_t userId) {
    xml.open("offline").open("achievements");
    for (const AchievementRecord& achievement : state.achievements.all())
        state.achievements.writeAchievement(xml, achievement, userId);
    xml.close().open("leaderboards");
    for (const LeaderboardRecord& board : state.scores.leaderboards()) ScoreStore::writeDefinition(xml, board);
    xml.close().open("leaderboard_aggregations").close().close();
}

// The invitations the player received and has not seen yet (neither listed nor opened nor ignored).
int64_t unviewedInvites(ServerState& state, int64_t userId) {
    auto row = state.database.queryRow(
        "SELECT COUNT(*) FROM invites WHERE receiver_id = ? AND state = 'pending' AND viewed = 0", {userId});
    return row ? ServerDatabase::integerAt(*row, 0) : 0;
}

ServerReply bootstrap(ServerRequest& request) {
    ServerState& state = *request.state;
    const FormParameters& params = request.params;
    DeviceReport device;
    device.udid = params.value("udid");
    if (device.udid.empty()) return ServerReply::error(400, "udid is missing");
    device.hardwareVersion = params.value("device_hardware_version");
    device.osVersion = params.value("device_os_version");
    if (auto token = params.get("device_token")) {
        device.deviceToken = token;
        device.apnsEnvironment = params.value("apns_environment", "production");
    }
    std::optional<int64_t> namedUser;
    if (auto text = params.get("user_id"); text && *text != "0") {
        namedUser = parseInteger(*text);
        if (!namedUser || *namedUser <= 0) return ServerReply::error(400, "user_id is not a player id");
    }

    ServerReply failure;
    UserRecord user;
    TokenRecord access;
    bool isNewUser = false;
    state.database.transaction([&] {
        if (params.boolean("create_new_account")) {
            user = state.users.create();
            isNewUser = true;
        } else if (namedUser) {
            auto found = state.users.find(*namedUser);
            if (!found) {
                failure = ServerReply::error(404, "no such player");
                return;
            }
            if (request.userId != *namedUser && !state.users.deviceKnowsUser(device.udid, *namedUser)) {
                failure = ServerReply::error(403, "this device has not logged in as that player");
                return;
            }
            user = *found;
        } else if (auto signedIn = request.userId ? state.users.find(request.userId) : std::nullopt) {
            user = *signedIn;
        } else if (auto loggedIn = state.credentials.takeDeviceLogin(device.udid); loggedIn && state.users.find(*loggedIn)) {
            // The device logged in with a credential (session.xml) since its last bootstrap.
            user = *state.users.find(*loggedIn);
        } else if (auto last = state.users.lastUserOfDevice(device.udid); last && state.users.find(*last)) {
            user = *state.users.find(*last);
        } else {
            user = state.users.create();
            isNewUser = true;
        }
        state.users.recordBootstrap(device, user.id);
        state.users.recordStats(user.id, readStats(params));
        // He plays the running game now. Where a presence server reports whose session is live, his
        // connection there makes him online; without one, his login does.
        state.users.recordPlaying(user.id, state.settings.integer(ServerSettings::kClientApplicationId));
        if (!state.settings.boolean(ServerSettings::kInitializePresence)) state.users.setOnline(user.id, true);
        user = state.users.find(user.id).value_or(user);
        // The player keeps the access token the request was signed with: issuing a new one each time
        // would strand a client whose reply got lost.
        auto current = request.token.empty() ? std::nullopt : state.tokens.find(request.token);
        if (current && current->kind == TokenRecord::Kind::Access && current->userId == user.id) {
            access = *current;
        } else {
            access = state.tokens.issueAccessToken(request.consumerKey, user.id,
                                                   state.settings.integer(ServerSettings::kAccessTokenLifetime));
        }
    });
    if (failure.status != 200) return failure;
    // Server notices of this reply are the new player's.
    request.userId = user.id;

    const ServerSettings& settings = state.settings;
    XmlReplyWriter xml;
    xml.open("resources").open("bootstrap");
    xml.field("minimum_gameweave_version_supported", settings.get(ServerSettings::kMinimumVersion))
        .field("polling_frequency_in_chat", settings.get(ServerSettings::kPollingFrequencyInChat))
        .field("polling_frequency_default", settings.get(ServerSettings::kPollingFrequencyDefault));
    writeGameProfile(xml, state);
    // To himself the player is online: his session is starting.
    UserRecord self = user;
    self.online = true;
    UserStore::writeUser(xml, self);
    xml.field("logged_in_user_has_set_name", user.hasSetName)
        .field("logged_in_user_has_friends", false)
        .field("logged_in_user_is_new_user", isNewUser)
        .field("logged_in_user_has_chat_enabled", user.chatEnabled)
        .field("access_token", access.token)
        .field("access_token_secret", access.secret)
        .field("logged_in_user_has_http_basic_credential", state.credentials.forPlayer(user.id, "http_basic").has_value())
        .field("logged_in_user_has_plazaconnect_credential", state.credentials.forPlayer(user.id, "plazaconnect").has_value())
        .field("logged_in_user_has_twitter_credential", state.credentials.forPlayer(user.id, "twitter").has_value())
        .field("client_application_id", settings.get(ServerSettings::kClientApplicationId))
        .field("client_application_icon_url", runningGameIcon(state))
        // The counts of challenges and friends belong to those services; until they count, there is
        // nothing waiting. Conversations and starred threads count those with posts not yet viewed.
        .field("unviewed_challenges_count", 0)
        .field("pending_friends_count", 0)
        .field("ims_unread_count", state.forums.unreadDiscussions(user.id, DiscussionRecord::Kind::Conversation))
        .field("subscribed_threads_unread_count", state.forums.unreadDiscussions(user.id, DiscussionRecord::Kind::Forum))
        .field("invites_unread_count", unviewedInvites(state, user.id))
        .field("unfulfilled_invites_count", 0)
        .field("topic_app_suggestions_id", settings.get(ServerSettings::kSuggestionsForumId))
        .field("initial_dashboard_screen", settings.get(ServerSettings::kInitialDashboardScreen))
        .field("initial_dashboard_modal_content_url", settings.get(ServerSettings::kInitialDashboardModalUrl))
        .field("initialize_presence_service", settings.boolean(ServerSettings::kInitializePresence))
        .field("pipe_http_over_presence_service", settings.boolean(ServerSettings::kPipeHttpOverPresence))
        .field("presence_queue", settings.get(ServerSettings::kPresenceQueuePrefix) + std::to_string(user.id))
        .field("logged_in_user_has_share_location_enabled", user.shareLocation);
    xml.close();
    writeOfflineBlock(xml, state, user.id);
    return ServerReply::xml(xml.finish());
}

}  // namespace

void installBootstrapRoutes(RouteRegistry& routes) { routes.post("bootstrap.xml", RouteAuth::ConsumerOrToken, bootstrap); }

}  // namespace gw::server
