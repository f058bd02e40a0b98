// GuardedHttpServer's bound on the bytes all connections hold, against clients of many addresses that
// ask for replies held whole and never read them: the replies stay within the bound however many ask
// (a reply to a request that changes nothing, finding no room, is refused and its body let go; one to
// a request that may have changed something is written, its work done), and once they have stalled,
// or while their address holds more than the reader's, they give way to the requests and replies of
// a client that reads, as do requests pipelined ahead of the one answered.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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
    // Every bound in time long but the stall time: the tests here bound bytes.
    void serve(std::chrono::milliseconds stallTime, size_t bound = kHeldRepliesBound) {
        http = std::make_unique<GuardedHttpServer>(test::loopbackGuard([&](HttpGuardOptions& g) {
            g.maxHeldBytes = bound;
            g.stallTime = stallTime;
            g.costlyWorkers = 1;
            g.costlyQueuePerAddress = 64;
        }));
        const auto picture = [this](const HttpRequest&, HttpReply& res) {
            res.setContent(std::string(kHeldReplyBody, 'p'), "image/jpeg");
            ++made;
        };
        http->route("GET", "/picture", picture);
        http->route("POST", "/picture", picture);
        http->route("POST", "/size", [](const HttpRequest& req, HttpReply& res) { res.setContent(std::to_string(req.body.size()), "text/plain"); });
        // Answered by the one costly thread, which waits until the test ends.
        http->route("GET", "/wait", [this](const HttpRequest&, HttpReply& res) {
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return release; });
            res.setContent("done", "text/plain");
        });
        // The loop asks this of every request's head: for /busy it is held there until the test frees it.
        http->setCostlyRequests([this](const HttpRequest& req) {
            if (req.path() == "/busy") {
                std::unique_lock lock(mutex);
                loopHeld = true;
                released.notify_all();
                released.wait(lock, [this] { return loopFreed || release; });
            }
            return req.path() == "/wait";
        });
        port = http->listen("127.0.0.1", 0);
    }
    void TearDown() override {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }
    // Holds the loop on a request for /busy from 127.0.0.`source` until freeLoop(): the client.
    std::unique_ptr<RawHttpClient> holdLoop(int source) {
        auto busy = std::make_unique<RawHttpClient>(port, source);
        busy->send("GET /busy HTTP/1.1\r\nHost: x\r\n\r\n");
        std::unique_lock lock(mutex);
        EXPECT_TRUE(released.wait_for(lock, kHeldRepliesWait, [this] { return loopHeld; })) << "the loop never read /busy";
        return busy;
    }
    void freeLoop() {
        {
            std::lock_guard lock(mutex);
            loopFreed = true;
        }
        released.notify_all();
    }
    // `count` strangers of `addresses` addresses (127.0.0.10 and on) that ask for the picture with
    // `method` and never read it; their receive buffers are small, so the kernel takes little of it.
    std::vector<std::unique_ptr<RawHttpClient>> strangers(int count, int addresses, const std::string& method) {
        std::vector<std::unique_ptr<RawHttpClient>> asking;
        for (int i = 0; i < count; ++i) {
            asking.push_back(std::make_unique<RawHttpClient>(port, 10 + i % addresses, 4096));
            asking.back()->send(method + " /picture HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
        }
        return asking;
    }
    // The picture asked for from 127.0.0.1 and read whole: the reply.
    std::string readPicture() {
        RawHttpClient reader(port);
        reader.send("GET /picture HTTP/1.1\r\nHost: x\r\n\r\n");
        return reader.receive([](const std::string& text) {
            const size_t head = text.find("\r\n\r\n");
            return head != std::string::npos && text.size() - head - 4 >= kHeldReplyBody;
        });
    }

    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    bool loopHeld = false, loopFreed = false;
    std::unique_ptr<GuardedHttpServer> http;
    int port = 0;
    std::atomic<int> made{0};
};

TEST_F(HeldRepliesTest, RepliesNobodyTakesStayWithinTheBoundAndGiveWayOnceStalled) {
    struct Case {
        const char* method;
        bool refusable;  // its replies may be refused for room
    };
    serve(kHeldRepliesStall);
    for (const Case& c : {Case{"GET", true}, Case{"POST", false}}) {
        // Eighty clients of forty addresses ask for 256 KiB each, ten times what the bound holds, and
        // never read.
        made = 0;
        const auto strangers = this->strangers(80, 40, c.method);
        // What each stranger was answered, peeked at without taking it: its status, or "" for a
        // connection the server dropped before any of its reply reached it.
        const auto statusOf = [](RawHttpClient& stranger) {
            char line[12];
            const ssize_t n = ::recv(stranger.fd(), line, sizeof line, MSG_PEEK | MSG_DONTWAIT);
            if (n == sizeof line) return std::string(line + 9, 3);
            return std::string(n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ? "" : "?");
        };
        const auto answered = [&](const std::string& status) {
            return static_cast<int>(std::count_if(strangers.begin(), strangers.end(), [&](auto& stranger) { return statusOf(*stranger) == status; }));
        };
        const auto ended = [&] { return 80 - answered("?"); };
        size_t peak = 0;
        const auto end = std::chrono::steady_clock::now() + kHeldRepliesWait;
        while (ended() < 80 && std::chrono::steady_clock::now() < end) {
            peak = std::max(peak, http->heldBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(ended(), 80) << c.method;
        // The replies that found room stall once their clients have taken none of them for the stall
        // time.
        for (const auto stalled = std::chrono::steady_clock::now() + 2 * kHeldRepliesStall; std::chrono::steady_clock::now() < stalled;) {
            peak = std::max(peak, http->heldBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const int served = answered("200"), refused = answered("503"), dropped = answered("");
        EXPECT_EQ(served + refused + dropped, 80) << c.method;
        EXPECT_GT(served, 0) << c.method;
        if (c.refusable) {
            // Most were refused, as requests or as replies without room, or gave way.
            EXPECT_LE(peak, kHeldRepliesBound) << c.method;
            EXPECT_GT(refused + dropped, 40) << c.method;
        } else {
            // Requests past the bound may be refused on arrival, but a request worked is never answered
            // as refused.
            EXPECT_EQ(refused, 80 - made) << c.method;
        }

        // A client that reads: an upload of 1 MiB at full speed, and the picture read whole, each taken
        // while the stalled replies hold the room (they give way).
        RawHttpClient honest(port);
        honest.send("POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n" + std::string(1 << 20, 'u'));
        const std::string uploaded = honest.receive([](const std::string& text) { return text.find("\r\n\r\n1048576") != std::string::npos; });
        EXPECT_EQ(uploaded.substr(0, 13), "HTTP/1.1 200 ") << c.method << ": " << uploaded.substr(0, 200);
        const std::string picture = readPicture();
        EXPECT_EQ(picture.substr(0, 13), "HTTP/1.1 200 ") << c.method << ": " << picture.substr(0, 200);
        EXPECT_EQ(picture.size() - picture.find("\r\n\r\n") - 4, kHeldReplyBody) << c.method;
    }
}

TEST_F(HeldRepliesTest, AReaderTakesRoomFromTheAddressHoldingTheMostBeforeAnyReplyStalled) {
    // Forty strangers of two addresses hold the room with replies they never take, which never stall
    // here. A reader from an address holding less is given room by the address holding the most, for
    // its picture as for an upload, however often it comes.
    serve(std::chrono::seconds(static_cast<int>(test::kRealTimeBound)));
    auto strangers = this->strangers(40, 2, "GET");
    // More come while the kernel's taking the start of their replies leaves room for a picture.
    const auto end = std::chrono::steady_clock::now() + kHeldRepliesWait;
    for (int more = 0; http->heldBytes() + kHeldReplyBody <= kHeldRepliesBound && std::chrono::steady_clock::now() < end; ++more) {
        const int before = made;
        if (more > 0) strangers.push_back(std::move(this->strangers(1, 1, "GET").front()));
        for (const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
             (made < 40 || made == before) && std::chrono::steady_clock::now() < std::max(settled, end);)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(http->heldBytes() + kHeldReplyBody, kHeldRepliesBound) << "the strangers never held the room";
    for (int i = 0; i < 5; ++i) {
        const std::string picture = readPicture();
        EXPECT_EQ(picture.substr(0, 13), "HTTP/1.1 200 ") << i << ": " << picture.substr(0, 200);
        EXPECT_EQ(picture.size() - picture.find("\r\n\r\n") - 4, kHeldReplyBody) << i;
    }
    RawHttpClient honest(port);
    honest.send("POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: 524288\r\n\r\n" + std::string(512 << 10, 'u'));
    const std::string uploaded = honest.receive([](const std::string& text) { return text.find("\r\n\r\n524288") != std::string::npos; });
    EXPECT_EQ(uploaded.substr(0, 13), "HTTP/1.1 200 ") << uploaded.substr(0, 200);
}

TEST_F(HeldRepliesTest, RequestsPipelinedAheadGiveWayToAnAddressHoldingLess) {
    // Forty clients of two addresses each send a request that waits for its worker and 60 KiB of
    // requests behind it, more than the bound holds in all, and never read. An upload from an address
    // holding less is taken: the requests read ahead of the one answered give way.
    serve(std::chrono::seconds(static_cast<int>(test::kRealTimeBound)));
    std::string pipelined = "GET /wait HTTP/1.1\r\nHost: x\r\n\r\n";
    while (pipelined.size() < (60 << 10)) pipelined += "GET /picture HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::unique_ptr<RawHttpClient>> strangers;
    for (int i = 0; i < 40; ++i) {
        strangers.push_back(std::make_unique<RawHttpClient>(port, 10 + i % 2, 4096));
        strangers.back()->send(pipelined);
    }
    const auto end = std::chrono::steady_clock::now() + kHeldRepliesWait;
    while (http->heldBytes() + (512 << 10) <= kHeldRepliesBound && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(http->heldBytes() + (512 << 10), kHeldRepliesBound) << "the strangers never held the room";
    RawHttpClient honest(port);
    honest.send("POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: 524288\r\n\r\n" + std::string(512 << 10, 'u'));
    const std::string uploaded = honest.receive([](const std::string& text) { return text.find("\r\n\r\n524288") != std::string::npos; });
    EXPECT_EQ(uploaded.substr(0, 13), "HTTP/1.1 200 ") << uploaded.substr(0, 200);
}

TEST_F(HeldRepliesTest, AReplyWaitingForTheBusyLoopHasNotStalled) {
    // A reader's picture, larger than the bound, is on its way when the loop is held elsewhere for
    // twice the stall time, while the reader takes all the kernel had of it. A request then needs room
    // that the picture holds: the picture has not stalled (the loop wrote nothing), so it goes on, and
    // the request, from the reader's own address, is refused.
    serve(kHeldRepliesStall, 128 << 10);
    RawHttpClient reader(port, 10, 4096);
    reader.send("GET /picture HTTP/1.1\r\nHost: x\r\n\r\n");
    reader.receive([](const std::string& text) { return !text.empty(); });
    auto busy = holdLoop(10);
    const auto freed = std::chrono::steady_clock::now() + 2 * kHeldRepliesStall;
    reader.receive([](const std::string&) { return false; }, kHeldRepliesStall / 2);
    std::this_thread::sleep_until(freed);
    freeLoop();
    const std::string picture = reader.receive([](const std::string& text) {
        const size_t head = text.find("\r\n\r\n");
        return head != std::string::npos && text.size() - head - 4 >= kHeldReplyBody;
    });
    EXPECT_FALSE(reader.reset());
    EXPECT_EQ(picture.substr(0, 13), "HTTP/1.1 200 ") << picture.substr(0, 200);
    EXPECT_EQ(picture.size() - picture.find("\r\n\r\n") - 4, kHeldReplyBody);
    EXPECT_EQ(busy->receive([](const std::string& text) { return text.size() >= 12; }).substr(0, 12), "HTTP/1.1 503");
}

}  // namespace
}  // namespace gw::server
