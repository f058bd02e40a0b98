// Plaza's login cookies live in the platform's shared cookie store.

#include "platform/http/HTTPCookieStorage.h"
#include "sdk/accounts/plaza/PZHosts.h"
#include "sdk/accounts/plaza/PZSession.h"

namespace gw {

void PZSession::deletePlazaCookies() {
    const auto loginURL = URL::parse(PZHosts::kLoginURL);
    if (!loginURL) return;
    HTTPCookieStorage& store = HTTPCookieStorage::shared();
    const auto doomed = store.cookiesForURL(*loginURL);
    if (doomed.empty()) return;
    auto isDoomed = [&](const HTTPCookie& c) {
        for (const auto& d : doomed)
            if (d.name == c.name && d.domain == c.domain && d.path == c.path) return true;
        return false;
    };
    // The store deletes by name only; keep every cookie that does not go to the login host.
    std::vector<HTTPCookie> kept;
    for (auto& c : store.allCookies())
        if (!isDoomed(c)) kept.push_back(std::move(c));
    store.removeAll();
    for (auto& c : kept) store.setCookie(std::move(c));
}

}  // namespace gw
