#pragma once
// An absolute URL split into its parts, as the request layers need it: scheme, host, port, path and
// query. Parsing is lenient (what a server or a setting hands us is kept as written); a text that has
// no "scheme://" is not a URL and parse() answers nothing.

#include <optional>
#include <string>
#include <string_view>

namespace gw {

class URL {
public:
    // Nothing when `text` has no scheme followed by "://".
    static std::optional<URL> parse(std::string_view text);

    // `reference` resolved against this URL (RFC 3986 section 5.2, dot segments removed): an absolute
    // reference stands alone, "/x" replaces the path, "x" replaces the last path segment.
    URL resolve(std::string_view reference) const;

    // The whole URL as written (scheme, authority, path, query, fragment).
    const std::string& absoluteString() const { return mText; }
    const std::string& scheme() const { return mScheme; }
    // Lower-cased host name or address without brackets; empty when the URL has none.
    const std::string& host() const { return mHost; }
    // The port written in the URL, or nothing.
    std::optional<int> port() const { return mPort; }
    // The path as written ("" when the URL has none).
    const std::string& path() const { return mPath; }
    // The text after "?" up to any "#"; nothing when there is no "?".
    const std::optional<std::string>& query() const { return mQuery; }
    // The text before "?" (or before "#" when there is no query).
    std::string withoutQuery() const;

private:
    std::string mText;
    std::string mScheme;
    std::string mAuthority;  // as written, with any user information and port
    std::string mHost;
    std::optional<int> mPort;
    std::string mPath;
    std::optional<std::string> mQuery;
    std::optional<std::string> mFragment;
};

}  // namespace gw
