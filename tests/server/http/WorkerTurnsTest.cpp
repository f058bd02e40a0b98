// GuardedHttpServer's costly workers take the client addresses in turn: one address's many logins
// wait behind each other, never in front of another address's, and an address may have a few waiting
// at once (503 past them); requests for which the server names a turn (a login's account) take that
// turn whatever their address, and one whose client left while it waited is never worked.
// KeyedWorkerPool alone: keys in turn, fair over time (a key that comes back goes before those that
// kept the threads busy, one that had its turn just now does not), bounds by group, taking a task
// back, and a key shared by groups running one task at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/http/GuardedHttpServer.h"
#include "server/http/KeyedWorkerPool.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::server {
namespace {

using test::RawHttpClient;

constexpr std::chrono::seconds kTurnsWait{static_cast<int>(test::kRealTimeBound)};

TEST(WorkerTurnsTest, CostlyRequestsOfTwoAddressesAreAnsweredInTurn) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> order;  // the addresses of the costly requests begun, in order
    size_t released = 0;
    GuardedHttpServer http{test::loopbackGuard([](HttpGuardOptions& g) { g.costlyWorkers = 1, g.costlyQueuePerAddress = 3; })};
    // Whatever happens, the handlers are let go before the server stops.
    struct Release {
        std::function<void()> all;
        ~Release() { all(); }
    } releaseAll{[&] {
        {
            std::lock_guard lock(mutex);
            released = SIZE_MAX;
        }
        changed.notify_all();
    }};
    // One at a time: each waits until the test lets it end.
    http.route("POST", "/login", [&](const HttpRequest& req, HttpReply& res) {
        std::unique_lock lock(mutex);
        order.push_back(req.remoteAddress);
        const size_t mine = order.size();
        changed.notify_all();
        changed.wait(lock, [&] { return released >= mine; });
        res.setContent("in", "text/plain");
    });
    http.setCostlyRequests([](const HttpRequest& req) { return req.path() == "/login"; });
    const int port = http.listen("127.0.0.1", 0);
    const std::string login = "POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n";
    auto awaitBegun = [&](size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kTurnsWait, [&] { return order.size() >= count; });
    };
    // Sends four logins from `source` at once: three wait for the worker, the fourth is refused, and
    // its refusal tells that the three wait.
    std::vector<std::unique_ptr<RawHttpClient>> clients;
    auto flood = [&](int source) {
        std::vector<RawHttpClient*> sent;
        for (int i = 0; i < 4; ++i) {
            clients.push_back(std::make_unique<RawHttpClient>(port, source));
            clients.back()->send(login);
            sent.push_back(clients.back().get());
        }
        size_t refused = 0;
        const auto end = std::chrono::steady_clock::now() + kTurnsWait;
        while (refused == 0 && std::chrono::steady_clock::now() < end) {
            for (RawHttpClient* client : sent)
                refused += client->receive([](const std::string& text) { return !text.empty(); }, std::chrono::milliseconds(20))
                               .rfind("HTTP/1.1 503 ", 0) == 0;
        }
        EXPECT_EQ(refused, 1u) << "from 127.0.0." << source;
    };

    // 127.0.0.2 holds the worker and has three more waiting; then 127.0.0.3 sends its own: its first
    // goes before 127.0.0.2's next, which had its turn just now; then they take turns.
    RawHttpClient first(port, 2);
    first.send(login);
    ASSERT_TRUE(awaitBegun(1));
    flood(2);
    flood(3);
    for (size_t next = 1; next <= 7; ++next) {
        {
            std::lock_guard lock(mutex);
            released = next;
        }
        changed.notify_all();
        if (next < 7) {
            ASSERT_TRUE(awaitBegun(next + 1));
        }
    }
    const std::vector<std::string> expected = {"127.0.0.2", "127.0.0.3", "127.0.0.2", "127.0.0.3", "127.0.0.2", "127.0.0.3", "127.0.0.2"};
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, expected);
}

// A server whose one costly worker holds each costly request until the test lets it end, recording
// the turns the requests named, in the order they began.
class CostlyTurnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        http = std::make_unique<GuardedHttpServer>(test::loopbackGuard([](HttpGuardOptions& g) { g.costlyWorkers = 1; }));
        http->route("POST", "/login", [this](const HttpRequest& req, HttpReply& res) {
            std::unique_lock lock(mutex);
            order.push_back(req.field("X-Account"));
            const size_t mine = order.size();
            changed.notify_all();
            changed.wait(lock, [&] { return released >= mine; });
            res.setContent("in", "text/plain");
        });
        http->route("GET", "/cheap", [](const HttpRequest&, HttpReply& res) { res.setContent("cheap", "text/plain"); });
        http->setCostlyRequests([](const HttpRequest& req) { return req.path() == "/login"; },
                                [](const HttpRequest& req) { return req.field("X-Account"); });
        port = http->listen("127.0.0.1", 0);
    }
    void TearDown() override {
        release(SIZE_MAX);
        http->stop();
    }
    void release(size_t upTo) {
        {
            std::lock_guard lock(mutex);
            released = upTo;
        }
        changed.notify_all();
    }
    bool awaitBegun(size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kTurnsWait, [&] { return order.size() >= count; });
    }
    // A login naming `account` (with a body of a kilobyte) from 127.0.0.<source>.
    std::unique_ptr<RawHttpClient> login(const std::string& account, int source) {
        auto client = std::make_unique<RawHttpClient>(port, source);
        client->send("POST /login HTTP/1.1\r\nHost: x\r\nX-Account: " + account + "\r\nContent-Length: 1024\r\n\r\n" + std::string(1024, 'l'));
        return client;
    }
    // A cheap request answered: the loop has read (and handed to the workers, or taken back) what
    // came before it.
    void roundTrip() {
        RawHttpClient probe(port);
        probe.send("GET /cheap HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_NE(probe.receive([](const std::string& text) { return text.find("cheap") != std::string::npos; }, kTurnsWait).find("cheap"),
                  std::string::npos);
    }

    std::unique_ptr<GuardedHttpServer> http;
    int port = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> order;
    size_t released = 0;
};

TEST_F(CostlyTurnsTest, GuessesAtOneAccountFromManyAddressesShareOneTurn) {
    // A login holds the worker; forty addresses guess at one account, then an honest client logs in
    // to another: it waits for one guess, not for forty.
    auto busy = login("busy", 2);
    ASSERT_TRUE(awaitBegun(1));
    std::vector<std::unique_ptr<RawHttpClient>> guesses;
    for (int source = 10; source < 50; ++source) guesses.push_back(login("victim", source));
    roundTrip();
    auto honest = login("honest", 1);
    roundTrip();
    for (size_t next = 1; next <= 3; ++next) {
        release(next);
        ASSERT_TRUE(awaitBegun(next + 1));
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"busy", "victim", "honest", "victim"}));
}

TEST_F(CostlyTurnsTest, ALoginWhoseClientLeftWhileItWaitedIsNeverWorked) {
    // A login holds the worker; twenty more from as many addresses wait, and their clients close.
    auto busy = login("busy", 2);
    ASSERT_TRUE(awaitBegun(1));
    {
        std::vector<std::unique_ptr<RawHttpClient>> abandoned;
        for (int source = 10; source < 30; ++source) abandoned.push_back(login("left-" + std::to_string(source), source));
        roundTrip();
        ASSERT_GE(http->heldBytes(), 20u * 1024);
    }
    // Taken back as their clients' ends are read: the server holds the busy login alone.
    const auto end = std::chrono::steady_clock::now() + kTurnsWait;
    while (http->heldBytes() >= 2048 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LT(http->heldBytes(), 2048u);
    auto honest = login("honest", 1);
    release(SIZE_MAX);
    EXPECT_NE(honest->receive([](const std::string& text) { return text.find("in") != std::string::npos; }, kTurnsWait).find("HTTP/1.1 200 "),
              std::string::npos);
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"busy", "honest"}));
}

TEST_F(CostlyTurnsTest, ACostlyRequestsBodyIsShort) {
    // Bodies that would wait long for the costly worker holding megabytes are refused: one announced
    // past the bound before it comes, a chunked one as it passes it.
    RawHttpClient announced(port, 10);
    announced.send("POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(HttpGuardOptions{}.maxCostlyBodyBytes + 1) + "\r\n\r\n");
    EXPECT_EQ(announced.receive([](const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; }, kTurnsWait).substr(0, 13),
              "HTTP/1.1 413 ");
    RawHttpClient chunked(port, 11);
    chunked.send("POST /login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'c') + "\r\n";
    std::string got;
    for (int i = 0; i < 8 && got.empty(); ++i) {
        chunked.send(chunk);
        got = chunked.receive([](const std::string& text) { return !text.empty(); }, std::chrono::milliseconds(200));
    }
    got = chunked.receive([](const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; }, kTurnsWait);
    EXPECT_EQ(got.substr(0, 13), "HTTP/1.1 413 ") << got;
    std::lock_guard lock(mutex);
    EXPECT_TRUE(order.empty());
}

TEST(WorkerTurnsTest, APoolTakesKeysInTurnWithinItsBoundsAndGivesTasksBack) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> ran;
    bool gateBegun = false, open = false;
    KeyedWorkerPool pool(1, 2, 5);
    // The one thread waits in the first task while the others queue.
    pool.enqueue("gate", [&] {
        std::unique_lock lock(mutex);
        gateBegun = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kTurnsWait, [&] { return gateBegun; }));
    }
    auto task = [&](std::string name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            ran.push_back(name);
            changed.notify_all();
        };
    };
    EXPECT_NE(pool.enqueue("a", task("a1")), 0u);
    const uint64_t a2 = pool.enqueue("a", task("a2"));
    EXPECT_NE(a2, 0u);
    EXPECT_EQ(pool.enqueue("a", task("a3")), 0u) << "past its key's bound";
    EXPECT_NE(pool.enqueue("b", task("b1")), 0u);
    EXPECT_NE(pool.enqueue("b", task("b2")), 0u);
    EXPECT_NE(pool.enqueue("c", task("c1")), 0u);
    EXPECT_EQ(pool.enqueue("d", task("d1")), 0u) << "past the pool's bound";
    EXPECT_TRUE(pool.cancel("a", a2));
    EXPECT_FALSE(pool.cancel("a", a2));
    // A group bounds its tasks under any key: "c" counts against "b", whose two are queued.
    EXPECT_EQ(pool.enqueue("c", task("c2"), "b"), 0u) << "past its group's bound";
    {
        std::unique_lock lock(mutex);
        open = true;
        changed.notify_all();
        ASSERT_TRUE(changed.wait_for(lock, kTurnsWait, [&] { return ran.size() == 4; }));
        EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1", "c1", "b2"}));
    }
    pool.shutdown();
}

// A key's second task, queued before a thread took its first, begins on another thread while the
// first still runs: the thread that takes the first must not leave the second waiting for a wake-up
// that was spent on itself.
TEST(WorkerTurnsTest, AKeysNextTaskBeginsWhileItsFirstRuns) {
    KeyedWorkerPool pool(2, 10, 100);
    for (int round = 0; round < 200; ++round) {
        std::mutex mutex;
        std::condition_variable changed;
        bool secondRan = false, firstEnded = false;
        pool.enqueue("address", [&] {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, kTurnsWait, [&] { return secondRan; });
            firstEnded = true;
            changed.notify_all();
        });
        pool.enqueue("address", [&] {
            std::lock_guard lock(mutex);
            secondRan = true;
            changed.notify_all();
        });
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kTurnsWait, [&] { return firstEnded; }));
        ASSERT_TRUE(secondRan) << "round " << round << ": the second task waited for the first to end";
    }
}

// The turns remember who had them: "r", whose one task asks for another as it runs, had its turn just
// now and waits for "a" and "b" again; "n", a key that had none, goes before the keys that keep the
// one thread busy.
TEST(WorkerTurnsTest, AKeyThatComesBackGoesBeforeKeysThatKeptTheThreadsBusy) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> ran;
    bool open = false;
    KeyedWorkerPool pool(1, 10, 100);
    auto record = [&](const std::string& name) {
        std::lock_guard lock(mutex);
        ran.push_back(name);
        changed.notify_all();
    };
    pool.enqueue("gate", [&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return open; });
    });
    pool.enqueue("a", [&] { record("a1"); });
    pool.enqueue("a", [&] {
        record("a2");
        pool.enqueue("n", [&] { record("n1"); });
    });
    pool.enqueue("b", [&] { record("b1"); });
    pool.enqueue("b", [&] { record("b2"); });
    pool.enqueue("r", [&] {
        record("r1");
        pool.enqueue("r", [&] { record("r2"); });
    });
    std::unique_lock lock(mutex);
    open = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(lock, kTurnsWait, [&] { return ran.size() == 7; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1", "r1", "a2", "n1", "b2", "r2"}));
}

// A key under which tasks of several groups wait (a login's account, guessed at from many addresses)
// runs one task at a time: its second waits for its first to end while the other thread is free and
// runs a task whose turn comes after it.
TEST(WorkerTurnsTest, AKeyOfManyGroupsRunsOneTaskAtATime) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    bool release = false;
    KeyedWorkerPool pool(2, 10, 100);
    auto record = [&](const std::string& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
        changed.notify_all();
    };
    auto await = [&](size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kTurnsWait, [&] { return events.size() >= count; });
    };
    pool.enqueue("account", [&] {
        std::unique_lock lock(mutex);
        events.push_back("first begun");
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        events.push_back("first ended");
    }, "127.0.0.2");
    ASSERT_TRUE(await(1));
    // Meanwhile "127.0.0.4" has eight turns on the other thread: the account's next comes before its.
    for (size_t i = 0; i < 8; ++i) {
        pool.enqueue("127.0.0.4", [&] { record("earlier"); });
        ASSERT_TRUE(await(2 + i));
    }
    pool.enqueue("account", [&] { record("second begun"); }, "127.0.0.3");
    pool.enqueue("127.0.0.4", [&] { record("other begun"); });
    ASSERT_TRUE(await(10));
    std::unique_lock lock(mutex);
    EXPECT_EQ(events[9], "other begun");
    release = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(lock, kTurnsWait, [&] { return events.size() == 12; }));
    EXPECT_EQ(events[10], "first ended");
    EXPECT_EQ(events[11], "second begun");
}

}  // namespace
}  // namespace gw::server
