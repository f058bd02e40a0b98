/*
 * Routes stand in the order they were added, and answer() walks them in that order, testing each
 * pattern with matches() against the decoded path. The first route that fits both path and method
 * runs its handler and ends the walk. Routes that fit the path alone leave their methods in a list
 * through allow(), which decides between 404 and 405 at the end.
 */
#include "server/http/HttpRouteTable.h"

#include <algorithm>

namespace gw::server {

void HttpRouteTable::add(std::string method, std::string pattern, Handler handler) {
    mRoutes.push_back({std::move(method), std::move(pattern), std::move(handler)});
}

bool HttpRouteTable::matches(std::string_view pattern, std::string_view path, std::vector<std::string>& captures) {
    captures.clear();
    while (true) {
        if (pattern == "*" || (pattern == "/*" && !path.empty() && path[0] == '/')) {
            captures.emplace_back(path.substr(pattern.size() - 1));
            return true;
        }
        if (pattern.empty() || path.empty()) return pattern.empty() && path.empty();
        // One segment of each, with the slash that ends it.
        const size_t wantEnd = pattern.find('/', 1), haveEnd = path.find('/', 1);
        // The search starts at 1 to skip the leading slash, so "/games/:game/" splits into
        // "/games", "/:game" and "/"; a trailing slash must therefore match too.
        const std::string_view want = pattern.substr(0, wantEnd), have = path.substr(0, haveEnd);
        if (want.size() > 2 && want[0] == '/' && want[1] == ':') {
            if (have.size() < 2 || have[0] != '/') return false;
            captures.emplace_back(have.substr(1));
        } else if (want != have) {
            return false;
        }
        pattern.remove_prefix(want.size());
        path.remove_prefix(have.size());
    }
}

void HttpRouteTable::allow(std::string& allowed, std::string_view method) {
    const auto listed = [&](std::string_view name) {
        for (size_t at = 0; at < allowed.size();) {
            const size_t end = std::min(allowed.find(", ", at), allowed.size());
            // Compares whole names, so a method that is part of a longer one isn't taken for
            // listed.
            if (std::string_view(allowed).substr(at, end - at) == name) return true;
            at = end + 2;
        }
        return false;
    };
    for (std::string_view name : {method, method == "GET" ? std::string_view("HEAD") : std::string_view()}) {
        if (name.empty() || listed(name)) continue;
        if (!allowed.empty()) allowed += ", ";
        allowed += name;
    }
}

void HttpRouteTable::answer(HttpRequest& request, HttpReply& reply) const {
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    std::string allowed;
    std::vector<std::string> captures;
    // The path is decoded here, once, when the request is routed.
    std::string path = request.path();
    for (const Route& route : mRoutes) {
        if (!matches(route.pattern, path, captures)) continue;
        if (route.method != method && route.method != "*") {
            allow(allowed, route.method);
            // A later route may still take this path with the right method.
            continue;
        }
        // Moving the path is fine here: the captures are copies, and the walk ends below.
        request.matches.assign(1, std::move(path));
        request.matches.insert(request.matches.end(), captures.begin(), captures.end());
        route.handler(request, reply);
        return;
    }
    reply.status = allowed.empty() ? 404 : 405;
    if (!allowed.empty()) reply.setField("Allow", allowed);
}

}  // namespace gw::server
