// The OAuth token exchange. A consumer asks for a request token, the player authorises it (the
// client opens oauth/authorize in a browser; with the setting "auto_authorize_request_tokens" the
// server does it itself for a new player), and the consumer exchanges it once for an access token
// with a session handle. An access token presented with its session handle to oauth/access_token is
// renewed, also after it has expired. Replies are form-encoded "oauth_token=...&oauth_token_secret=..."
// texts; refusals are 401 with "oauth_problem=...".

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

std::string tokenReply(const TokenRecord& token, int64_t lifetime) {
    std::string body = "oauth_token=" + percentEncode(token.token) + "&oauth_token_secret=" + percentEncode(token.secret);
    if (!token.sessionHandle.empty()) body += "&oauth_session_handle=" + percentEncode(token.sessionHandle);
    if (lifetime > 0) body += "&oauth_expires_in=" + std::to_string(lifetime);
    return body;
}

ServerReply requestToken(ServerRequest& request) {
    // A request signed with a player's access token is that player's already.
    TokenRecord token = request.state->tokens.issueRequestToken(request.consumerKey, request.userId);
    return ServerReply::text(tokenReply(token, 0) + "&oauth_callback_confirmed=true");
}

// The page is not signed, so it never names an existing player: it authorises the token for a new
// one. A player who has an access token asks for a request token with it instead, which comes back
// authorised for that player.
ServerReply authorize(ServerRequest& request) {
    ServerState& state = *request.state;
    auto token = state.tokens.find(request.params.value("oauth_token"));
    if (!token || token->kind != TokenRecord::Kind::Request) return ServerReply::error(404, "no such request token");
    if (token->authorized) return ServerReply::error(409, "the request token is authorized already");
    state.tokens.authorize(token->token, state.users.create().id);
    ServerReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<html><body><p>Authorized. You may return to the game.</p></body></html>";
    return reply;
}

ServerReply accessToken(ServerRequest& request) {
    ServerState& state = *request.state;
    auto presented = request.token.empty() ? std::nullopt : state.tokens.find(request.token);
    if (!presented) return ServerReply::text("oauth_problem=token_rejected", 401);
    int64_t lifetime = state.settings.integer(ServerSettings::kAccessTokenLifetime);
    if (presented->kind == TokenRecord::Kind::Access) {
        auto handle = request.params.get("oauth_session_handle");
        if (!handle || !TokenStore::isSessionHandle(*presented, *handle))
            return ServerReply::text("oauth_problem=permission_denied", 401);
        // The old token stays valid: requests signed with it may still be under way.
        return ServerReply::text(tokenReply(state.tokens.issueAccessToken(request.consumerKey, presented->userId, lifetime), lifetime));
    }
    ServerReply reply = ServerReply::text("oauth_problem=token_used", 401);
    // A request token is exchanged once, even by two requests at the same moment.
    state.database.transaction([&] {
        auto current = state.tokens.find(presented->token);
        if (!current) return;
        int64_t userId = current->authorized ? current->userId : 0;
        if (userId == 0) {
            if (!state.settings.boolean(ServerSettings::kAutoAuthorizeRequestTokens)) {
                reply = ServerReply::text("oauth_problem=permission_unknown", 401);
                return;
            }
            userId = state.users.create().id;
        }
        state.tokens.revoke(current->token);
        reply = ServerReply::text(tokenReply(state.tokens.issueAccessToken(request.consumerKey, userId, lifetime), lifetime));
    });
    return reply;
}

}  // namespace

void installOAuthRoutes(RouteRegistry& routes) {
    for (const char* method : {"GET", "POST"}) {
        routes.add(method, "oauth/request_token", RouteAuth::ConsumerOrToken, requestToken);
        routes.add(method, "oauth/access_token", RouteAuth::TokenExchange, accessToken);
    }
    // Opened by the player in a browser, so not signed.
    routes.add("GET", "oauth/authorize", RouteAuth::None, authorize);
}

}  // namespace gw::server
