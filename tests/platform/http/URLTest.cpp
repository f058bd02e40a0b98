// Splitting and resolving URLs.
#include <gtest/gtest.h>

#include "platform/http/URL.h"

namespace gw {
namespace {

TEST(URLTest, Parts) {
    auto u = URL::parse("HTTP://User@API.Example.com:8080/a/b?x=1&y=2#frag");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->scheme(), "http");
    EXPECT_EQ(u->host(), "api.example.com");
    EXPECT_EQ(u->port(), 8080);
    EXPECT_EQ(u->path(), "/a/b");
    EXPECT_EQ(u->query(), "x=1&y=2");
    // Scheme and host are compared in lower case above, but this keeps the spelling of the input.
    // The fragment goes along with the query.
    EXPECT_EQ(u->withoutQuery(), "HTTP://User@API.Example.com:8080/a/b");
    auto bare = URL::parse("https://example.com");
    EXPECT_EQ(bare->path(), "");
    // An absent query is no value at all, not an empty string.
    EXPECT_FALSE(bare->query());
    // Port 99999 is above the highest port, 65535.
    for (const char* bad : {"", "example.com/x", "://x", "http://h:99999/", "http://h:8x/", "ht tp://h/"}) EXPECT_FALSE(URL::parse(bad)) << bad;
}

TEST(URLTest, ResolvesReferences) {
    // The base path ends in a slash, so references land below /api/v1/, and ../x climbs one level
    // to /api/x. Only the empty reference keeps the base's query.
    auto base = *URL::parse("http://h.com/api/v1/?q=1");
    const std::pair<const char*, const char*> cases[] = {
        {"users.xml", "http://h.com/api/v1/users.xml"},
        {"/oauth/request_token", "http://h.com/oauth/request_token"},
        {"../x", "http://h.com/api/x"},
        {"a/./b/../c?z=2", "http://h.com/api/v1/a/c?z=2"},
        {"https://other.org/p", "https://other.org/p"},
        {"//cdn.h.com/i.png", "http://cdn.h.com/i.png"},
        {"", "http://h.com/api/v1/?q=1"},
    };
    for (auto [ref, want] : cases) EXPECT_EQ(base.resolve(ref).absoluteString(), want) << ref;
}

}  // namespace
}  // namespace gw
