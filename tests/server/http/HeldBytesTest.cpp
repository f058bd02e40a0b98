// GuardedHttpServer's bound on the bytes all connections hold, against strangers from many addresses,
// each holding little: an upload arriving at a fair pace (or at full speed) is taken while the others
// hold the bound with unfinished bodies that stalled or trickle, which give way to it (with a 503 their
// clients read); a whole request waiting for a worker never gives way for bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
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

constexpr size_t kHeldBound = 4 << 20;
constexpr std::chrono::seconds kHeldWait{static_cast<int>(test::kRealTimeBound)};
constexpr size_t kHeldUpload = 1536 << 10;

class HeldBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        http.route("POST", "/size", [](const HttpRequest& req, HttpReply& res) { res.setContent(std::to_string(req.body.size()), "text/plain"); });
        // Holds the one costly worker until released.
        http.route("POST", "/wait", [this](const HttpRequest& req, HttpReply& res) {
            std::unique_lock lock(mutex);
            ++waiting;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            res.setContent(std::to_string(req.body.size()), "text/plain");
        });
        http.setCostlyRequests([](const HttpRequest& req) { return req.path() == "/wait"; });
        port = http.listen("127.0.0.1", 0);
    }
    void TearDown() override {
        release();
        http.stop();
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }

    // Waits until the server holds at least `bytes`.
    void awaitHeld(size_t bytes) {
        const auto end = std::chrono::steady_clock::now() + kHeldWait;
        while (http.heldBytes() < bytes && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(http.heldBytes(), bytes);
    }
    // `count` strangers from as many addresses (127.0.0.10 and on), each sending `bytes` of a body
    // a kilobyte longer.
    std::vector<std::unique_ptr<RawHttpClient>> stalledStrangers(int count, size_t bytes) {
        std::vector<std::unique_ptr<RawHttpClient>> strangers;
        for (int i = 0; i < count; ++i) {
            strangers.push_back(std::make_unique<RawHttpClient>(port, 10 + i));
            strangers.back()->send("POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(bytes + 1000) +
                                   "\r\n\r\n" + std::string(bytes, 's'));
        }
        return strangers;
    }
    // An upload of kHeldUpload bytes from 127.0.0.1, head then body, in pieces of 64 KiB every
    // `pause` (at full speed when zero): its reply. `between` runs after each piece.
    std::string honestUpload(std::chrono::milliseconds pause, const std::function<void()>& between = {}) {
        RawHttpClient honest(port);
        honest.send("POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(kHeldUpload) + "\r\n\r\n");
        if (pause.count() == 0) {
            honest.send(std::string(kHeldUpload, 'h'));
        } else {
            for (size_t sent = 0; sent < kHeldUpload; sent += 64 << 10) {
                honest.send(std::string(64 << 10, 'h'));
                if (between) between();
                std::this_thread::sleep_for(pause);
            }
        }
        return honest.receive([](const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; }, kHeldWait);
    }
    // Whether one of `strangers` reads a 503 (waiting until one has); none was reset.
    static bool anyRefused(std::vector<std::unique_ptr<RawHttpClient>>& strangers) {
        const auto end = std::chrono::steady_clock::now() + kHeldWait;
        while (std::chrono::steady_clock::now() < end) {
            for (auto& stranger : strangers) {
                const std::string got = stranger->receive([](const std::string& text) { return !text.empty(); }, std::chrono::milliseconds(5));
                EXPECT_FALSE(stranger->reset());
                if (got.rfind("HTTP/1.1 503 ", 0) == 0) return true;
            }
        }
        return false;
    }

    // Every bound in time long: the tests here bound bytes.
    GuardedHttpServer http{test::loopbackGuard([](HttpGuardOptions& g) {
        g.maxBodyBytes = g.maxCostlyBodyBytes = 2 << 20, g.maxHeldBytes = kHeldBound, g.costlyWorkers = 1, g.costlyQueuePerAddress = 8;
    })};
    int port = 0;
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    bool released = false;
};

TEST_F(HeldBytesTest, AnUploadAtAFairPaceIsTakenWhileStrangersOfManyAddressesHoldTheBound) {
    // Each stranger's address holds far less than the honest one will: the request arriving the
    // slowest gives way, not the address holding the most.
    struct Case {
        const char* what;
        int strangers;
        size_t each;
        std::chrono::milliseconds pause;  // between the honest upload's pieces
        bool trickle;                     // the strangers send a byte after each piece
    };
    for (const Case& c : std::vector<Case>{
             {"30 stalled bodies of 128 KiB, an upload at 1 MiB/s", 30, 128 << 10, std::chrono::milliseconds(60), false},
             {"60 stalled bodies of 64 KiB, an upload at full speed", 60, 64 << 10, std::chrono::milliseconds(0), false},
             {"30 trickling bodies of 128 KiB, an upload at 1 MiB/s", 30, 128 << 10, std::chrono::milliseconds(60), true},
         }) {
        auto strangers = stalledStrangers(c.strangers, c.each);
        awaitHeld(static_cast<size_t>(c.strangers) * c.each);
        // As the attacks went: the strangers' bodies have stalled when the honest upload begins.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::string reply = honestUpload(c.pause, [&] {
            if (c.trickle)
                for (auto& stranger : strangers) stranger->send("t");
        });
        EXPECT_EQ(reply.substr(0, 13), "HTTP/1.1 200 ") << c.what << ": " << reply;
        EXPECT_NE(reply.find("\r\n\r\n" + std::to_string(kHeldUpload)), std::string::npos) << c.what << ": " << reply;
        EXPECT_TRUE(anyRefused(strangers)) << c.what;
    }
}

TEST_F(HeldBytesTest, AWholeRequestWaitingForAWorkerNeverGivesWayForBytes) {
    // The one costly worker is busy; a whole request of 1 MiB from 127.0.0.2 waits for it, and
    // strangers of twenty addresses hold the rest of the bound with stalled bodies.
    RawHttpClient busy(port, 3);
    busy.send("POST /wait HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kHeldWait, [&] { return waiting == 1; }));
    }
    RawHttpClient queued(port, 2);
    queued.send("POST /wait HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n" + std::string(1 << 20, 'q'));
    awaitHeld(1 << 20);
    auto strangers = stalledStrangers(20, 128 << 10);
    awaitHeld((1 << 20) + 20 * (128 << 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The honest upload is taken: the stalled bodies give way, the waiting request does not.
    const std::string reply = honestUpload(std::chrono::milliseconds(0));
    EXPECT_EQ(reply.substr(0, 13), "HTTP/1.1 200 ") << reply;
    EXPECT_TRUE(anyRefused(strangers));
    // With only whole requests waiting to give way (two more of 1 MiB), an upload that would pass the
    // bound is refused itself.
    auto waitingStrangers = std::vector<std::unique_ptr<RawHttpClient>>();
    for (int i = 0; i < 2; ++i) {
        waitingStrangers.push_back(std::make_unique<RawHttpClient>(port, 40 + i));
        waitingStrangers.back()->send("POST /wait HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n" + std::string(1 << 20, 'w'));
    }
    awaitHeld(3 << 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(honestUpload(std::chrono::milliseconds(60)).substr(0, 13), "HTTP/1.1 503 ");
    release();
    const auto answered = [](const std::string& text) { return text.find("\r\n\r\n1048576") != std::string::npos; };
    EXPECT_NE(queued.receive(answered, kHeldWait).find("HTTP/1.1 200 "), std::string::npos);
    for (auto& stranger : waitingStrangers) EXPECT_NE(stranger->receive(answered, kHeldWait).find("HTTP/1.1 200 "), std::string::npos);
}

}  // namespace
}  // namespace gw::server
