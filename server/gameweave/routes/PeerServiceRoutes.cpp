// What the other servers ask of this one. Only a caller that knows the servers' shared key is
// answered.
//
// POST service/access_token_check (`service_key`, `user_id`, `access_token` or `access_token_digest`):
// whether an access token (or the token whose digest is given) is a live one of that player (403
// without the key; 404 for a token that is unknown, expired or another player's). The multiplayer
// server asks it before it takes a login, and again at each request of the session it made.
//
// POST service/presence_broker/<service key>/user, /vhost, /resource, /topic: the presence broker's
// questions about a player who logs in to it (RabbitMQ's HTTP authentication backend; the key is in
// the path, where the broker's configuration can carry it). A player logs in with his id and an access
// token of his, as the client does; he may use the virtual host "/", read, write and set up his own
// queue (the presence queue the login reply names), and send to the queue of piped requests ("mcp")
// through the default exchange, nothing else. Each answer is the text "allow" or "deny" (403 without
// the key).

#include <openssl/crypto.h>

#include <string>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

bool sameKey(const std::string& given, const std::string& serviceKey) {
    return !serviceKey.empty() && given.size() == serviceKey.size() &&
           CRYPTO_memcmp(given.data(), serviceKey.data(), given.size()) == 0;
}

bool isLiveAccessRecord(ServerState& state, const std::optional<TokenRecord>& record, const std::string& userId) {
    return record && record->kind == TokenRecord::Kind::Access && !state.tokens.hasExpired(*record) &&
           std::to_string(record->userId) == userId;
}

bool isLiveAccessToken(ServerState& state, const std::string& userId, const std::string& token) {
    return isLiveAccessRecord(state, state.tokens.find(token), userId);
}

// The queue of player `userId` as the broker names it: the presence queue without its "/queue/".
std::string playerQueue(ServerState& state, const std::string& userId) {
    std::string name = state.settings.get(ServerSettings::kPresenceQueuePrefix) + userId;
    const std::string prefix = "/queue/";
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

bool mayUseResource(ServerState& state, const FormParameters& params) {
    const std::string user = params.value("username"), resource = params.value("resource"), name = params.value("name"),
                      permission = params.value("permission");
    if (params.value("vhost") != "/" || user.empty()) return false;
    if (resource == "queue" && name == playerQueue(state, user)) return true;
    if (resource == "exchange" && name == "amq.default") return permission == "write";
    return resource == "queue" && name == "mcp" && permission == "write";
}

ServerReply allowIf(bool allowed) { return ServerReply::text(allowed ? "allow" : "deny"); }

}  // namespace

void installPeerServiceRoutes(RouteRegistry& routes, std::string serviceKey) {
    routes.post("service/access_token_check", RouteAuth::None, [serviceKey](ServerRequest& request) {
        if (!sameKey(request.params.value("service_key"), serviceKey)) return ServerReply::error(403, "not a peer server");
        // The token itself, or its digest as a server that keeps only that asks again later.
        const std::string userId = request.params.value("user_id");
        const bool live = request.params.has("access_token_digest")
                              ? isLiveAccessRecord(*request.state, request.state->tokens.findByDigest(request.params.value("access_token_digest")), userId)
                              : isLiveAccessToken(*request.state, userId, request.params.value("access_token"));
        if (!live) return ServerReply::error(404, "no such access token");
        return ServerReply::text("ok");
    });
    const std::string broker = "service/presence_broker/:service_key/";
    auto question = [serviceKey](bool (*answer)(ServerRequest&)) {
        return [serviceKey, answer](ServerRequest& request) {
            if (!sameKey(request.capture("service_key"), serviceKey)) return ServerReply::error(403, "not a peer server");
            return allowIf(answer(request));
        };
    };
    routes.post(broker + "user", RouteAuth::None, question([](ServerRequest& request) {
        return isLiveAccessToken(*request.state, request.params.value("username"), request.params.value("password"));
    }));
    routes.post(broker + "vhost", RouteAuth::None, question([](ServerRequest& request) {
        return request.params.value("vhost") == "/" && request.state->users.find(parseInteger(request.params.value("username")).value_or(0));
    }));
    routes.post(broker + "resource", RouteAuth::None,
                question([](ServerRequest& request) { return mayUseResource(*request.state, request.params); }));
    routes.post(broker + "topic", RouteAuth::None, question([](ServerRequest&) { return false; }));
}

}  // namespace gw::server
