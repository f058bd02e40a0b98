// The Gameweave server answers as HTTP says, over raw sockets: a path it has refuses another method
// with 405 and the methods it takes ("Allow"), a path it has not is 404 whatever the method; a page
// that ends its connection ends it (the next request on it is not answered); and a target's decoded
// line breaks cannot start a line of their own in the request log.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "server/gameweave/GameweaveServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::server {
namespace {

using test::RawHttpClient;

class HttpAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameweaveServer::Options options;
        options.guard = test::loopbackGuard();
        options.log = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
        server = std::make_unique<GameweaveServer>(options);
        server->start();
        host = "Host: 127.0.0.1:" + std::to_string(server->port()) + "\r\n";
    }
    // What one connection gets for `requests`, sent in one write, up to its end.
    std::string exchange(const std::string& requests) {
        RawHttpClient client(server->port());
        client.send(requests);
        client.shutdownWrite();
        return client.receiveAll();
    }

    std::unique_ptr<GameweaveServer> server;
    std::string host;
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(HttpAnswersTest, AnotherMethodIsRefusedWithTheMethodsAPathHasAndAnUnknownPathIsNotFound) {
    struct Case {
        const char* what;
        std::string request;
        std::string status;
        std::string allow;  // the Allow field, when one is due
    };
    for (const Case& c : std::vector<Case>{
             {"a path that takes posts only", "PATCH /bootstrap.xml HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 405 ", "\r\nAllow: POST\r\n"},
             {"the same, asked for", "GET /bootstrap.xml HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 405 ", "\r\nAllow: POST\r\n"},
             {"an unknown path", "PATCH /nowhere.xml HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 404 ", ""},
             {"an unknown path, with a method of the server's", "DELETE /nowhere.xml HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 404 ", ""},
         }) {
        const std::string got = exchange(c.request);
        const std::string head = got.substr(0, got.find("\r\n\r\n") + 2);
        const size_t allow = head.find("\r\nAllow: ");
        EXPECT_EQ(got.substr(0, c.status.size()), c.status) << c.what << ": " << got;
        EXPECT_EQ(allow == std::string::npos ? "" : head.substr(allow, head.find("\r\n", allow + 2) + 2 - allow), c.allow) << c.what << ": " << head;
    }
}

TEST_F(HttpAnswersTest, APageThatEndsItsConnectionEndsIt) {
    const std::string page = "GET /web_views/dashboard_welcome HTTP/1.1\r\n" + host + "\r\n";
    RawHttpClient client(server->port());
    client.send(page + page);
    const std::string got = client.receiveAll();
    EXPECT_TRUE(client.closed());
    EXPECT_EQ(RawHttpClient::count(got, "HTTP/1.1 200 "), 1u) << got.substr(0, 400);
    EXPECT_EQ(RawHttpClient::count(got, "Connection: "), 1u) << got.substr(0, 400);
}

TEST_F(HttpAnswersTest, ATargetsLineBreaksStayInItsLineOfTheLog) {
    exchange("GET /a%0D%0AGET%20/forged.xml%20-%3E%20200 HTTP/1.1\r\n" + host + "\r\n");
    std::lock_guard lock(mutex);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find_first_of("\r\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("/a%0D%0AGET /forged.xml -> 200"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace gw::server
