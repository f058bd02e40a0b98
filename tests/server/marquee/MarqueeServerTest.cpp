// The loopback Marquee server keeps a bounded record of its requests, however many come and however
// long their paths.
#include <gtest/gtest.h>

#include <httplib.h>

#include <string>

#include "server/marquee/MarqueeServer.h"
#include "tests/support/LoadedMachine.h"

namespace gw::test {
namespace {

TEST(MarqueeServerRecord, ManyRequestsOfLongPathsKeepABoundedRecord) {
    MarqueeServer marquee(loopbackGuard());
    ASSERT_TRUE(marquee.start());
    httplib::Client client("127.0.0.1", marquee.port());
    client.set_keep_alive(true);
    // More requests than are kept, the last of them of long paths.
    const std::string longName(60 * 1024, 'a');
    const size_t requests = MarqueeServer::kKeptRequests + 100;
    for (size_t i = 0; i < requests; ++i) {
        auto reply = client.Get("/services/" + (i + 10 < requests ? "s" + std::to_string(i) : longName) + "/?publisher=none");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 403);
    }
    client.Get("/games/orbit/");
    const std::vector<std::string> paths = marquee.requestPaths();
    ASSERT_EQ(paths.size(), MarqueeServer::kKeptRequests);
    for (const std::string& path : paths) EXPECT_LE(path.size(), MarqueeServer::kKeptPathBytes);
    EXPECT_EQ(paths.back(), "/games/orbit/") << "the latest are kept";
    EXPECT_EQ(marquee.refusedCount(), static_cast<int>(requests));
}

}  // namespace
}  // namespace gw::test
