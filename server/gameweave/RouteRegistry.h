#pragma once
// The server's table of endpoints: a method, a path pattern and a handler, with what the request must
// prove. Patterns are paths below the server root whose segments are literal or ":name" captures
// ("users/:user_id/activities.xml"); a capture matches one whole non-empty segment, or the part of
// it before a literal suffix (":id.xml" matches "7.xml" with id "7"), and the handler reads it with
// ServerRequest::capture. Each family of endpoints registers its routes from a file of its own
// in routes/ (see routes/ServiceRoutes.h). Routes are added before the server starts and read
// afterwards without locking.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/gameweave/ServerRequest.h"

namespace gw::server {

// What a request must prove before its handler runs.
enum class RouteAuth {
    AccessToken,      // signed by a known consumer with the access token of a player
    ConsumerOrToken,  // signed by a known consumer; a token, when sent, must be one the server issued
    TokenExchange,    // as ConsumerOrToken, but the token may have expired: the token exchange renews it
    None,             // not signed (plain downloads)
};

struct Route {
    std::string method;  // "GET", "POST", "PUT" or "DELETE"
    std::string pattern;
    RouteAuth auth = RouteAuth::AccessToken;
    std::function<ServerReply(ServerRequest&)> handler;
    // Its work is heavy (it hashes a password): answered by threads of its own, so that many such
    // requests at once cannot keep the others waiting.
    bool costly = false;
};

class RouteRegistry {
public:
    using Handler = std::function<ServerReply(ServerRequest&)>;

    // Adds a route; a later route for the same method and pattern comes after it and is never chosen.
    // Answers the route, to be marked further (`.costly = true`) before the next one is added.
    Route& add(std::string method, std::string pattern, RouteAuth auth, Handler handler);
    Route& get(std::string pattern, RouteAuth auth, Handler handler) { return add("GET", std::move(pattern), auth, std::move(handler)); }
    Route& post(std::string pattern, RouteAuth auth, Handler handler) { return add("POST", std::move(pattern), auth, std::move(handler)); }
    Route& put(std::string pattern, RouteAuth auth, Handler handler) { return add("PUT", std::move(pattern), auth, std::move(handler)); }
    Route& del(std::string pattern, RouteAuth auth, Handler handler) { return add("DELETE", std::move(pattern), auth, std::move(handler)); }

    struct Match {
        const Route* route = nullptr;  // points into the registry
        std::map<std::string, std::string> captures;
    };
    // The first route for `method` whose pattern matches `path`; nothing when none does. `allowed`
    // gets the methods of every route that matches the path, as an "Allow" field lists them ("" when
    // none does: the path is unknown).
    std::optional<Match> find(std::string_view method, std::string_view path, std::string* allowed = nullptr) const;

    const std::vector<Route>& routes() const { return mRoutes; }

private:
    std::vector<Route> mRoutes;
};

}  // namespace gw::server
