// GuardedHttpServer's bound on the bytes all connections hold, against clients of many addresses that
// ask for replies held whole and never read them: the replies stay within the bound however many ask
// (a reply to a request that changes nothing, finding no room, is refused and its body let go; one to
// a request that may have changed something is written, its work done), and once they have stalled
// they give way to the requests and replies of a client that reads.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/http/GuardedHttpServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::server {
namespace {

using test::RawHttpClient;

constexpr size_t kHeldRepliesBound = 2 << 20;
constexpr size_t kHeldReplyBody = 256 << 10;
constexpr std::chrono::milliseconds kHeldRepliesStall{500};
constexpr std::chrono::seconds kHeldRepliesWait{static_cast<int>(test::kRealTimeBound)};

class HeldRepliesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto picture = [this](const HttpRequest&, HttpReply& res) {
            res.setContent(std::string(kHeldReplyBody, 'p'), "image/jpeg");
            ++made;
        };
        http.route("GET", "/picture", picture);
        http.route("POST", "/picture", picture);
        http.route("POST", "/size", [](const HttpRequest& req, HttpReply& res) { res.setContent(std::to_string(req.body.size()), "text/plain"); });
        port = http.listen("127.0.0.1", 0);
    }

    // Every bound in time long but the stall time: the tests here bound bytes.
    GuardedHttpServer http{test::loopbackGuard([](HttpGuardOptions& g) {
        g.maxHeldBytes = kHeldRepliesBound;
        g.stallTime = kHeldRepliesStall;
    })};
    int port = 0;
    std::atomic<int> made{0};
};

TEST_F(HeldRepliesTest, RepliesNobodyTakesStayWithinTheBoundAndGiveWayOnceStalled) {
    struct Case {
        const char* method;
        bool refusable;  // its replies may be refused for room
    };
    for (const Case& c : {Case{"GET", true}, Case{"POST", false}}) {
        // Eighty clients of forty addresses ask for 256 KiB each, ten times what the bound holds, and
        // never read; their receive buffers are small, so the kernel takes little of each reply.
        made = 0;
        std::vector<std::unique_ptr<RawHttpClient>> strangers;
        for (int i = 0; i < 80; ++i) {
            strangers.push_back(std::make_unique<RawHttpClient>(port, 10 + i % 40, 4096));
            strangers.back()->send(std::string(c.method) + " /picture HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
        }
        // What each stranger was answered, peeked at without taking it.
        const auto answered = [&](const char* status) {
            int count = 0;
            for (auto& stranger : strangers) {
                char line[12];
                count += ::recv(stranger->fd(), line, sizeof line, MSG_PEEK | MSG_DONTWAIT) == sizeof line &&
                         std::string(line, sizeof line).find(status) != std::string::npos;
            }
            return count;
        };
        size_t peak = 0;
        const auto end = std::chrono::steady_clock::now() + kHeldRepliesWait;
        while (answered("HTTP/1.1") < 80 && std::chrono::steady_clock::now() < end) {
            peak = std::max(peak, http.heldBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(answered("HTTP/1.1"), 80) << c.method;
        // The replies that found room stall once their clients have taken none of them for the stall
        // time.
        for (const auto stalled = std::chrono::steady_clock::now() + 2 * kHeldRepliesStall; std::chrono::steady_clock::now() < stalled;) {
            peak = std::max(peak, http.heldBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const int served = answered(" 200"), refused = answered(" 503");
        EXPECT_EQ(served + refused, 80) << c.method;
        EXPECT_GT(served, 0) << c.method;
        if (c.refusable) {
            // Most were refused, as requests or as replies without room.
            EXPECT_LE(peak, kHeldRepliesBound) << c.method;
            EXPECT_GT(refused, 40) << c.method;
        } else {
            // Requests past the bound may be refused on arrival, but a request worked is answered.
            EXPECT_EQ(served, made) << c.method;
        }

        // A client that reads: an upload of 1 MiB at full speed, and the picture read whole, each taken
        // while the stalled replies hold the room (they give way).
        RawHttpClient honest(port);
        honest.send("POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n" + std::string(1 << 20, 'u'));
        const std::string uploaded = honest.receive([](const std::string& text) { return text.find("\r\n\r\n1048576") != std::string::npos; });
        EXPECT_EQ(uploaded.substr(0, 13), "HTTP/1.1 200 ") << c.method << ": " << uploaded.substr(0, 200);
        RawHttpClient reader(port);
        reader.send("GET /picture HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string picture = reader.receive([](const std::string& text) {
            const size_t head = text.find("\r\n\r\n");
            return head != std::string::npos && text.size() - head - 4 >= kHeldReplyBody;
        });
        EXPECT_EQ(picture.substr(0, 13), "HTTP/1.1 200 ") << c.method << ": " << picture.substr(0, 200);
        EXPECT_EQ(picture.size() - picture.find("\r\n\r\n") - 4, kHeldReplyBody) << c.method;
    }
}

}  // namespace
}  // namespace gw::server
