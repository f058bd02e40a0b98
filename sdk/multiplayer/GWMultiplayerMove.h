#pragma once
// One move of a multiplayer game: an own move waiting in the outgoing queue (number 0xFFFF until the
// server numbers it) or one received from the server. Codes: 0 move, 3 delayed move, 4 resign,
// 5 end turn, 6 finish with ranks. `data` is the game's own bytes (codes 0 and 3).

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class GWMultiplayerMove : public Object {
public:
    static constexpr uint32_t kUnnumbered = 0xFFFF;
    enum Code : uint8_t { kMove = 0, kDelayedMove = 3, kResign = 4, kEndTurn = 5, kFinish = 6 };

    uint32_t number = kUnnumbered;
    uint8_t code = kMove;
    std::vector<uint8_t> data;
    uint8_t movePlayer = 0;
    uint16_t movePlayerSerial = 0;
    uint8_t nextPlayer = 0;
    uint8_t moveReason = 0;
    std::vector<uint32_t> finishRanks;

    bool isStandard() const { return code == kMove || code == kDelayedMove; }
    bool isResign() const { return code == kResign; }
    // Kept for games that ask; an end-turn move is told by its code (kEndTurn), and this answers no.
    bool isEndTurn() const { return false; }
};

}  // namespace gw
