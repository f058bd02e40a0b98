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
};

class RouteRegistry {
public:
    using Handler = std::function<ServerReply(ServerRequest&)>;

    // Adds a route; a later route for the same method and pattern comes after it and is never chosen.
    void add(std::string method, std::string pattern, RouteAuth auth, Handler handler);
    void get(std::string pattern, RouteAuth auth, Handler handler) { add("GET", std::move(pattern), auth, std::move(handler)); }
    void post(std::string pattern, RouteAuth auth, Handler handler) { add("POST", std::move(pattern), auth, std::move(handler)); }
    void put(std::string pattern, RouteAuth auth, Handler handler) { add("PUT", std::move(pattern), auth, std::move(handler)); }
    void del(std::string pattern, RouteAuth auth, Handler handler) { add("DELETE", std::move(pattern), auth, std::move(handler)); }

    struct Match {
        const Route* route = nullptr;  // points into the registry
        std::map<std::string, std::string> captures;
    };
    // The first route for `method` whose pattern matches `path`; nothing when none does.
    // `pathKnown` tells whether any route (of another method) matches the path.
    std::optional<Match> find(std::string_view method, std::string_view path, bool* pathKnown = nullptr) const;

    const std::vector<Route>& routes() const { return mRoutes; }

private:
    std::vector<Route> mRoutes;
};

}  // namespace gw::server
