// Parsing and matching of cookies in the shared store.
#include <gtest/gtest.h>

#include "platform/http/HTTPCookieStorage.h"

namespace gw {
namespace {

// A fixed present passed to the parser, so Max-Age=60 must give exactly this plus 60.
constexpr double kNow = 1700000000.0;

// Dereferences the parse result unchecked, so pass only text that is known to parse.
URL url(const char* text) { return *URL::parse(text); }

// A cookie without Domain belongs to the origin's host, and one without Path gets the directory of
// the request, so /v1/users gives /v1.
TEST(CookieStorageTest, ParsesAttributesAndRefusesWhatTheOriginMayNotSet) {
    auto origin = url("http://api.example.com/v1/users");
    struct Case {
        const char* header;
        bool accepted;
        const char* domain;
        const char* path;
        // Empty when the cookie states no usable expiry; 0.0 is a moment long past, which is how
        // Max-Age=0 comes out.
        std::optional<double> expires;
    };
    // An unreadable Expires is ignored and the cookie kept, while a bad Domain refuses the whole
    // cookie. pi.example.com is a textual ending of api.example.com, but it does not start at a
    // dot, so it is no parent domain.
    const Case cases[] = {
        {"gw_session=abc", true, "api.example.com", "/v1", std::nullopt},
        {"a=1; Path=/; Domain=.example.com; Secure; HttpOnly", true, "example.com", "/", std::nullopt},
        {"a=1; Max-Age=60", true, "api.example.com", "/v1", kNow + 60},
        {"a=1; Max-Age=0", true, "api.example.com", "/v1", 0.0},
        {"a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT", true, "api.example.com", "/v1", 1445412480.0},
        {"a=1; Expires=garbage", true, "api.example.com", "/v1", std::nullopt},
        {"a=\"quoted\"", true, "api.example.com", "/v1", std::nullopt},
        {"a=1; Domain=other.com", false, "", "", std::nullopt},
        {"a=1; Domain=com", false, "", "", std::nullopt},
        {"a=1; Domain=pi.example.com", false, "", "", std::nullopt},
        {"noequals", false, "", "", std::nullopt},
        {"=value", false, "", "", std::nullopt},
        {"bad name=1", false, "", "", std::nullopt},
        {"a=bad\x01value", false, "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        auto cookie = HTTPCookieStorage::parseSetCookie(c.header, origin, kNow);
        // Stops the test on a mismatch, because the checks below read the fields of the parsed
        // cookie.
        ASSERT_EQ(cookie.has_value(), c.accepted) << c.header;
        if (!cookie) continue;
        EXPECT_EQ(cookie->domain, c.domain) << c.header;
        EXPECT_EQ(cookie->path, c.path) << c.header;
        EXPECT_EQ(cookie->expires, c.expires) << c.header;
    }
    EXPECT_EQ(HTTPCookieStorage::parseSetCookie("a=\"quoted\"", origin, kNow)->value, "quoted");
    // The value alone fills the limit, so the name and the equals sign push the cookie over it.
    EXPECT_FALSE(HTTPCookieStorage::parseSetCookie("a=" + std::string(HTTPCookieStorage::kMaxCookieBytes, 'v'), origin, kNow));
}

TEST(CookieStorageTest, SendsCookiesByHostPathAndSchemeAndReplacesByNameDomainAndPath) {
    HTTPCookieStorage store;
    HttpHeaders headers;
    headers.append("Set-Cookie", "host=1; Path=/");
    headers.append("Set-Cookie", "wide=2; Domain=example.com; Path=/");
    headers.append("Set-Cookie", "deep=3; Path=/v1/users");
    headers.append("Set-Cookie", "safe=4; Path=/; Secure");
    headers.append("Set-Cookie", "broken");
    // "broken" has no equals sign and is skipped without stopping the others. The Secure cookie is
    // stored even from a plain http origin.
    EXPECT_EQ(store.setCookiesFromHeaders(headers, url("http://api.example.com/")), 4u);

    // The longest path comes first, then the order of storing. The Secure cookie is held back over
    // http.
    EXPECT_EQ(store.cookieHeaderForURL(url("http://api.example.com/v1/users/7")), "deep=3; host=1; wide=2");
    EXPECT_EQ(store.cookieHeaderForURL(url("https://api.example.com/")), "host=1; wide=2; safe=4");
    // Only the cookie that named the parent domain reaches a sibling host.
    EXPECT_EQ(store.cookieHeaderForURL(url("http://www.example.com/")), "wide=2");
    // A path matches at whole segments, so /v1/users does not cover /v1/usersX.
    EXPECT_EQ(store.cookieHeaderForURL(url("http://api.example.com/v1/usersX")), "host=1; wide=2");
    EXPECT_FALSE(store.cookieHeaderForURL(url("http://example.org/")));

    // The same name, domain and path replace the stored cookie, and the new one goes to the back,
    // so host now follows wide.
    store.setCookie({"host", "changed", "api.example.com", true, "/", std::nullopt, false, false});
    EXPECT_EQ(store.cookieHeaderForURL(url("http://api.example.com/")), "wide=2; host=changed");
    // An expired cookie deletes the stored one.
    store.setCookie({"host", "", "api.example.com", true, "/", 1.0, false, false});
    EXPECT_EQ(store.cookieHeaderForURL(url("http://api.example.com/")), "wide=2");
}

TEST(CookieStorageTest, BoundsWhatOneSiteAndTheStoreKeep) {
    HTTPCookieStorage store;
    auto origin = url("http://flood.example.com/");
    // Stored first, so it is the oldest of all and would be the first to go if eviction looked at
    // age alone.
    store.setCookie({"keep", "v", "other.org", true, "/", std::nullopt, false, false});
    // Half for the host itself, half naming its parent domain: one allowance for both.
    for (size_t i = 0; i < 2 * HTTPCookieStorage::kMaxCookiesPerSite + 10; ++i) {
        HttpHeaders h;
        h.append("Set-Cookie", "c" + std::to_string(i) + "=v" + (i % 2 ? "; Domain=example.com" : ""));
        store.setCookiesFromHeaders(h, origin);
    }
    auto all = store.allCookies();
    // One full allowance for the flooding site, plus the single cookie of the other site.
    ASSERT_EQ(all.size(), HTTPCookieStorage::kMaxCookiesPerSite + 1);
    EXPECT_EQ(all.front().name, "keep");  // another site's cookie is not pushed out
    // Of 2 * limit + 10 cookies the last limit remain, so the first survivor is number limit + 10.
    // That is c60 for a limit of 50, and this literal must change along with the constant.
    EXPECT_EQ(all[1].name, "c60");        // the oldest of the site went first
    EXPECT_EQ(store.cookiesForURL(origin).size(), HTTPCookieStorage::kMaxCookiesPerSite);
    // Each host is a site of its own with one cookie, so only the bound on the whole store can
    // take effect.
    for (size_t i = 0; i < HTTPCookieStorage::kMaxCookies + 5; ++i)
        store.setCookie({"n", "v", "h" + std::to_string(i) + ".com", true, "/", std::nullopt, false, false});
    EXPECT_EQ(store.allCookies().size(), HTTPCookieStorage::kMaxCookies);
}

TEST(CookieStorageTest, APublicSuffixIsNoCookieDomain) {
    struct Case {
        const char* origin;
        const char* header;
        bool accepted;
        bool hostOnly;
    };
    // The check on suffixes has to see through a leading dot and capital letters, and must still
    // allow evil.co.uk, which lies one label below the suffix.
    const Case cases[] = {
        {"http://evil.co.uk/", "a=1; Domain=co.uk", false, false},
        {"http://evil.co.uk/", "a=1; Domain=.CO.UK", false, false},
        {"http://www.evil.co.uk/", "a=1; Domain=evil.co.uk", true, false},
        {"http://mine.github.io/", "a=1; Domain=github.io", false, false},
        // A host that is itself a suffix keeps its cookie to itself.
        {"http://github.io/", "a=1; Domain=github.io", true, true},
    };
    for (const auto& c : cases) {
        auto cookie = HTTPCookieStorage::parseSetCookie(c.header, url(c.origin), kNow);
        ASSERT_EQ(cookie.has_value(), c.accepted) << c.origin << " " << c.header;
        if (cookie) {
            EXPECT_EQ(cookie->hostOnly, c.hostOnly) << c.origin << " " << c.header;
        }
    }

    HTTPCookieStorage store;
    HttpHeaders headers;
    headers.append("Set-Cookie", "session=stolen; Domain=co.uk; Path=/");
    headers.append("Set-Cookie", "own=1; Path=/");
    // Only the host's own cookie is counted; the one aimed at the suffix is dropped, so a
    // neighbour such as bank.co.uk receives nothing.
    EXPECT_EQ(store.setCookiesFromHeaders(headers, url("http://evil.co.uk/")), 1u);
    EXPECT_FALSE(store.cookieHeaderForURL(url("http://bank.co.uk/")));
    EXPECT_EQ(store.cookieHeaderForURL(url("http://evil.co.uk/")), "own=1");

    // Sites under one suffix are sites of their own: one filling its allowance pushes out no other's.
    store.setCookie({"bank", "v", "bank.co.uk", true, "/", std::nullopt, false, false});
    // Goes five past the allowance. If sites were grouped by their last two labels, both hosts
    // would count as co.uk and the older bank cookie would be evicted.
    for (size_t i = 0; i < HTTPCookieStorage::kMaxCookiesPerSite + 5; ++i)
        store.setCookie({"c" + std::to_string(i), "v", "evil.co.uk", true, "/", std::nullopt, false, false});
    EXPECT_EQ(store.cookieHeaderForURL(url("http://bank.co.uk/")), "bank=v");
}

TEST(CookieStorageTest, AnAddressNamesNoWiderDomain) {
    auto origin = url("http://127.0.0.1:8080/");
    EXPECT_FALSE(HTTPCookieStorage::parseSetCookie("a=1; Domain=0.0.1", origin, kNow));
    EXPECT_EQ(HTTPCookieStorage::parseSetCookie("a=1; Domain=127.0.0.1", origin, kNow)->domain, "127.0.0.1");
}

}  // namespace
}  // namespace gw
