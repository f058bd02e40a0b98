#pragma once
// What the client puts into each multiplayer request, as plain records: the service fills one from its
// state and hands it to GWMPRequestEncoder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace gw {

// The command byte of each request.
enum class GWMPCommand : uint8_t { Login = 1, GetGames = 8, SendMoves = 10, GetMoves = 11, SendAnomalies = 12 };

// The protocol version at the start of every request.
inline constexpr uint16_t kGWMPProtocolVersion = 3;
// The size of the service's one request buffer.
inline constexpr size_t kGWMPRequestBufferSize = 65536;

struct GWMPLoginRequest {
    std::string applicationId;        // the override when one is set, else the client application id
    std::string clientApplicationId;
    std::string userId;               // the player's Gameweave user id
    std::string accessToken;          // the player's OAuth access token
    std::string version;              // the application bundle's version, sent as option "version"
};

// One queued lobby action of a slot. `clientSlotState` is the slot's action number (1 create, 2 find,
// 3 find or create, 4 cancel, 5 close, 6 rematch, 7 challenge reply); the wire code differs for 4 to 6.
struct GWMPLobbyAction {
    int clientSlotState = 0;
    uint8_t slotIndex = 0;
    std::optional<std::string> gameDefinitionId;  // needed by 1 to 3
    Value options;                                // the slot's options dictionary (1 to 3)
    bool acceptChallenge = false;                 // the answer of a challenge reply (7)
};

struct GWMPGetGamesRequest {
    uint32_t token = 0;
    uint8_t autoAssignSlotCount = 0;      // the slot count when challenges are auto-assigned, else 0
    std::vector<GWMPLobbyAction> actions; // one per slot with an action, in slot order (at most 255)
};

// One own move on its way to the server. The payload that travels depends on the code: 0 and 3 the
// data, 4 and 5 the players and reason, 6 the ranks; other codes travel without a payload.
struct GWMPMoveRecord {
    uint8_t code = 0;                  // 0 move, 3 delayed move, 4 resign, 5 end turn, 6 finish with ranks
    uint16_t movePlayerSerial = 0;     // the move's serial in the outgoing queue
    std::vector<uint8_t> data;         // codes 0 and 3; at most 65,535 bytes
    uint8_t movePlayer = 0;            // codes 4 and 5
    uint8_t nextPlayer = 0;            // codes 4 and 5
    uint8_t moveReason = 0;            // codes 4 and 5
    std::vector<uint8_t> finishRanks;  // code 6; at most 255 entries
};

struct GWMPSendMovesRequest {
    uint32_t token = 0;
    uint64_t gameId = 0;
    std::vector<GWMPMoveRecord> moves;  // in ascending serial order, at most 255
    std::optional<std::string> message; // the push-notification text, when one is waiting
};

struct GWMPGetMovesRequest {
    uint32_t token = 0;
    uint64_t gameId = 0;
    uint16_t nextMoveToLoad = 0;
    uint16_t freePlaces = 0;       // free places in the incoming move queue
    uint16_t processedSerial = 0;  // the outgoing queue's next serial
};

// One forced action on its way to the server.
struct GWMPAnomalyRecord {
    uint16_t serial = 0;
    uint8_t action = 0;                 // 0 forced resignation, 1 forced end of turn, 2 finish
    uint8_t player = 0;                 // actions 0 and 1
    uint8_t nextPlayer = 0;             // actions 0 and 1
    uint8_t reason = 0;                 // actions 0 and 1
    std::vector<uint8_t> finishStates;  // action 2; at most 255 entries
};

struct GWMPSendAnomaliesRequest {
    uint32_t token = 0;
    uint64_t gameId = 0;
    std::vector<GWMPAnomalyRecord> anomalies;  // at most 255
};

}  // namespace gw
