// The loopback servers under a flood of slow clients: two hundred connections that send their headers
// a byte a second and two hundred that send their bodies so, opened again as the server drops them,
// against one server at a time, while an honest player logs in (to the Gameweave server, then to the
// multiplayer server, which asks the Gameweave server about his token), reads his lobby and posts a
// score. The honest rounds take about as long as the same rounds without the flood, measured in the
// same run before and after it. A load test in real time: the flood lasts until the server has dropped
// some of it at its request deadline (about 14 s a server), and comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

#include "server/multiplayer/MultiplayerServer.h"
#include "tests/server/gameweave/ServerTestSupport.h"
#include "tests/support/MultiplayerPeer.h"
#include "tests/support/SlowFlood.h"

namespace gw::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Ref<URLRequestParameter> p(const char* name, const std::string& value) { return URLRequestParameter::withValue(name, value); }

class SlowClientsTest : public GameweaveServerTest {
protected:
    void SetUp() override {
        // The flood and the server's ends of it are file descriptors of this process.
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 4096) {
            limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        // The flood is dropped at the servers' own request deadline; every other bound is long.
        guard.requestDeadline = server::HttpGuardOptions{}.requestDeadline;
        GameweaveServerTest::SetUp();
        server::LeaderboardRecord board;
        board.name = "Victories";
        boardId = server->state().scores.defineLeaderboard(board);
        server::MultiplayerServer::Options options;
        options.guard = guard;
        options.gameweaveUrl = server->baseUrl();
        options.serviceKey = kServiceKey;
        multiplayer = std::make_unique<server::MultiplayerServer>(options);
        multiplayer->start();
    }
    void TearDown() override {
        multiplayer->stop();
        GameweaveServerTest::TearDown();
    }

    // Runs `request`, records how long it took in `into`, and answers whether it succeeded.
    template <typename Request>
    bool timed(const char* what, std::vector<double>& into, Request request) {
        const auto start = Clock::now();
        const bool ok = request();
        into.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        EXPECT_TRUE(ok) << what;
        return ok;
    }

    // One honest round: the Gameweave login, the multiplayer login, the lobby and a score, each timed
    // into `into`.
    void honestRound(int round, std::vector<double>& into) {
        Answer login;
        timed("the Gameweave login", into, [&] {
            login = bootstrap("honest-device");
            return login.status == 200;
        });
        const auto token = client->getAccessToken();
        const auto user = token ? server->state().tokens.find(*token) : std::nullopt;
        if (!user) return;
        MultiplayerPeer peer(multiplayer->serverUrl());
        if (!timed("the multiplayer login", into, [&] { return peer.login(std::to_string(user->userId), *token).token != 0; })) return;
        timed("the lobby", into, [&] {
            peer.getGames();
            return peer.lastResult.ok();
        });
        timed("the score", into, [&] {
            return send("client_applications/@me/high_scores.xml",
                        {p("high_scores[][leaderboard_id]", std::to_string(boardId)), p("high_scores[][score]", std::to_string(100 + round))},
                        "POST")
                       .status == 200;
        });
    }

    static double median(std::vector<double> seconds) {
        if (seconds.empty()) return 0;
        std::sort(seconds.begin(), seconds.end());
        return seconds[seconds.size() / 2];
    }

    // Floods the server on `port` for `length` at least and until the server has dropped some of the
    // flood, with honest rounds all along once the slow clients are in; and honest rounds without the
    // flood before and after it.
    void floodAndPlay(int port, const std::string& path, std::chrono::seconds length) {
        std::vector<double> quiet, flooded;
        int rounds = 0;
        for (int i = 0; i < 3; ++i) honestRound(rounds++, quiet);
        SlowFlood flood({.port = port, .path = path});
        const auto bound = Clock::now() + std::chrono::seconds(static_cast<int>(kRealTimeBound));
        // The slow clients are in first.
        while (flood.opened() < 400 && Clock::now() < bound) std::this_thread::sleep_for(50ms);
        const auto end = Clock::now() + length;
        int floodedRounds = 0;
        while ((Clock::now() < end || flood.dropped() == 0) && Clock::now() < bound) {
            honestRound(rounds++, flooded);
            ++floodedRounds;
            std::this_thread::sleep_for(250ms);
        }
        const int opened = flood.opened(), dropped = flood.dropped();
        flood.stop();
        for (int i = 0; i < 3; ++i) honestRound(rounds++, quiet);
        const double alone = median(quiet), under = median(flooded);
        std::printf("%d honest rounds under the flood, %zu requests: median %.1f ms (without the flood %.1f ms), slowest %.1f ms; "
                    "%d slow connections opened, %d dropped\n",
                    floodedRounds, flooded.size(), 1000 * under, 1000 * alone,
                    flooded.empty() ? 0.0 : 1000 * *std::max_element(flooded.begin(), flooded.end()), opened, dropped);
        EXPECT_GE(floodedRounds, 5);
        // A server whose threads the slow clients held would keep the honest player waiting for their
        // deadline, seconds where a request alone takes milliseconds.
        EXPECT_LE(under, 10 * alone) << "the honest requests' median under the flood against without it";
        EXPECT_GE(opened, 400);
        // The flood outlived the request deadline: the server dropped its connections, and they came back.
        EXPECT_GT(dropped, 0);
        EXPECT_GT(opened, 400);
    }

    int64_t boardId = 0;
    std::unique_ptr<server::MultiplayerServer> multiplayer;
};

class GameweaveServerUnderSlowClients : public SlowClientsTest {};
class MultiplayerServerUnderSlowClients : public SlowClientsTest {};

TEST_F(GameweaveServerUnderSlowClients, AnswersTheHonestPlayerAsWithoutThem) {
    floodAndPlay(server->port(), "/bootstrap.xml", 14s);
}

TEST_F(MultiplayerServerUnderSlowClients, AnswersTheHonestPlayerAsWithoutThem) {
    floodAndPlay(multiplayer->port(), "/mp", 14s);
}

}  // namespace
}  // namespace gw::test
