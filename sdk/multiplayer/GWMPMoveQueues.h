#pragma once
// The service's two move queues: own moves waiting for the server's acknowledgement (by serial), and
// received moves waiting for the game (oldest first).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "sdk/multiplayer/GWMultiplayerMove.h"

namespace gw {

class GWMPOutgoingMoveQueue {
public:
    explicit GWMPOutgoingMoveQueue(size_t maxSize) : maxSize(maxSize) {}

    std::map<uint16_t, Ref<GWMultiplayerMove>> moves;  // by serial, ascending
    size_t maxSize;
    uint16_t processedSerial = 0;  // the serial the next own move gets
    bool movesSent = false;        // a sendMoves request is out
    unsigned processFailureCount = 0;

    void reset() {
        moves.clear();
        processedSerial = 0;
        movesSent = false;
        processFailureCount = 0;
    }
    size_t spaceLeft() const { return moves.size() < maxSize ? maxSize - moves.size() : 0; }
    // Stores `move` under its serial. The caller checks spaceLeft() first; serials are unique. A full
    // queue or a serial already queued refuses the move (false) instead of replacing one.
    // Callers check the space and give unique serials: either fault is the program's, logged and refused.
    bool addMove(Ref<GWMultiplayerMove> move) {
        if (spaceLeft() == 0) {
            logLine("GWMPOutgoingMoveQueue: Trying to enter into a full outgoing queue!");
            return false;
        }
        if (moves.count(move->movePlayerSerial)) {
            logLine("GWMPOutgoingMoveQueue: Move already queued!");
            return false;
        }
        moves.emplace(move->movePlayerSerial, std::move(move));
        return true;
    }
    // Removes every move with a serial below `serial`; answers them, in serial order.
    std::vector<Ref<GWMultiplayerMove>> clearMovesBeforeSerial(uint16_t serial) {
        std::vector<Ref<GWMultiplayerMove>> removed;
        while (!moves.empty() && moves.begin()->first < serial) {
            removed.push_back(std::move(moves.begin()->second));
            moves.erase(moves.begin());
        }
        return removed;
    }
};

class GWMPIncomingMoveQueue {
public:
    explicit GWMPIncomingMoveQueue(size_t maxSize) : maxSize(maxSize) {}

    std::deque<Ref<GWMultiplayerMove>> moves;  // oldest first
    size_t maxSize;
    uint16_t nextMoveToLoad = 0;
    uint16_t finalMove = 0xFFFF;
    bool gettingMoves = false;  // a getMoves request is out

    void reset() {
        moves.clear();
        gettingMoves = false;
        nextMoveToLoad = 0;
        finalMove = 0xFFFF;
    }
    size_t spaceLeft() const { return moves.size() < maxSize ? maxSize - moves.size() : 0; }
};

}  // namespace gw
