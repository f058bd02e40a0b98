#pragma once
// The process's shared cookie store: what replies set with Set-Cookie, sent back with later requests
// to the same host and path. Cookies live in memory for the process's life (the session cookie
// "gw_session" is one of them and can be deleted by name).
//
// What a server can make us keep is bounded: a Set-Cookie value longer than kMaxCookieBytes is
// ignored, a site keeps at most kMaxCookiesPerSite cookies and the store kMaxCookies, the oldest
// going first. A site is a domain's registrable domain by the public suffix list (libpsl):
// "example.com" for "api.example.com", "example.co.uk" for "api.example.co.uk"; an address or a public
// suffix is a site of its own. So a server keeps no more however it names its Domain, and no host is
// sent back more than that many. A Domain that is a public suffix ("co.uk" from "evil.co.uk") is
// refused, as it would reach every site under it. Every operation is safe from any thread.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/HttpHeaders.h"
#include "platform/http/URL.h"

namespace gw {

struct HTTPCookie {
    std::string name;
    std::string value;
    std::string domain;     // lower-cased, without a leading "."
    bool hostOnly = true;   // no Domain attribute: only the very host gets it back
    std::string path = "/";
    std::optional<double> expires;  // seconds since 1970; nothing for a session cookie
    bool secure = false;
    bool httpOnly = false;
};

class HTTPCookieStorage {
public:
    static constexpr size_t kMaxCookieBytes = 4096;
    static constexpr size_t kMaxCookiesPerSite = 50;
    static constexpr size_t kMaxCookies = 1000;

    static HTTPCookieStorage& shared();

    // One Set-Cookie value as sent by `origin`. Nothing when the value is malformed, too long, or
    // names a domain that `origin` may not set. `now` (seconds since 1970) turns Max-Age into a date.
    static std::optional<HTTPCookie> parseSetCookie(std::string_view header, const URL& origin, double now);

    // Stores the cookies of every Set-Cookie field of `headers`, sent by `origin`; a cookie with the
    // name, domain and path of a stored one replaces it, an expired one deletes it. Answers how many
    // fields were accepted.
    size_t setCookiesFromHeaders(const HttpHeaders& headers, const URL& origin);
    void setCookie(HTTPCookie cookie);
    // The unexpired cookies that go to `url`, longest path first.
    std::vector<HTTPCookie> cookiesForURL(const URL& url) const;
    // The Cookie header value for `url` ("a=1; b=2"); nothing when no cookie goes there.
    std::optional<std::string> cookieHeaderForURL(const URL& url) const;
    // Deletes every cookie called `name` (of any domain); answers how many.
    size_t deleteCookiesNamed(std::string_view name);
    std::vector<HTTPCookie> allCookies() const;
    void removeAll();

private:
    mutable std::mutex mMutex;
    std::vector<HTTPCookie> mCookies;  // oldest first
};

// Seconds since 1970 by the wall clock.
double wallClockNow();

}  // namespace gw
