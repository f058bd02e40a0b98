/*
 * Copies cookies both ways between the HTTP cookie store and the web engine. Before a load,
 * pushToEngine() adds the store's cookies for the address and holds back the continuation until
 * every add has answered. In the other direction, the engine's change signal makes readBack() ask
 * each registered view for its addresses and fetch the cookies for them. toSoup() and fromSoup()
 * translate between the two forms and must agree on how a domain cookie is marked.
 */
#include "platform/web/WebCookieSync.h"

#include <wpe/webkit.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "platform/foundation/Ascii.h"
#include "platform/http/HTTPCookieStorage.h"
#include "platform/http/URL.h"

namespace gw {

namespace {

// Allocated once and never destroyed, so no exit-time destructor can remove it while callbacks may
// still use it.
std::map<const void*, WebCookieSync::AddressSource>& liveViews() {
    static auto* views = new std::map<const void*, WebCookieSync::AddressSource>;
    return *views;
}

SoupCookie* toSoup(const HTTPCookie& cookie) {
    // A host-only cookie has a bare domain; a domain cookie's begins with a dot.
    const std::string domain = cookie.hostOnly ? cookie.domain : "." + cookie.domain;
    // -1 makes a session cookie. An expiry 90.4 s ahead gives 90, and one already past is raised
    // to 0, since a negative age would turn it into a session cookie.
    int maxAge = -1;
    if (cookie.expires) maxAge = std::max(0, int(std::lround(*cookie.expires - wallClockNow())));
    SoupCookie* soup = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), domain.c_str(), cookie.path.c_str(), maxAge);
    soup_cookie_set_secure(soup, cookie.secure);
    soup_cookie_set_http_only(soup, cookie.httpOnly);
    return soup;
}

HTTPCookie fromSoup(SoupCookie* soup) {
    HTTPCookie cookie;
    cookie.name = soup_cookie_get_name(soup);
    cookie.value = soup_cookie_get_value(soup);
    std::string domain = soup_cookie_get_domain(soup) ? soup_cookie_get_domain(soup) : "";
    // The leading dot is the only mark of a domain cookie: \".a.b\" is stored as \"a.b\" with
    // hostOnly false, while \"a.b\" stays host-only.
    cookie.hostOnly = domain.empty() || domain[0] != '.';
    if (!cookie.hostOnly) domain.erase(0, 1);
    cookie.domain = Ascii::lowered(domain);
    cookie.path = soup_cookie_get_path(soup) ? soup_cookie_get_path(soup) : "/";
    if (GDateTime* expires = soup_cookie_get_expires(soup)) cookie.expires = double(g_date_time_to_unix(expires));
    cookie.secure = soup_cookie_get_secure(soup);
    cookie.httpOnly = soup_cookie_get_http_only(soup);
    return cookie;
}

void readBack(WebKitCookieManager* manager) {
    // A set, so an address that several views share is fetched once per change.
    std::set<std::string> addresses;
    for (const auto& [token, source] : liveViews())
        for (const auto& address : source()) addresses.insert(address);
    for (const auto& address : addresses) {
        webkit_cookie_manager_get_cookies(
            manager, address.c_str(), nullptr,
            [](GObject* object, GAsyncResult* result, gpointer) {
                GList* cookies = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(object), result, nullptr);
                for (GList* item = cookies; item; item = item->next) {
                    auto* soup = static_cast<SoupCookie*>(item->data);
                    // Both become std::string in fromSoup(), which cannot be built from null.
                    if (soup_cookie_get_name(soup) && soup_cookie_get_value(soup))
                        HTTPCookieStorage::shared().setCookie(fromSoup(soup));
                }
                g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
            },
            nullptr);
    }
}

}  // namespace

void WebCookieSync::watch(WebKitWebContext* context) {
    // The flag covers the whole process, so only the context of the first call is connected.
    static bool watching = false;
    if (watching) return;
    watching = true;
    WebKitCookieManager* manager = webkit_web_context_get_cookie_manager(context);
    webkit_cookie_manager_set_accept_policy(manager, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
    g_signal_connect(manager, "changed", G_CALLBACK(+[](WebKitCookieManager* m, gpointer) { readBack(m); }), nullptr);
}

void WebCookieSync::remember(const void* token, AddressSource addresses) { liveViews()[token] = std::move(addresses); }

void WebCookieSync::forget(const void* token) { liveViews().erase(token); }

void WebCookieSync::pushToEngine(WebKitWebContext* context, const std::string& url, std::function<void()> then) {
    auto parsed = URL::parse(url);
    std::vector<HTTPCookie> cookies;
    if (parsed && (parsed->scheme() == "http" || parsed->scheme() == "https"))
        cookies = HTTPCookieStorage::shared().cookiesForURL(*parsed);
    // Also taken for an address that does not parse or is not http or https; the continuation then
    // runs before this function returns.
    if (cookies.empty()) {
        then();
        return;
    }
    struct Pending {
        size_t remaining;
        std::function<void()> then;
    };
    // Shared by all the add callbacks and freed by the last one: with three cookies, remaining
    // goes 3, 2, 1, 0 and only the final step calls the continuation.
    auto* pending = new Pending{cookies.size(), std::move(then)};
    WebKitCookieManager* manager = webkit_web_context_get_cookie_manager(context);
    for (const auto& cookie : cookies) {
        SoupCookie* soup = toSoup(cookie);
        webkit_cookie_manager_add_cookie(
            manager, soup, nullptr,
            [](GObject* object, GAsyncResult* result, gpointer data) {
                auto* p = static_cast<Pending*>(data);
                // The result is ignored, so a cookie that fails to be added still counts down and
                // cannot hold up the load.
                webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(object), result, nullptr);
                if (--p->remaining > 0) return;
                std::unique_ptr<Pending> done(p);
                done->then();
            },
            pending);
        soup_cookie_free(soup);
    }
}

}  // namespace gw
