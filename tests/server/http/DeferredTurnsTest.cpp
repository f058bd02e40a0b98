// Clients that do not wait for their replies take turns: one that waits for each reply never waits
// for its turn; one whose requests come before its replies are out has a reply in its turn, then
// waits for its turn with each further request, until it waits for a reply again; the turns go in
// the order the clients began to wait, passing over those gone or no longer waiting.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "server/http/DeferredTurns.h"

namespace gw::test {
namespace {

struct TurnClient {
    int number = 0;
    bool gone = false;
    server::DeferredTurns<std::shared_ptr<TurnClient>>::Standing standing;
};

using ClientTurns = server::DeferredTurns<std::shared_ptr<TurnClient>>;

std::shared_ptr<TurnClient> nextTurn(ClientTurns& turns) {
    return turns.next([](const std::shared_ptr<TurnClient>& client) { return client->gone ? nullptr : &client->standing; });
}

TEST(DeferredTurnsTest, AClientAheadOfItsRepliesWaitsForItsTurnUntilItWaitsForAReplyAgain) {
    ClientTurns turns;
    auto waiting = std::make_shared<TurnClient>();
    auto ahead = std::make_shared<TurnClient>();
    // (ahead of its reply?, whether its next request then waits for its turn)
    const std::vector<std::pair<bool, bool>> replies = {{false, false}, {true, false}, {true, true}, {true, true}, {false, false}, {true, false}, {true, true}};
    for (const auto& [cameAhead, waits] : replies) {
        EXPECT_FALSE(turns.replied(waiting->standing, false, waiting));
        EXPECT_EQ(turns.replied(ahead->standing, cameAhead, ahead), waits);
        if (waits) {
            EXPECT_EQ(nextTurn(turns), ahead);
        }
    }
    EXPECT_TRUE(turns.empty());
    EXPECT_EQ(nextTurn(turns), nullptr);
}

TEST(DeferredTurnsTest, TurnsGoInTheOrderTheClientsBeganToWaitPassingOverThoseGone) {
    ClientTurns turns;
    std::vector<std::shared_ptr<TurnClient>> clients;
    for (int number = 0; number < 4; ++number) {
        clients.push_back(std::make_shared<TurnClient>());
        clients.back()->number = number;
        turns.replied(clients.back()->standing, true, clients.back());
        ASSERT_TRUE(turns.replied(clients.back()->standing, true, clients.back()));
    }
    clients[1]->gone = true;
    EXPECT_EQ(nextTurn(turns)->number, 0);
    EXPECT_EQ(nextTurn(turns)->number, 2);
    // The first, ahead again, waits behind those still waiting.
    ASSERT_TRUE(turns.replied(clients[0]->standing, true, clients[0]));
    EXPECT_EQ(nextTurn(turns)->number, 3);
    EXPECT_EQ(nextTurn(turns)->number, 0);
    EXPECT_TRUE(turns.empty());
}

}  // namespace
}  // namespace gw::test
