#pragma once
// What the multiplayer server answers, as plain records filled by GWMPReplyDecoder. Replies carry no
// CRC. Every reply starts with a three-byte header; only a status-0 reply carries a body.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "sdk/multiplayer/GWMPRequests.h"

namespace gw {

// The status given to a missing reply and to one too short to be read (4 bytes or fewer).
inline constexpr uint8_t kGWMPStatusNoReply = 255;
// Reply statuses with a meaning of their own.
inline constexpr uint8_t kGWMPStatusSuccess = 0;
inline constexpr uint8_t kGWMPStatusRefused = 1;         // read and refused: the request will never be taken
inline constexpr uint8_t kGWMPStatusNetworkFailure = 2;  // reported as network failure reason 3
inline constexpr uint8_t kGWMPStatusGameFull = 3;        // the game holds all the moves it can: only its end is taken
inline constexpr uint8_t kGWMPStatusTokenExpired = 4;    // the login token is no longer valid: log out
// The shortest reply that is read at all.
inline constexpr size_t kGWMPMinReplySize = 5;
// No reply is longer: the largest possible lobby of 255 slots with their games is far below it. A
// transport may stop receiving at this size.
inline constexpr size_t kGWMPMaxReplySize = 1 << 20;

struct GWMPReplyHeader {
    uint8_t status = kGWMPStatusNoReply;
    uint8_t getGamesPeriod = 0;  // lobby polling period, seconds
    uint8_t getMovesPeriod = 0;  // move polling period, seconds
    bool hasPeriods = false;     // the reply was long enough (5 bytes) for the periods to be taken
};

struct GWMPLoginReply {
    GWMPReplyHeader header;
    uint32_t token = 0;
};

struct GWMPPlayerRecord {
    uint8_t playerIndex = 0;              // below the game's maxPlayers
    std::optional<std::string> userId;    // the player's Gameweave user id; absent for length 0
    uint32_t rank = 0;
    uint8_t closeState = 0;
    uint32_t elapsedTime = 0;
};

struct GWMPGameRecord {
    uint8_t gameSlot = 0;  // 255: an incoming challenge not placed in a slot
    uint64_t gameId = 0;
    uint32_t rseed = 0;
    uint32_t startDateInSec = 0;
    std::optional<std::string> gameDefinitionId;
    uint32_t turnTime = 0;
    uint32_t elapsedTime = 0;
    uint32_t moveCount = 0;
    uint8_t minPlayers = 0;
    uint8_t maxPlayers = 0;
    uint8_t playerCount = 0;
    uint8_t currentPlayer = 0;
    uint8_t player = 0;                // the own player number
    uint8_t playerChallengeState = 0;
    uint8_t slotCloseState = 0;
    uint8_t state = 0;
    std::vector<GWMPPlayerRecord> players;  // playerCount records, in wire order
    Value options;                          // the game's options by key (gameResponse table)
};

struct GWMPGamesReply {
    GWMPReplyHeader header;
    std::vector<GWMPGameRecord> games;
};

// The game's state after a sendMoves or getMoves reply; ranks by player number only when finished (3).
struct GWMPGameUpdate {
    uint8_t state = 0;
    std::vector<uint32_t> ranks;
};

struct GWMPSendMovesReply {
    GWMPReplyHeader header;
    uint64_t gameId = 0;
    uint16_t unused = 0;
    uint16_t acknowledgedSerial = 0;  // every queued move with a lower serial has been taken
    GWMPGameUpdate update;
};

// A move as the server numbered it. `move.movePlayer` is the moving player: the header's, or for codes
// 4 and 5 the payload's, which replaces it.
struct GWMPReceivedMove {
    uint16_t number = 0;
    GWMPMoveRecord move;
};

struct GWMPPlayerState {
    uint8_t closeState = 0;
    uint32_t elapsedTime = 0;
};

struct GWMPGetMovesReply {
    GWMPReplyHeader header;
    uint64_t gameId = 0;
    std::vector<GWMPReceivedMove> moves;
    uint32_t turnElapsedTime = 0;
    uint16_t finalMove = 0;
    std::vector<GWMPPlayerState> players;  // by player number
    GWMPGameUpdate update;
};

struct GWMPSendAnomaliesReply {
    GWMPReplyHeader header;
    uint64_t gameId = 0;
    // The serials of the anomalies the server has taken: the low byte of the serial that was sent.
    std::vector<uint8_t> serials;
};

}  // namespace gw
