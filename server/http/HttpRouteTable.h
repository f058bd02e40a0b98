#pragma once
// The routes of a loopback server's HTTP layer (GuardedHttpServer): a method, a path pattern and the
// handler that answers a request whose whole path (percent-decoded) the pattern matches. A pattern is
// a path whose segments are literal, or ":name" (any one non-empty segment, captured), and may end
// with "*" (any rest of the path, captured too): "/mp", "/games/:game/", "/*". The first route that
// matches answers; a HEAD request is answered by a GET route (its reply is sent without the body).
// Matching takes time in proportion to the path, whatever it holds. Routes are added before the server
// listens and read afterwards without locking.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/HttpMessage.h"

namespace gw::server {

class HttpRouteTable {
public:
    using Handler = std::function<void(const HttpRequest&, HttpReply&)>;

    void add(std::string method, std::string pattern, Handler handler);
    // Answers `request` by its route, with the path and the pattern's captures in its `matches`: 404
    // when no route's pattern matches the path, 405 (with "Allow") when only routes of other methods do.
    void answer(HttpRequest& request, HttpReply& reply) const;

    // Whether `pattern` matches the whole of `path`; its captures, in order, into `captures`.
    static bool matches(std::string_view pattern, std::string_view path, std::vector<std::string>& captures);

private:
    struct Route {
        std::string method;
        std::string pattern;
        Handler handler;
    };
    std::vector<Route> mRoutes;
};

}  // namespace gw::server
