#pragma once
// The running game's own content in the seeded world, so that a new player finds something to read,
// join and win: the achievements the game unlocks (with their pictures), forum topics with threads,
// the game's and its developer's announcements and a suggestions topic for the fan club, chat rooms,
// and challenge definitions, with the world's players in them.

#include <cstdint>
#include <vector>

namespace gw::server {

class ServerState;

class GameContent {
public:
    // Seeds the running game's content, written by `players` (the world's players, at least ten).
    static void seed(ServerState& state, const std::vector<int64_t>& players);
};

}  // namespace gw::server
