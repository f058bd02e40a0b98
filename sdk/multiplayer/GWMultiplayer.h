#pragma once
// The keys of the lobby options that a game passes in the options dictionaries of its lobby calls
// and reads back from a game's options.

namespace gw {

struct GWMultiplayer {
    static constexpr const char* LOBBY_OPTION_CONFIG = "config";
    static constexpr const char* LOBBY_OPTION_CHALLENGER_GW_ID = "challengerGWUserId";
    static constexpr const char* LOBBY_OPTION_CHALLENGE_GW_IDS = "challengeGWUserIds";
    static constexpr const char* LOBBY_OPTION_MIN_PLAYERS = "minPlayers";
    static constexpr const char* LOBBY_OPTION_MAX_PLAYERS = "maxPlayers";
    static constexpr const char* LOBBY_OPTION_TURN_TIME = "turnTime";
    static constexpr const char* LOBBY_OPTION_TURN_TIME_FIND_FILTER = "turnTimeFilter";
    static constexpr const char* LOBBY_OPTION_SIMULTANEOUS_TURN = "simultaneous";
    static constexpr const char* LOBBY_OPTION_FIRST_PLAYER = "firstPlayer";
};

}  // namespace gw
