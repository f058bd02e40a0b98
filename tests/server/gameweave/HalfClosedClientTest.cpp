// The Gameweave server answers a client that shut its side after its request: a signed name change
// sent raw, then the end of the client's stream, is stored and answered.
#include <gtest/gtest.h>

#include <string>

#include "server/gameweave/GameweaveServer.h"
#include "tests/server/gameweave/ServerTestSupport.h"
#include "tests/support/RawHttpClient.h"

namespace gw::server {
namespace {

using test::RawHttpClient;

TEST(GameweaveServerHalfClosedTest, ANameChangeOfAClientThatShutItsSideIsStoredAndAnswered) {
    GameweaveServer::Options options = test::withLoopbackGuard<GameweaveServer::Options>();
    options.consumers = {{"key", "secret"}};
    GameweaveServer server(options);
    server.start();
    const int64_t player = server.state().users.create("Before").id;
    const auto token = server.state().tokens.issueAccessToken("key", player, 0);
    for (int i = 0; i < 10; ++i) {
        // The form signed as the SDK signs it, sent raw.
        const std::string name = "Renamed " + std::to_string(i);
        FormParameters params;
        params.add("user[name]", name);
        RawHttpClient client(server.port());
        client.send(test::signedRawPost("127.0.0.1:" + std::to_string(server.port()), "users/update_name.xml", params, "key", "secret",
                                        token.token, token.secret));
        client.shutdownWrite();
        const std::string got = client.receiveAll();
        EXPECT_EQ(got.substr(0, 13), "HTTP/1.1 200 ") << got;
        EXPECT_NE(got.find(name), std::string::npos) << got;
        EXPECT_EQ(server.state().users.find(player)->name, name);
    }
}

}  // namespace
}  // namespace gw::server
