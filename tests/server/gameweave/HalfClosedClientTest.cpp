// The Gameweave server answers a client that shut its side after its request: a signed name change
// sent raw, then the end of the client's stream, is stored and answered.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/OAuthVerifier.h"
#include "server/http/FormParameters.h"
#include "tests/support/RawHttpClient.h"

namespace gw::server {
namespace {

using test::RawHttpClient;

// Ten rounds share one server, one player and one access token, each on a connection of its own. A
// round builds an OAuth form, signs it, writes it as one raw POST, shuts the sending side and then
// reads the reply. Both the reply and the stored user must carry that round's name.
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
        params.add("oauth_token", token.token);
        params.add("oauth_consumer_key", "key");
        params.add("oauth_signature_method", "HMAC-SHA1");
        params.add("oauth_timestamp", std::to_string(std::time(nullptr)));
        // The round's number keeps nonces apart when several rounds fall in the same second and so
        // share a timestamp.
        params.add("oauth_nonce", "half-closed-" + std::to_string(i));
        params.add("oauth_version", "1.0");
        const std::string host = "127.0.0.1:" + std::to_string(server.port());
        // Taken before oauth_signature joins the form, as a signature cannot cover itself; the URL
        // names the same host and port as the Host header below.
        const std::string base = OAuthVerifier::signatureBaseString("POST", "http://" + host + "/users/update_name.xml", params);
        params.add("oauth_signature", OAuthVerifier::hmacSha1Base64(OAuthVerifier::signingKey("secret", token.secret), base));
        std::string form;
        // Names and values are encoded before joining, so round 0 sends
        // user%5Bname%5D=Renamed%200, and Content-Length counts these encoded bytes.
        for (const auto& [key, value] : params.pairs()) form += (form.empty() ? "" : "&") + percentEncode(key) + "=" + percentEncode(value);

        RawHttpClient client(server.port());
        client.send("POST /users/update_name.xml HTTP/1.1\r\nHost: " + host +
                    "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form);
        client.shutdownWrite();
        const std::string got = client.receiveAll();
        EXPECT_EQ(got.substr(0, 13), "HTTP/1.1 200 ") << got;
        EXPECT_NE(got.find(name), std::string::npos) << got;
        // Each round's name is new, so one left by the round before cannot pass here.
        EXPECT_EQ(server.state().users.find(player)->name, name);
    }
}

}  // namespace
}  // namespace gw::server
