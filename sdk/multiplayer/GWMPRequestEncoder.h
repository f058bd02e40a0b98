#pragma once
// Writes the multiplayer requests: u16 protocol version 3, the command byte, the command's body and a
// u32 CRC-32 trailer over everything before it (wn_stream_crc32.h), all little-endian.
//
// Each encoder writes into the caller's buffer (not owned, only used during the call; the service's one
// 64 KiB buffer) and answers the request's length. On any error it answers a result that is not ok and
// a length of 0: the buffer then holds a partial request that must not be sent. Nothing is truncated
// silently. The option tables must be those of GWMPOptionTables.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sdk/multiplayer/GWMPOptionTables.h"
#include "sdk/multiplayer/GWMPRequests.h"
#include "sdk/multiplayer/GWMPWireResult.h"

namespace gw {

// A lobby action that a getGames request left out: its index in the request's list, and why.
struct GWMPRefusedAction {
    size_t index = 0;
    GWMPWireResult result;
};

struct GWMPEncoded {
    GWMPWireResult result;
    size_t size = 0;  // the request's length in the buffer, trailer included; 0 on error
    std::vector<GWMPRefusedAction> refusedActions;  // getGames only, in the list's order
};

class GWMPRequestEncoder {
public:
    explicit GWMPRequestEncoder(const GWMPOptionTables& tables) : mTables(tables) {}

    // Login (1): the four strings and the login option block with "version".
    GWMPEncoded login(const GWMPLoginRequest& request, std::span<uint8_t> buffer) const;
    // getGames (8): token, auto-assign slot count, action count, the bit-field of the game options the
    // client takes, then each action. An action that cannot be written is left out of the request and
    // listed in `refusedActions`, the others go: an action number outside 1 to 7 (InvalidValue), a
    // create without a definition id (MissingGameDefinition), an option or text the wire cannot carry,
    // or an action that does not fit after those before it (BufferFull). A find or find-or-create
    // without a definition id names none (a missing string).
    GWMPEncoded getGames(const GWMPGetGamesRequest& request, std::span<uint8_t> buffer) const;
    // sendMoves (10): token, game id, move count, the option block with "message", then the moves.
    GWMPEncoded sendMoves(const GWMPSendMovesRequest& request, std::span<uint8_t> buffer) const;
    // getMoves (11): token, game id, next move, free places, processed serial, the getMoves bit-field.
    GWMPEncoded getMoves(const GWMPGetMovesRequest& request, std::span<uint8_t> buffer) const;
    // sendAnomalies (12): token, game id, count, a reserved 0, then the anomalies.
    GWMPEncoded sendAnomalies(const GWMPSendAnomaliesRequest& request, std::span<uint8_t> buffer) const;

    // The wire code of a lobby action number (1 to 7), or 0 for any other number.
    static uint8_t wireCodeOfLobbyAction(int clientSlotState);

private:
    const GWMPOptionTables& mTables;  // not owned; must outlive the encoder
};

// Checks the CRC-32 trailer of a whole request: true when `bytes` holds at least the trailer and it
// matches the bytes before it. The fake servers of the tests read requests with it.
bool GWMPRequestTrailerMatches(std::span<const uint8_t> bytes);

}  // namespace gw
