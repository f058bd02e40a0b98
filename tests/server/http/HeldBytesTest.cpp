// GuardedHttpServer's bound on the bytes all connections hold, against strangers: an upload sent at
// full speed is taken while another address holds the bound with unfinished bodies, or with whole
// ones that wait for a worker; those give way (with a 503 their clients read) before it would.
#include <gtest/gtest.h>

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

constexpr size_t kHeldBound = 4 << 20;
constexpr std::chrono::seconds kHeldWait{static_cast<int>(test::kRealTimeBound)};

class HeldBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        http.route("POST", "/size", [](const HttpRequest& req, HttpReply& res) { res.setContent(std::to_string(req.body.size()), "text/plain"); });
        // Holds the one costly worker until released.
        http.route("POST", "/wait", [this](const HttpRequest&, HttpReply& res) {
            std::unique_lock lock(mutex);
            ++waiting;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            res.setContent("done", "text/plain");
        });
        http.setCostlyRequests([](const HttpRequest& req) { return req.path == "/wait"; });
        port = http.listen("127.0.0.1", 0);
    }
    void TearDown() override {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        http.stop();
    }

    // Waits until the server holds at least `bytes`.
    void awaitHeld(size_t bytes) {
        const auto end = std::chrono::steady_clock::now() + kHeldWait;
        while (http.heldBytes() < bytes && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(http.heldBytes(), bytes);
    }
    // An upload of 1.5 MiB from 127.0.0.1, head then body: its reply.
    std::string honestUpload() {
        RawHttpClient honest(port);
        honest.send("POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: 1572864\r\n\r\n");
        honest.send(std::string(1572864, 'h'));
        return honest.receive([](const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; }, kHeldWait);
    }
    // How many of `strangers` read a 503 (waiting until one has).
    static size_t refused(std::vector<std::unique_ptr<RawHttpClient>>& strangers) {
        size_t count = 0;
        const auto end = std::chrono::steady_clock::now() + kHeldWait;
        while (count == 0 && std::chrono::steady_clock::now() < end) {
            count = 0;
            for (auto& stranger : strangers)
                count += stranger->receive([](const std::string& text) { return !text.empty(); }, std::chrono::milliseconds(50))
                             .rfind("HTTP/1.1 503 ", 0) == 0;
        }
        return count;
    }

    GuardedHttpServer http{test::loopbackGuard([](HttpGuardOptions& g) {
        g.maxBodyBytes = 2 << 20, g.maxHeldBytes = kHeldBound, g.costlyWorkers = 1, g.costlyQueuePerAddress = 8;
    })};
    int port = 0;
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    bool released = false;
};

TEST_F(HeldBytesTest, UnfinishedBodiesOfAnotherAddressGiveWay) {
    // Three bodies of 1 MiB and a byte from 127.0.0.2, all but their last byte sent.
    std::vector<std::unique_ptr<RawHttpClient>> strangers;
    for (int i = 0; i < 3; ++i) {
        strangers.push_back(std::make_unique<RawHttpClient>(port, 2));
        strangers.back()->send("POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: 1048577\r\n\r\n" + std::string(1 << 20, 's'));
    }
    awaitHeld(3 << 20);
    const std::string reply = honestUpload();
    EXPECT_EQ(reply.substr(0, 13), "HTTP/1.1 200 ") << reply;
    EXPECT_NE(reply.find("\r\n\r\n1572864"), std::string::npos) << reply;
    EXPECT_GE(refused(strangers), 1u);
}

TEST_F(HeldBytesTest, WholeBodiesWaitingForAWorkerGiveWay) {
    // The one costly worker is busy; three whole requests of 1 MiB from 127.0.0.2 wait for it.
    RawHttpClient busy(port, 3);
    busy.send("POST /wait HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kHeldWait, [&] { return waiting == 1; }));
    }
    std::vector<std::unique_ptr<RawHttpClient>> strangers;
    for (int i = 0; i < 3; ++i) {
        strangers.push_back(std::make_unique<RawHttpClient>(port, 2));
        strangers.back()->send("POST /wait HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n" + std::string(1 << 20, 's'));
    }
    awaitHeld(3 << 20);
    const std::string reply = honestUpload();
    EXPECT_EQ(reply.substr(0, 13), "HTTP/1.1 200 ") << reply;
    EXPECT_GE(refused(strangers), 1u);
}

}  // namespace
}  // namespace gw::server
