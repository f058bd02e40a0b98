#pragma once
// The small world a person sees when running the client against a fresh server: a few dozen players
// who follow one another, link social networks and play a dozen games of the network; the discovery
// pages of those games; the running game's content (GameContent), invitation kinds and notification
// images; the account settings. A player who joins afterwards is welcomed: he follows a few of them, two follow him, he
// plays the running game and finds an invitation from one of them.
//
// The program seeds its database when it holds no games yet; tests seed theirs when they want the
// world. Seeding twice does nothing.

#include <cstdint>

namespace gw::server {

class ServerState;

class SocialWorld {
public:
    // Seeds `state` unless it holds games already; true when it seeded.
    static bool seed(ServerState& state);
    // The number of players the world brings.
    static int64_t playerCount();
};

}  // namespace gw::server
