// Login tokens guessed from elsewhere: a session answers only at the address that logged in (a client
// whose address changed is told its token is unknown, and logs in again), and wrong tokens are
// bounded at each address and from all addresses together, while right ones are served.
#include <gtest/gtest.h>

#include <atomic>

#include "server/multiplayer/ClientAddress.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "server/multiplayer/TokenGuessBound.h"
#include "tests/support/LoadedMachine.h"
#include "sdk/multiplayer/GWMPRequestEncoder.h"
#include "tests/support/MultiplayerPeer.h"

namespace gw {
namespace {

using server::MultiplayerServer;
using server::TokenGuessBound;
using test::MultiplayerPeer;

constexpr uint8_t kOk = 0;
constexpr uint8_t kBusy = 2;
constexpr uint8_t kUnknown = 4;

class TokenGuessTest : public ::testing::Test {
protected:
    static MultiplayerServer::Options clocked(std::atomic<int64_t>& clock) {
        MultiplayerServer::Options options = test::withLoopbackGuard<MultiplayerServer::Options>();
        options.clock = [&clock] { return clock.load(); };
        options.refusedGuessDelay = {};
        return options;
    }
    // The status of a lobby request with `token` from 127.0.0.<source>.
    uint8_t lobbyStatus(uint32_t token, int source) {
        MultiplayerPeer peer(server.serverUrl(), source);
        peer.token = token;
        return peer.getGames().header.status;
    }

    std::atomic<int64_t> clock{1'800'000'000};
    MultiplayerServer server{clocked(clock)};
    MultiplayerPeer alice{(server.start(), server.serverUrl()), 2};
};

TEST(ClientAddress, AnAddressIsKnownWholeOrByItsNetwork) {
    struct Case {
        const char* peer;
        const char* known;
    };
    for (const Case& c : {Case{"127.0.0.2", "127.0.0.2"}, Case{"::ffff:192.0.2.7", "192.0.2.7"},
                          Case{"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"}, Case{"2001:db8:1:2::1", "2001:db8:1:2::/64"},
                          Case{"::1", "::/64"}, Case{"not an address", "not an address"}})
        EXPECT_EQ(server::clientAddressOf(c.peer), c.known) << c.peer;
}

TEST_F(TokenGuessTest, ASessionAnswersOnlyAtTheAddressItLoggedInFrom) {
    const uint32_t token = alice.login("alice").token;
    ASSERT_NE(token, 0u);
    // Her right token, sent from anywhere else, is as unknown as any other, and ends nothing.
    for (int elsewhere : {1, 3, 200}) EXPECT_EQ(lobbyStatus(token, elsewhere), kUnknown) << elsewhere;
    EXPECT_EQ(alice.getGames().header.status, kOk);

    // Her network changed: her client is told that its token is unknown, logs in again, and plays on.
    MultiplayerPeer moved(server.serverUrl(), 5);
    moved.token = token;
    EXPECT_EQ(moved.getGames().header.status, kUnknown);
    ASSERT_NE(moved.login("alice").token, 0u);
    EXPECT_EQ(moved.getGames().header.status, kOk);
    EXPECT_EQ(lobbyStatus(token, 2), kUnknown) << "the login of before ended with the new one";
}

TEST_F(TokenGuessTest, WrongTokensAreBoundedAtEachAddressAndInAll) {
    ASSERT_NE(alice.login("alice").token, 0u);
    // Carol plays behind the guesser's address (one NAT), Bob behind another.
    constexpr int kGuesser = 9;
    MultiplayerPeer carol(server.serverUrl(), kGuesser), bob(server.serverUrl(), 3);
    ASSERT_NE(carol.login("carol").token, 0u);
    ASSERT_NE(bob.login("bob").token, 0u);
    uint32_t guess = 1;
    // Carol's right token costs the address nothing.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(carol.getGames().header.status, kOk);

    // An address is told its wrong tokens are wrong as many times as it has guesses; past them nothing it
    // sends is looked up, right or wrong, until one comes back (every kAddressRefillSeconds).
    for (int i = 0; i < TokenGuessBound::kAddressGuesses; ++i) ASSERT_EQ(lobbyStatus(guess++, kGuesser), kUnknown) << i;
    EXPECT_EQ(lobbyStatus(guess++, kGuesser), kBusy);
    EXPECT_EQ(carol.getGames().header.status, kBusy);
    EXPECT_EQ(alice.getGames().header.status, kOk) << "other addresses are served";
    EXPECT_EQ(bob.getGames().header.status, kOk);
    clock += TokenGuessBound::kAddressRefillSeconds;
    EXPECT_EQ(carol.getGames().header.status, kOk) << "a guess came back: a right token keeps it";
    EXPECT_EQ(lobbyStatus(guess++, kGuesser), kUnknown);
    EXPECT_EQ(lobbyStatus(guess++, kGuesser), kBusy);

    // From every address together, kGuessesPerSecond wrong tokens a second are told wrong; past them,
    // busy; right tokens are served all the while.
    clock += TokenGuessBound::kAddressGuesses * TokenGuessBound::kAddressRefillSeconds;
    int told = 0;
    for (int source = 20; told < TokenGuessBound::kGuessesPerSecond; ++source)
        for (int i = 0; i < 20 && told < TokenGuessBound::kGuessesPerSecond; ++i, ++told)
            ASSERT_EQ(lobbyStatus(guess++, source), kUnknown) << told;
    EXPECT_EQ(lobbyStatus(guess++, 60), kBusy);
    EXPECT_EQ(alice.getGames().header.status, kOk);
    EXPECT_EQ(carol.getGames().header.status, kOk);
    ++clock;
    EXPECT_EQ(lobbyStatus(guess++, 60), kUnknown) << "the next second";

    // The busy answers to an address's guesses are held back, each after the one before (the test's
    // server held none back until now, so that it waited for nothing); a token told wrong goes at once.
    GWMPOptionTables tables;
    std::vector<uint8_t> buffer(kGWMPRequestBufferSize);
    auto answer = [&](const char* address) {
        const GWMPEncoded encoded = GWMPRequestEncoder(tables).getGames({guess++, 10, {}}, buffer);
        return server.protocol().answer({buffer.data(), encoded.size}, address);
    };
    for (int i = 0; i < TokenGuessBound::kAddressGuesses; ++i) ASSERT_EQ(answer("127.0.0.70").bytes.at(0), kUnknown);
    server.protocol().setRefusedGuessDelay(std::chrono::seconds(2));
    const auto first = answer("127.0.0.70"), second = answer("127.0.0.70"), elsewhere = answer("127.0.0.71");
    EXPECT_EQ(first.bytes.at(0), kBusy);
    EXPECT_EQ(first.delay, std::chrono::seconds(2));
    EXPECT_GT(second.delay, std::chrono::seconds(3));
    EXPECT_EQ(elsewhere.bytes.at(0), kUnknown);
    EXPECT_EQ(elsewhere.delay, std::chrono::seconds(0));
}

}  // namespace
}  // namespace gw
