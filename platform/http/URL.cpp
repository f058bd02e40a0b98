/*
 * Splits a URL's text at its delimiters and rebuilds one from a base and a reference. parse cuts
 * from the outside in: scheme, authority, then fragment and query off the end, leaving the path.
 * resolve only assembles a text and hands it back to parse, so its result obeys the same rules and
 * its parts agree with its text.
 */
#include "platform/http/URL.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/foundation/Ascii.h"

namespace gw {
namespace {

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view path) {
    std::vector<std::string> out;
    bool absolute = !path.empty() && path[0] == '/';
    size_t i = absolute ? 1 : 0;
    bool trailingSlash = false;
    // The bound is inclusive so that a final slash yields one last empty segment: "/a/" gives "a"
    // and "", which join back to "/a/".
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view seg = path.substr(i, j - i);
        trailingSlash = false;
        if (seg == "..") {
            // A ".." with nothing left to remove is dropped, so "/../x" becomes "/x".
            if (!out.empty()) out.pop_back();
            trailingSlash = true;
        } else if (seg == ".") {
            trailingSlash = true;
        } else {
            out.emplace_back(seg);
        }
        i = j + 1;
    }
    std::string result = absolute ? "/" : "";
    for (size_t k = 0; k < out.size(); ++k) {
        if (k) result += '/';
        result += out[k];
    }
    // A path ending in a dot segment names a directory: "/a/b/.." becomes "/a/". For "/a/.." the
    // result is already "/" and gets no second slash.
    if (trailingSlash && (result.empty() || result.back() != '/')) result += '/';
    return result;
}

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
    size_t colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    URL url;
    url.mText = std::string(text);
    url.mScheme = Ascii::lowered(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 3);
    size_t authEnd = rest.find_first_of("/?#");
    if (authEnd == std::string_view::npos) authEnd = rest.size();
    url.mAuthority = std::string(rest.substr(0, authEnd));
    std::string_view hostPort = url.mAuthority;
    // User information ends at the last "@", so the host of "a@b@h" is "h".
    if (size_t at = hostPort.rfind('@'); at != std::string_view::npos) hostPort = hostPort.substr(at + 1);
    std::string_view portText;
    // A bracketed IPv6 address has colons of its own, so the port is looked for after the bracket:
    // "[::1]:8080" gives "::1" and 8080.
    if (!hostPort.empty() && hostPort[0] == '[') {
        size_t close = hostPort.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        url.mHost = Ascii::lowered(hostPort.substr(1, close - 1));
        if (close + 1 < hostPort.size() && hostPort[close + 1] == ':') portText = hostPort.substr(close + 2);
    } else {
        size_t c = hostPort.rfind(':');
        url.mHost = Ascii::lowered(hostPort.substr(0, c));
        if (c != std::string_view::npos) portText = hostPort.substr(c + 1);
    }
    if (!portText.empty()) {
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return std::nullopt;
        int port = std::stoi(std::string(portText));
        if (port > 65535) return std::nullopt;
        url.mPort = port;
    }
    rest = rest.substr(authEnd);
    // The fragment comes off first because it may contain "?": "/p#a?b" has no query.
    size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        url.mFragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    size_t q = rest.find('?');
    if (q != std::string_view::npos) {
        url.mQuery = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    url.mPath = std::string(rest);
    return url;
}

std::string URL::withoutQuery() const {
    size_t cut = mText.find('?');
    // With neither mark, cut stays npos and substr returns the whole text.
    if (cut == std::string::npos) cut = mText.find('#');
    return mText.substr(0, cut);
}

URL URL::resolve(std::string_view reference) const {
    if (auto absolute = parse(reference)) return *absolute;
    std::string prefix = mScheme + "://";
    std::string target;
    if (reference.starts_with("//")) {
        target = mScheme + ":" + std::string(reference);
    } else {
        std::string_view ref = reference;
        std::string fragment, query;
        // Fragment and query keep their leading marks here, so that they can be appended as they
        // are.
        if (size_t h = ref.find('#'); h != std::string_view::npos) {
            fragment = std::string(ref.substr(h));
            ref = ref.substr(0, h);
        }
        if (size_t q = ref.find('?'); q != std::string_view::npos) {
            query = std::string(ref.substr(q));
            ref = ref.substr(0, q);
        }
        std::string path;
        // "?x" keeps the base path with a new query, "#f" keeps both path and query, and an empty
        // reference drops only the base's fragment.
        if (ref.empty()) {
            path = mPath;
            if (query.empty() && mQuery) query = "?" + *mQuery;
        } else if (ref[0] == '/') {
            path = removeDotSegments(ref);
        } else {
            // Keeps the base up to its last slash: "/a/b" with "../c" gives "/a/../c", then "/c".
            std::string base = mPath.empty() ? "/" : mPath.substr(0, mPath.rfind('/') + 1);
            path = removeDotSegments(base + std::string(ref));
        }
        target = prefix + mAuthority + path + query + fragment;
    }
    auto resolved = parse(target);
    // A reference that makes no valid URL, such as "//h:99999/", gives back this URL unchanged,
    // and the caller gets no other sign of it.
    return resolved ? *resolved : *this;
}

}  // namespace gw
