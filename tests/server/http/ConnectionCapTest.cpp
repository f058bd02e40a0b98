// GuardedHttpServer at its bound of connections, filled from many addresses by connections that cost
// the others (slow heads, replies their clients never take, connections lingering after their last
// reply), or by whole requests waiting for their worker: a newcomer is not closed unanswered; the
// connection that has cost the others the longest gives way to it (a waiting request only when no
// other is left), of the address with the most connections first, and only to a newcomer of an address
// that holds fewer.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/http/GuardedHttpServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::server {
namespace {

using test::RawHttpClient;

constexpr std::chrono::seconds kCapWait{static_cast<int>(test::kRealTimeBound)};

// The cap of 120 filled from 127.0.0.10 (forty connections) and eight more addresses (ten each), each
// connection begun by `start` and never read.
class CapFilled {
public:
    struct Holder {
        int fd;
        int source;
    };

    CapFilled(const char* what, const std::string& start) : mWhat(what) {
        mHttp.route("GET", "/hello", [](const HttpRequest&, HttpReply& res) { res.setContent("hello", "text/plain"); });
        mHttp.route("GET", "/big", [](const HttpRequest&, HttpReply& res) { res.setContent(std::string(512 << 10, 'b'), "text/plain"); });
        // Answered by the one costly thread, which waits until the end: the others wait for it.
        mHttp.route("GET", "/wait", [this](const HttpRequest&, HttpReply&) {
            std::unique_lock lock(mMutex);
            mReleased.wait(lock, [this] { return mRelease; });
        });
        mHttp.setCostlyRequests([](const HttpRequest& req) { return req.path() == "/wait"; },
                                [this](const HttpRequest&) {
                                    ++mWaiting;  // handed over to wait for the costly thread
                                    return std::string();
                                });
        mPort = mHttp.listen("127.0.0.1", 0);
        for (int source = 10; source < 19; ++source)
            for (int i = 0; i < (source == 10 ? 40 : 10); ++i) {
                // A small receive buffer: the kernel takes little of a reply never read.
                holders.push_back({test::connectToLoopback(mPort, source, 4096), source});
                EXPECT_EQ(::send(holders.back().fd, start.data(), start.size(), MSG_NOSIGNAL), static_cast<ssize_t>(start.size())) << what;
            }
        // A holder that is answered has its reply before the newcomers come.
        if (start.find("\r\n\r\n") != std::string::npos && start.find("/wait") == std::string::npos)
            for (const Holder& holder : holders) {
                pollfd entry{holder.fd, POLLIN, 0};
                EXPECT_EQ(::poll(&entry, 1, static_cast<int>(test::kRealTimeBound * 1000)), 1) << what;
            }
        // Requests that wait for the costly thread all do before the newcomers come.
        const auto end = std::chrono::steady_clock::now() + kCapWait;
        while (start.find("/wait") != std::string::npos && mWaiting < 120 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CapFilled() {
        {
            std::lock_guard lock(mMutex);
            mRelease = true;
        }
        mReleased.notify_all();
        for (const Holder& holder : holders) ::close(holder.fd);
    }

    // Twenty newcomers from 127.0.0.1, one after the other and each staying: each is answered.
    void answerNewcomers() {
        std::vector<std::unique_ptr<RawHttpClient>> honest;
        for (int i = 0; i < 20; ++i) {
            honest.push_back(std::make_unique<RawHttpClient>(mPort));
            honest.back()->send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
            const std::string got = honest.back()->receive([](const std::string& text) { return text.find("hello") != std::string::npos; }, kCapWait);
            EXPECT_EQ(got.substr(0, 13), "HTTP/1.1 200 ") << mWhat << ", newcomer " << i << ": " << got;
        }
    }

    int port() const { return mPort; }

    std::vector<Holder> holders;

private:
    const char* mWhat;
    std::mutex mMutex;
    std::condition_variable mReleased;
    bool mRelease = false;
    std::atomic<int> mWaiting{0};
    // Every bound in time long: a holder is never closed for its time here.
    GuardedHttpServer mHttp{test::loopbackGuard([](HttpGuardOptions& g) {
        g.maxConnections = 120;
        g.costlyWorkers = 1;
        g.costlyQueuePerAddress = 64;
    })};
    int mPort = 0;
};

TEST(ConnectionCapTest, ConnectionsThatCostTheOthersGiveWayToNewcomers) {
    for (const auto& [what, start] : std::vector<std::pair<const char*, std::string>>{
             {"a reply never taken", "GET /big HTTP/1.1\r\nHost: x\r\n\r\n"},
             {"lingering after the last reply", "GET /hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"},
             {"idle after a reply", "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n"},
             {"a whole request waiting for its worker", "GET /wait HTTP/1.1\r\nHost: x\r\n\r\n"},
         })
        CapFilled(what, start).answerNewcomers();
}

TEST(ConnectionCapTest, ASlowHeadOfTheAddressWithTheMostGivesWay) {
    CapFilled cap("a slow head", "GET /hello HTTP/1.1\r\nHost: x\r\nX-Slow: aaaa");
    cap.answerNewcomers();
    const auto& slow = cap.holders;
    // Those that gave way are twenty of the forty of 127.0.0.10, the address with the most.
    std::map<int, int> closed;
    std::vector<pollfd> polled;
    for (const auto& s : slow) polled.push_back({s.fd, POLLIN, 0});
    const auto end = std::chrono::steady_clock::now() + kCapWait;
    int total = 0;
    while (total < 20 && std::chrono::steady_clock::now() < end) {
        ::poll(polled.data(), polled.size(), 100);
        total = 0;
        closed.clear();
        for (size_t i = 0; i < slow.size(); ++i) {
            char byte;
            if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) && ::recv(slow[i].fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) <= 0) {
                ++closed[slow[i].source];
                ++total;
            }
        }
    }
    EXPECT_EQ(total, 20);
    EXPECT_EQ(closed[10], 20);
}

TEST(ConnectionCapTest, ANewcomerTakesThePlaceOnlyOfOneOfAnAddressHoldingMore) {
    CapFilled cap("a slow head", "GET /hello HTTP/1.1\r\nHost: x\r\nX-Slow: aaaa");
    std::vector<pollfd> polled;
    for (const auto& holder : cap.holders) polled.push_back({holder.fd, POLLIN, 0});
    auto closedHolders = [&](int wait) {
        ::poll(polled.data(), polled.size(), wait);
        std::map<int, int> closed;
        for (size_t i = 0; i < polled.size(); ++i) {
            char byte;
            if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) && ::recv(cap.holders[i].fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) <= 0)
                ++closed[cap.holders[i].source];
        }
        return closed;
    };
    // 127.0.0.10 holds the most (forty): its newcomer is closed, and nobody gives way to it.
    const int refused = test::connectToLoopback(cap.port(), 10);
    const std::string hello = "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n";
    ::send(refused, hello.data(), hello.size(), MSG_NOSIGNAL);
    pollfd ended{refused, POLLIN, 0};
    ASSERT_EQ(::poll(&ended, 1, static_cast<int>(test::kRealTimeBound * 1000)), 1);
    char byte;
    EXPECT_LE(::recv(refused, &byte, 1, 0), 0);
    ::close(refused);
    EXPECT_TRUE(closedHolders(200).empty());
    // 127.0.0.11 holds ten: one of the forty gives way to its newcomer, which is answered.
    const int taken = test::connectToLoopback(cap.port(), 11);
    ::send(taken, hello.data(), hello.size(), MSG_NOSIGNAL);
    std::string reply;
    const auto end = std::chrono::steady_clock::now() + kCapWait;
    while (reply.find("hello") == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd in{taken, POLLIN, 0};
        if (::poll(&in, 1, 100) != 1) continue;
        char buffer[512];
        const ssize_t n = ::recv(taken, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, static_cast<size_t>(n));
    }
    ::close(taken);
    EXPECT_EQ(reply.substr(0, 13), "HTTP/1.1 200 ");
    std::map<int, int> closed;
    for (auto wait = std::chrono::steady_clock::now() + kCapWait; closed[10] < 1 && std::chrono::steady_clock::now() < wait;) closed = closedHolders(100);
    EXPECT_EQ(closed, (std::map<int, int>{{10, 1}}));
}

}  // namespace
}  // namespace gw::server
