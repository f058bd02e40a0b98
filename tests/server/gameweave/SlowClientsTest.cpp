// The loopback servers under a flood of slow clients: two hundred connections that send their headers
// a byte a second and two hundred that send their bodies so, opened again as the server drops them,
// against one server at a time, while an honest player logs in (to the Gameweave server, then to the
// multiplayer server, which asks the Gameweave server about his token), reads his lobby and posts a
// score. Every honest request is answered within a second. A load test in real time: about 14 s a
// server, longer than one request deadline, so the flood is dropped and comes back.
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
        GameweaveServerTest::SetUp();
        server::LeaderboardRecord board;
        board.name = "Victories";
        boardId = server->state().scores.defineLeaderboard(board);
        server::MultiplayerServer::Options options;
        options.gameweaveUrl = server->baseUrl();
        options.serviceKey = kServiceKey;
        multiplayer = std::make_unique<server::MultiplayerServer>(options);
        multiplayer->start();
    }
    void TearDown() override {
        multiplayer->stop();
        GameweaveServerTest::TearDown();
    }

    // Runs `request`, records how long it took, and answers whether it succeeded.
    template <typename Request>
    bool timed(const char* what, Request request) {
        const auto start = Clock::now();
        const bool ok = request();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        latencies.push_back(seconds);
        EXPECT_TRUE(ok) << what;
        EXPECT_LT(seconds, 1.0) << what << " took " << seconds << " s";
        return ok;
    }

    // One honest round: the Gameweave login, the multiplayer login, the lobby and a score.
    void honestRound(int round) {
        Answer login;
        timed("the Gameweave login", [&] {
            login = bootstrap("honest-device");
            return login.status == 200;
        });
        const auto token = client->getAccessToken();
        const auto user = token ? server->state().tokens.find(*token) : std::nullopt;
        if (!user) return;
        MultiplayerPeer peer(multiplayer->serverUrl());
        if (!timed("the multiplayer login", [&] { return peer.login(std::to_string(user->userId), *token).token != 0; })) return;
        timed("the lobby", [&] {
            peer.getGames();
            return peer.lastResult.ok();
        });
        timed("the score", [&] {
            return send("client_applications/@me/high_scores.xml",
                        {p("high_scores[][leaderboard_id]", std::to_string(boardId)), p("high_scores[][score]", std::to_string(100 + round))},
                        "POST")
                       .status == 200;
        });
    }

    // Floods the server on `port` for `seconds`, with honest rounds from its second second on.
    void floodAndPlay(int port, const std::string& path, std::chrono::seconds length) {
        SlowFlood flood({.port = port, .path = path});
        const auto end = Clock::now() + length;
        std::this_thread::sleep_for(1500ms);  // the slow clients are in first
        int rounds = 0;
        while (Clock::now() < end) {
            honestRound(rounds++);
            std::this_thread::sleep_for(250ms);
        }
        const int opened = flood.opened(), dropped = flood.dropped();
        flood.stop();
        std::sort(latencies.begin(), latencies.end());
        std::printf("%d honest rounds, %zu requests: median %.1f ms, slowest %.1f ms; %d slow connections opened, %d dropped\n", rounds,
                    latencies.size(), latencies.empty() ? 0.0 : 1000 * latencies[latencies.size() / 2],
                    latencies.empty() ? 0.0 : 1000 * latencies.back(), opened, dropped);
        EXPECT_GE(rounds, 5);
        EXPECT_GE(opened, 400);
        // The flood outlived the request deadline: the server dropped its connections, and they came back.
        EXPECT_GT(dropped, 0);
        EXPECT_GT(opened, 400);
    }

    int64_t boardId = 0;
    std::unique_ptr<server::MultiplayerServer> multiplayer;
    std::vector<double> latencies;
};

class GameweaveServerUnderSlowClients : public SlowClientsTest {};
class MultiplayerServerUnderSlowClients : public SlowClientsTest {};

TEST_F(GameweaveServerUnderSlowClients, AnswersTheHonestPlayerWithinASecond) {
    floodAndPlay(server->port(), "/bootstrap.xml", 14s);
}

TEST_F(MultiplayerServerUnderSlowClients, AnswersTheHonestPlayerWithinASecond) {
    floodAndPlay(multiplayer->port(), "/mp", 14s);
}

}  // namespace
}  // namespace gw::test
