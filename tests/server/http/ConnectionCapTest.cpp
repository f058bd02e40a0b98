// GuardedHttpServer at its bound of connections, filled by slow heads from many addresses: a newcomer
// is not closed unanswered; the connection that has sent the least of a head for the longest gives way
// to it, of the address with the most connections first.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/http/GuardedHttpServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::server {
namespace {

using test::RawHttpClient;

constexpr std::chrono::seconds kCapWait{static_cast<int>(test::kRealTimeBound)};

TEST(ConnectionCapTest, ASlowHeadGivesWayToANewcomer) {
    // Every bound in time long: a slow head is never closed for its time here.
    GuardedHttpServer http(test::loopbackGuard([](HttpGuardOptions& g) { g.maxConnections = 120; }));
    http.route("GET", "/hello", [](const HttpRequest&, HttpReply& res) { res.setContent("hello", "text/plain"); });
    const int port = http.listen("127.0.0.1", 0);

    // 127.0.0.10 holds forty connections, eight more addresses ten each: the cap, all sending heads
    // that never end.
    struct Slow {
        int fd;
        int source;
    };
    std::vector<Slow> slow;
    for (int source = 10; source < 19; ++source)
        for (int i = 0; i < (source == 10 ? 40 : 10); ++i) {
            slow.push_back({test::connectToLoopback(port, source), source});
            const std::string start = "GET /hello HTTP/1.1\r\nHost: x\r\nX-Slow: aaaa";
            EXPECT_EQ(::send(slow.back().fd, start.data(), start.size(), MSG_NOSIGNAL), static_cast<ssize_t>(start.size()));
        }
    // Twenty newcomers from 127.0.0.1, one after the other, each staying: each is answered.
    std::vector<std::unique_ptr<RawHttpClient>> honest;
    for (int i = 0; i < 20; ++i) {
        honest.push_back(std::make_unique<RawHttpClient>(port));
        honest.back()->send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string got = honest.back()->receive([](const std::string& text) { return text.find("hello") != std::string::npos; }, kCapWait);
        EXPECT_EQ(got.substr(0, 13), "HTTP/1.1 200 ") << "newcomer " << i << ": " << got;
    }
    // Those that gave way are twenty of the forty of 127.0.0.10, the address with the most.
    std::map<int, int> closed;
    std::vector<pollfd> polled;
    for (const Slow& s : slow) polled.push_back({s.fd, POLLIN, 0});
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
    for (const Slow& s : slow) ::close(s.fd);
}

}  // namespace
}  // namespace gw::server
