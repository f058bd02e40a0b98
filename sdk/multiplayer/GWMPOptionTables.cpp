/*
 * Registers the options that each option block of the protocol may carry, giving every key a pair
 * of numbers for its place and a type for its value. No pair repeats within one table, but the
 * same pair can stand for different options in two tables, so a block has to be written and read
 * with the table made for it.
 */
#include "sdk/multiplayer/GWMPOptionTables.h"

#include "sdk/multiplayer/GWMultiplayer.h"

namespace gw {

GWMPOptionTables::GWMPOptionTables() {
    using T = GWOptionType;
    using M = GWMultiplayer;

    createGame.addOptionKey(M::LOBBY_OPTION_CONFIG, 0, 0, T::String);
    createGame.addOptionKey(M::LOBBY_OPTION_TURN_TIME, 0, 1, T::UInt32);
    createGame.addOptionKey(M::LOBBY_OPTION_MIN_PLAYERS, 0, 2, T::UInt8);
    createGame.addOptionKey(M::LOBBY_OPTION_MAX_PLAYERS, 0, 3, T::UInt8);
    createGame.addOptionKey(M::LOBBY_OPTION_CHALLENGE_GW_IDS, 0, 4, T::StringArray);
    createGame.addOptionKey(M::LOBBY_OPTION_SIMULTANEOUS_TURN, 0, 6, T::Flag);
    createGame.addOptionKey(M::LOBBY_OPTION_FIRST_PLAYER, 1, 0, T::UInt8);

    findGame.addOptionKey(M::LOBBY_OPTION_TURN_TIME_FIND_FILTER, 0, 5, T::UInt32Array);

    findOrCreateGame.addOptionKey(M::LOBBY_OPTION_CONFIG, 0, 0, T::String);
    findOrCreateGame.addOptionKey(M::LOBBY_OPTION_TURN_TIME, 0, 1, T::UInt32);
    findOrCreateGame.addOptionKey(M::LOBBY_OPTION_MIN_PLAYERS, 0, 2, T::UInt8);
    findOrCreateGame.addOptionKey(M::LOBBY_OPTION_MAX_PLAYERS, 0, 3, T::UInt8);
    findOrCreateGame.addOptionKey(M::LOBBY_OPTION_TURN_TIME_FIND_FILTER, 0, 5, T::UInt32Array);
    findOrCreateGame.addOptionKey(M::LOBBY_OPTION_SIMULTANEOUS_TURN, 0, 6, T::Flag);
    findOrCreateGame.addOptionKey(M::LOBBY_OPTION_FIRST_PLAYER, 1, 0, T::UInt8);

    // Both directions use this table: a getGames request sends its bit field, and the decoder
    // reads each game's options with it.
    gameResponse.addOptionKey(M::LOBBY_OPTION_CONFIG, 0, 0, T::String);
    // Place 0, 4 is a single string here but a string array in createGame.
    gameResponse.addOptionKey(M::LOBBY_OPTION_CHALLENGER_GW_ID, 0, 4, T::String);
    gameResponse.addOptionKey("presence", 0, 5, T::Flag);
    gameResponse.addOptionKey(M::LOBBY_OPTION_SIMULTANEOUS_TURN, 0, 6, T::Flag);
    gameResponse.addOptionKey(M::LOBBY_OPTION_FIRST_PLAYER, 1, 0, T::UInt8);

    sendMoves.addOptionKey("message", 0, 0, T::String);

    getMoves.addOptionKey("presence", 0, 0, T::Flag);

    login.addOptionKey("version", 0, 0, T::String);
}

}  // namespace gw
