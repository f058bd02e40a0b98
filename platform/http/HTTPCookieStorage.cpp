/*
 * Parses Set-Cookie values into cookies, keeps them in one list ordered by age, and picks those
 * that go with a request. A reply's fields pass through parseSetCookie(), which settles domain,
 * path and expiry against the origin, and then setCookie(), which replaces, deletes or evicts. For
 * a request, cookiesForURL() filters and sorts copies, and cookieHeaderForURL() joins them. The
 * list is shared under a mutex that is not recursive, so a method that calls another locking
 * method must not hold it.
 */
#include "platform/http/HTTPCookieStorage.h"

#include <libpsl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "platform/foundation/Ascii.h"

namespace gw {
namespace {

bool validToken(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || c == ';' || c == ',' || c == '=') return false;
    }
    return true;
}

// Looser than validToken(): an empty value, blanks, commas, "=" and bytes above 127 pass. Control
// characters are refused, so a stored value cannot break the Cookie header into further lines.
bool validValue(std::string_view s) {
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || c == ';') return false;
    }
    return true;
}

// "Wed, 21 Oct 2015 07:28:00 GMT" (and the dashed older form); nothing when unreadable.
std::optional<double> parseCookieDate(std::string_view text) {
    // The text is read token by token rather than by one fixed format, so weekday, commas and
    // "GMT" simply match nothing and fall through. Dashes become blanks so that "21-Oct-2015"
    // splits into the same three tokens as "21 Oct 2015".
    std::string t(text);
    for (char& c : t)
        if (c == '-') c = ' ';
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    int day = -1, month = -1, year = -1, hh = -1, mm = -1, ss = -1;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && !std::isalnum(static_cast<unsigned char>(t[i])) && t[i] != ':') ++i;
        size_t j = i;
        while (j < t.size() && (std::isalnum(static_cast<unsigned char>(t[j])) || t[j] == ':')) ++j;
        std::string tok = Ascii::lowered(std::string_view(t).substr(i, j - i));
        i = j;
        if (tok.empty()) continue;
        if (hh < 0 && std::count(tok.begin(), tok.end(), ':') == 2) {
            if (std::sscanf(tok.c_str(), "%2d:%2d:%2d", &hh, &mm, &ss) != 3) return std::nullopt;
            continue;
        }
        // Three letters decide, so "october" counts as "oct". A weekday such as "wed" matches no
        // month and goes on to the digit test, which it fails.
        if (month < 0 && tok.size() >= 3) {
            for (int m = 0; m < 12; ++m)
                if (tok.compare(0, 3, months[m]) == 0) month = m;
            if (month >= 0) continue;
        }
        // The limit of four digits also keeps std::stoi from overflowing, which would throw.
        if (std::all_of(tok.begin(), tok.end(), [](char c) { return c >= '0' && c <= '9'; }) && tok.size() <= 4) {
            int v = std::stoi(tok);
            // The first number of one or two digits is the day, the next number the year. In "21
            // Oct 15" the year is 2000 + 15 = 2015, while 94 gives 1994.
            if (day < 0 && tok.size() <= 2) day = v;
            else if (year < 0) year = tok.size() <= 2 ? (v < 70 ? 2000 + v : 1900 + v) : v;
        }
    }
    // The fields start at -1, so a missing one fails here too. Second 60 allows for a leap second,
    // which timegm() carries into the next minute.
    if (day < 1 || day > 31 || month < 0 || year < 1601 || hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month;
    tm.tm_mday = day;
    tm.tm_hour = hh;
    tm.tm_min = mm;
    tm.tm_sec = ss;
    // timegm() reads the fields as UTC; mktime() would shift the date by the machine's time zone.
    return static_cast<double>(timegm(&tm));
}

// A colon cannot occur in a host name, so it marks an IPv6 address; digits and dots alone mark
// IPv4. The test is about form only, not about whether the numbers are in range.
bool isAddress(std::string_view host) {
    return host.find(':') != std::string_view::npos ||
           std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// The public suffix list: the system's newest copy, else the one built into libpsl.
const psl_ctx_t* publicSuffixes() {
    // The static initializer runs once, even when several threads arrive together, so the list
    // stays the same for the process's life.
    static const psl_ctx_t* list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

bool isPublicSuffix(const std::string& domain) {
    const psl_ctx_t* list = publicSuffixes();
    // Without PSL_TYPE_NO_STAR_RULE libpsl's implicit "*" rule would make an unlisted single-label
    // name a public suffix as well. With no list at all, nothing counts as one.
    return list && psl_is_public_suffix2(list, domain.c_str(), PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE);
}

// The site a cookie's domain belongs to: its registrable domain, one label below its public suffix
// ("example.co.uk" for "api.example.co.uk"); a public suffix or an address is a site of its own. Every
// Domain a host may name lies in the host's own site.
std::string siteOf(const std::string& domain) {
    if (isAddress(domain)) return domain;
    const psl_ctx_t* list = publicSuffixes();
    const char* site = list ? psl_registrable_domain(list, domain.c_str()) : nullptr;
    // libpsl gives null when no registrable domain lies below the suffix, and the name then stands
    // for itself.
    return site ? std::string(site) : domain;
}

bool domainMatch(const HTTPCookie& c, const std::string& host) {
    if (c.hostOnly) return host == c.domain;
    if (host == c.domain) return true;
    // The dot before the suffix keeps the match on a label boundary: "api.example.com" matches
    // "example.com", "badexample.com" does not.
    return host.size() > c.domain.size() && host.ends_with(c.domain) && host[host.size() - c.domain.size() - 1] == '.';
}

bool pathMatch(const std::string& cookiePath, std::string_view requestPath) {
    if (requestPath.empty()) requestPath = "/";
    if (!requestPath.starts_with(cookiePath)) return false;
    // A prefix has to end at a path segment: "/docs" covers "/docs" and "/docs/a" but not
    // "/docsold". The cookie path must not be empty, as back() needs a character; paths from
    // parseSetCookie() begin with "/".
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

// Cuts the path at its last slash: "/a/b" gives "/a", "/a/" gives "/a", and "/a" gives "/".
std::string defaultPath(const URL& url) {
    const std::string& p = url.path();
    if (p.empty() || p[0] != '/') return "/";
    size_t last = p.rfind('/');
    return last == 0 ? "/" : p.substr(0, last);
}

}  // namespace

double wallClockNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

HTTPCookieStorage& HTTPCookieStorage::shared() {
    static HTTPCookieStorage* storage = new HTTPCookieStorage();  // lives for the process
    return *storage;
}

// The name and value come first, then the attributes in a single pass where a later one overrides
// an earlier one of the same kind. A Domain that is not allowed refuses the whole cookie, while an
// unreadable Path, Max-Age or Expires is skipped and leaves what was set before.
std::optional<HTTPCookie> HTTPCookieStorage::parseSetCookie(std::string_view header, const URL& origin, double now) {
    if (header.size() > kMaxCookieBytes || origin.host().empty()) return std::nullopt;
    std::string_view pair = header.substr(0, header.find(';'));
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    HTTPCookie cookie;
    std::string_view name = Ascii::trimmed(pair.substr(0, eq));
    std::string_view value = Ascii::trimmed(pair.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!validToken(name) || !validValue(value)) return std::nullopt;
    cookie.name = std::string(name);
    cookie.value = std::string(value);
    cookie.domain = origin.host();
    cookie.path = defaultPath(origin);

    // The two dates are kept apart so that Max-Age wins over Expires whichever comes first in the
    // header.
    std::optional<double> maxAgeDate, expiresDate;
    size_t pos = pair.size();
    while (pos < header.size()) {
        ++pos;  // the ';'
        size_t end = header.find(';', pos);
        if (end == std::string_view::npos) end = header.size();
        std::string_view attr = Ascii::trimmed(header.substr(pos, end - pos));
        pos = end;
        size_t aeq = attr.find('=');
        // For an attribute without "=", aeq is npos and substr() takes it whole, so "Secure"
        // becomes the key with an empty value.
        std::string key = Ascii::lowered(Ascii::trimmed(attr.substr(0, aeq)));
        std::string_view val = aeq == std::string_view::npos ? std::string_view() : Ascii::trimmed(attr.substr(aeq + 1));
        if (key == "domain" && !val.empty()) {
            std::string d = Ascii::lowered(val);
            if (d.front() == '.') d.erase(0, 1);
            if (d.empty()) continue;
            const std::string& host = origin.host();
            // From "api.example.com", "example.com" is allowed: the host ends with it and has a
            // dot just before it. "other.com" is not, nor is a name below the host.
            bool allowed = host == d || (host.size() > d.size() && host.ends_with(d) && host[host.size() - d.size() - 1] == '.');
            // A bare top-level name ("com") or any other public suffix ("co.uk") would reach every site
            // under it, and a part of an address ("0.0.1" of "127.0.0.1") other hosts. A host that is
            // itself a public suffix may name itself, and keeps the cookie to itself.
            if (!allowed || (d != host && (d.find('.') == std::string::npos || isAddress(host) || isPublicSuffix(d))))
                return std::nullopt;
            cookie.domain = d;
            // Naming the host's own domain normally opens the cookie to its subdomains; only a
            // host that is a public suffix stays host-only here.
            cookie.hostOnly = d == host && isPublicSuffix(d);
        } else if (key == "path") {
            if (!val.empty() && val.front() == '/') cookie.path = std::string(val);
        } else if (key == "max-age") {
            bool neg = !val.empty() && val.front() == '-';
            std::string_view digits = neg ? val.substr(1) : val;
            // Twelve digits at most, so the conversion cannot overflow. Any other form is passed
            // over, and an Expires date can still apply.
            if (digits.empty() || digits.size() > 12 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            double secs = std::stod(std::string(digits));
            // With now at 1000, "60" gives 1060. Zero or a negative number gives 1970, which
            // setCookie() takes as expired and so as an order to delete.
            maxAgeDate = neg || secs == 0 ? 0.0 : now + secs;
        } else if (key == "expires") {
            if (auto d = parseCookieDate(val)) expiresDate = d;
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "httponly") {
            cookie.httpOnly = true;
        }
    }
    cookie.expires = maxAgeDate ? maxAgeDate : expiresDate;
    return cookie;
}

// Each field is parsed by itself, since an Expires date holds a comma and joined fields could not
// be split reliably. The count includes cookies whose past date only deletes a stored one.
size_t HTTPCookieStorage::setCookiesFromHeaders(const HttpHeaders& headers, const URL& origin) {
    size_t accepted = 0;
    double now = wallClockNow();
    for (const auto& v : headers.values("Set-Cookie")) {
        if (auto c = parseSetCookie(v, origin, now)) {
            setCookie(std::move(*c));
            ++accepted;
        }
    }
    return accepted;
}

void HTTPCookieStorage::setCookie(HTTPCookie cookie) {
    std::lock_guard lock(mMutex);
    // The old cookie goes before the expiry test, so that an expired one deletes it, and before
    // the limits, so that a replacement evicts no other. The replacement joins the end and counts
    // as the newest.
    std::erase_if(mCookies, [&](const HTTPCookie& c) {
        return c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path;
    });
    if (cookie.expires && *cookie.expires <= wallClockNow()) return;
    // Counted by site, not by Domain: a server naming its parent domain gets no second allowance.
    const std::string site = siteOf(cookie.domain);
    auto sameSite = [&](const HTTPCookie& c) { return siteOf(c.domain) == site; };
    // The site limit comes first: a site that is full gives up its own oldest cookie and leaves
    // other sites' cookies alone. The search must find one, since the count has just reached the
    // limit.
    if (static_cast<size_t>(std::count_if(mCookies.begin(), mCookies.end(), sameSite)) >= kMaxCookiesPerSite)
        mCookies.erase(std::find_if(mCookies.begin(), mCookies.end(), sameSite));
    if (mCookies.size() >= kMaxCookies) mCookies.erase(mCookies.begin());
    mCookies.push_back(std::move(cookie));
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(const URL& url) const {
    double now = wallClockNow();
    bool secure = url.scheme() == "https";
    std::vector<HTTPCookie> out;
    std::lock_guard lock(mMutex);
    for (const auto& c : mCookies) {
        // Expired cookies are passed over but stay in the list, as this method is const; they
        // still count towards the limits until replaced, evicted or deleted.
        if (c.expires && *c.expires <= now) continue;
        if (c.secure && !secure) continue;
        if (!domainMatch(c, url.host()) || !pathMatch(c.path, url.path())) continue;
        out.push_back(c);
    }
    // The sort must be stable: cookies with paths of equal length keep the list's order, oldest
    // first.
    std::stable_sort(out.begin(), out.end(), [](const HTTPCookie& a, const HTTPCookie& b) { return a.path.size() > b.path.size(); });
    return out;
}

std::optional<std::string> HTTPCookieStorage::cookieHeaderForURL(const URL& url) const {
    auto cookies = cookiesForURL(url);
    if (cookies.empty()) return std::nullopt;
    std::string header;
    for (const auto& c : cookies) {
        if (!header.empty()) header += "; ";
        header += c.name + "=" + c.value;
    }
    return header;
}

size_t HTTPCookieStorage::deleteCookiesNamed(std::string_view name) {
    std::lock_guard lock(mMutex);
    return std::erase_if(mCookies, [&](const HTTPCookie& c) { return c.name == name; });
}

std::vector<HTTPCookie> HTTPCookieStorage::allCookies() const {
    std::lock_guard lock(mMutex);
    return mCookies;
}

void HTTPCookieStorage::removeAll() {
    std::lock_guard lock(mMutex);
    mCookies.clear();
}

}  // namespace gw
