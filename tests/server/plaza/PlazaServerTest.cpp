// The loopback Plaza server against hostile clients: wrong passwords at one account from sixty loopback
// addresses are bounded for the account while its owner, from his own address, still logs in; and
// what the server keeps of requests (permissions, stories, sessions, paths) is bounded.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <string>

#include "server/plaza/PlazaServer.h"
#include "server/store/LoginThrottle.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::test {
namespace {

using server::PlazaServer;
constexpr uint64_t kPlazaUid = 100000000001ULL;

class PlazaServerTest : public ::testing::Test {
protected:
    static PlazaServer::Options options(std::atomic<int64_t>& clock) {
        PlazaServer::Options o;
        o.users = {{kPlazaUid, "plaza@example.com", "plaza-pass", "Pat Plaza"}};
        o.guard = loopbackGuard();
        o.clock = [&clock] { return clock.load(); };
        return o;
    }
    // The login page's answer to a post of `email` and `password` from 127.0.0.<source>: "in", "wrong"
    // or "wait".
    std::string login(const std::string& email, const std::string& password, int source) {
        auto encoded = [](const std::string& text) {
            std::string out;
            for (unsigned char c : text) {
                char escape[4];
                std::snprintf(escape, sizeof escape, "%%%02X", c);
                out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(escape);
            }
            return out;
        };
        const std::string body = "api_key=brainloaf-plaza-key&next=" + encoded("plazaconnect://success") + "&email=" + encoded(email) +
                                 "&pass=" + encoded(password);
        RawHttpClient client(plaza.port(), source);
        client.send("POST /login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
        const std::string page = client.receiveAll();
        if (page.find("auth_token=") != std::string::npos) return "in";
        if (page.find("Incorrect e-mail address or password.") != std::string::npos) return "wrong";
        if (page.find("Too many wrong passwords. Please try again in ") != std::string::npos) return "wait";
        return page;
    }

    std::atomic<int64_t> clock{1'800'000'000};
    PlazaServer plaza{options(clock)};
};

TEST_F(PlazaServerTest, GuessesAtOneAccountFromManyAddressesAreBoundedWhileItsOwnerLogsIn) {
    EXPECT_EQ(login("plaza@example.com", "plaza-pass", 1), "in");
    // Sixty addresses guess five times each: never enough at one address to wait there.
    size_t checked = 0, waited = 0;
    for (int source = 10; source < 70; ++source) {
        for (int i = 0; i < 5; ++i) {
            const std::string answer = login("Plaza@example.com ", "guess-" + std::to_string(i), source);
            checked += answer == "wrong";
            waited += answer == "wait";
        }
    }
    EXPECT_GE(checked, static_cast<size_t>(server::LoginThrottle::kAccountFreeFailures));
    EXPECT_LE(checked, 50u);
    EXPECT_EQ(checked + waited, 300u);
    // The owner, from his address, still logs in; from one of the guessers' his right password is not
    // even looked at while the account waits, and is once the wait is over.
    EXPECT_EQ(login("plaza@example.com", "plaza-pass", 1), "in");
    EXPECT_EQ(login("plaza@example.com", "plaza-pass", 12), "wait");
    clock += server::LoginThrottle::kLongestWait;
    EXPECT_EQ(login("plaza@example.com", "plaza-pass", 12), "in");
}

TEST_F(PlazaServerTest, WhatItKeepsOfRequestsIsBounded) {
    const std::string session = plaza.openSession(kPlazaUid);
    httplib::Client client("127.0.0.1", plaza.port());
    const std::string large(200 * 1024, 'x');
    auto post = [&](const std::string& path, httplib::Params params) {
        params.emplace("session_key", session);
        auto reply = client.Post(path, params);
        return reply ? reply->status : 0;
    };
    // Permissions: a name that is none is not kept, nor one granted already.
    for (const std::string& perm : {std::string("publish_stream"), large, std::string("publish_stream"), std::string("Offline Access")})
        EXPECT_EQ(post("/connect/prompt_permission.php", {{"ext_perm", perm}, {"next", "plazaconnect:success"}}), 200);
    for (int i = 0; i < 40; ++i) post("/connect/prompt_permission.php", {{"ext_perm", "perm_" + std::to_string(i)}});
    const std::vector<std::string> granted = plaza.permissions(kPlazaUid);
    EXPECT_EQ(granted.size(), PlazaServer::kMaxPermissions);
    EXPECT_EQ(granted.front(), "publish_stream");
    // A body of megabytes is refused before it is held; stories within the bound of a body are kept,
    // the latest within the bound of the stream.
    EXPECT_EQ(post("/connect/prompt_feed.php", {{"publish", "1"}, {"attachment", std::string(4 << 20, 'x')}}), 413);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(post("/connect/prompt_feed.php", {{"publish", "1"}, {"attachment", std::to_string(i) + large}}), 200);
    const std::vector<std::string> stories = plaza.stories();
    size_t bytes = 0;
    for (const std::string& story : stories) bytes += story.size();
    EXPECT_LE(bytes, PlazaServer::kKeptStoryBytes);
    ASSERT_FALSE(stories.empty());
    EXPECT_EQ(stories.back().front(), '7');
    // Sessions: a user holds the latest few; an older one ends.
    std::vector<std::string> keys{session};
    for (size_t i = 0; i < PlazaServer::kKeysPerUser; ++i) keys.push_back(plaza.openSession(kPlazaUid));
    EXPECT_FALSE(plaza.isSession(kPlazaUid, keys.front()));
    EXPECT_TRUE(plaza.isSession(kPlazaUid, keys.back()));
    // Paths: the latest.
    for (size_t i = 0; i < PlazaServer::kKeptRequests; ++i) client.Get("/translations/AppleToPzLocales.plist");
    EXPECT_EQ(plaza.requests().size(), PlazaServer::kKeptRequests);
}

// Plaza's clients end a multipart body with the separator of its last part and no closing
// delimiter: such a story is read; a body cut inside a part is not.
TEST_F(PlazaServerTest, AMultipartBodyEndedByItsLastSeparatorIsRead) {
    const std::string session = plaza.openSession(kPlazaUid);
    const std::string boundary = "5r0cgXlq6aFBeXdzLddoHyNpEuZLuwRCUdpu7v9g";
    auto part = [&](const std::string& name, const std::string& value) {
        return "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n--" + boundary + "\r\n";
    };
    const std::string whole = "--" + boundary + "\r\n" + part("session_key", session) + part("publish", "1") +
                              part("attachment", "{\"name\":\"Brainloaf\"}");
    const std::string cut = "--" + boundary + "\r\n" + part("session_key", session) + part("publish", "1") +
                            "Content-Disposition: form-data; name=\"attachment\"\r\n\r\n{\"name\":\"Cut";
    httplib::Client client("127.0.0.1", plaza.port());
    for (const std::string& body : {whole, cut}) {
        auto reply = client.Post("/connect/prompt_feed.php", body, "multipart/form-data; boundary=" + boundary);
        ASSERT_TRUE(reply);
    }
    EXPECT_EQ(plaza.stories(), std::vector<std::string>{"{\"name\":\"Brainloaf\"}"});
}

}  // namespace
}  // namespace gw::test
