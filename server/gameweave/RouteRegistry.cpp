/*
 * Finds the route for a request by comparing its path, segment by segment, with the patterns in
 * the order they were added. The same pass can gather the methods the path accepts, which lets a
 * caller tell an unknown path from a wrong method.
 */
#include "server/gameweave/RouteRegistry.h"

#include "server/http/HttpRouteTable.h"

namespace gw::server {
namespace {

// Empty segments are kept: "a/b/" gives "a", "b" and "", so it does not match the pattern "a/b".
// The views point into the given path.
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return out;
        start = slash + 1;
    }
}

bool matches(std::string_view pattern, std::string_view path, std::map<std::string, std::string>& captures) {
    auto want = segments(pattern), have = segments(path);
    if (want.size() != have.size()) return false;
    std::map<std::string, std::string> found;
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i].size() > 1 && want[i].front() == ':') {
            // A capture may stand for a whole segment or for the part before a suffix: ":id.xml".
            std::string_view name = want[i].substr(1);
            std::string_view suffix;
            if (size_t dot = name.find('.'); dot != std::string_view::npos) {
                suffix = name.substr(dot);
                name = name.substr(0, dot);
            }
            // The "<=" refuses an empty capture: for ":id.xml", "7.xml" gives "7" but ".xml"
            // fails.
            if (have[i].size() <= suffix.size() || have[i].substr(have[i].size() - suffix.size()) != suffix) return false;
            found[std::string(name)] = std::string(have[i].substr(0, have[i].size() - suffix.size()));
        } else if (want[i] != have[i]) {
            return false;
        }
    }
    // Handed over after the last segment has matched, so a failed match leaves the caller's map
    // untouched.
    captures = std::move(found);
    return true;
}

}  // namespace

Route& RouteRegistry::add(std::string method, std::string pattern, RouteAuth auth, Handler handler) {
    return mRoutes.emplace_back(Route{std::move(method), std::move(pattern), auth, std::move(handler)});
}

std::optional<RouteRegistry::Match> RouteRegistry::find(std::string_view method, std::string_view path, std::string* allowed) const {
    if (allowed) allowed->clear();
    std::optional<Match> found;
    for (const Route& route : mRoutes) {
        std::map<std::string, std::string> captures;
        if (!matches(route.pattern, path, captures)) continue;
        if (allowed) HttpRouteTable::allow(*allowed, route.method);
        // With `allowed` given the loop runs on to collect the remaining methods, and `!found`
        // keeps the first match from being replaced.
        if (route.method == method && !found) {
            found = Match{&route, std::move(captures)};
            if (!allowed) break;
        }
    }
    return found;
}

}  // namespace gw::server
