#pragma once
// Forced actions (a resignation or end of turn forced on a player, the finish with states) on their
// way to the server: unprocessed until sent, in process until the server lists their serial, then
// finished. Each made while a game was active belongs to that game and is sent for it, whichever game
// is active by then; one made without an active game (game id 0) goes for the game active when it is
// sent. One request is out at a time; one that gets no readable answer sends its forced actions again
// at the next tick.

#include <cstdint>
#include <map>
#include <vector>

namespace gw {

struct GWMPAnomaly {
    uint64_t gameId = 0;  // the game it was made for; 0: the game active when it is sent
    uint8_t action = 0;   // 0 forced resignation, 1 forced end of turn, 2 finish
    uint8_t player = 0;
    uint8_t nextPlayer = 0;
    uint8_t reason = 0;
    std::vector<uint8_t> finishStates;
};

class GWMPAnomalyProcessor {
public:
    std::map<uint16_t, GWMPAnomaly> unprocessed;
    std::map<uint16_t, GWMPAnomaly> inProcess;
    std::map<uint16_t, GWMPAnomaly> finished;
    bool dataSent = false;
    uint16_t serial = 0;       // the next serial; never reset
    uint64_t sendingGameId = 0;  // the game of the request that is out; 0 when none is

    void addAnomaly(GWMPAnomaly anomaly) { unprocessed.emplace(serial++, std::move(anomaly)); }
    size_t waitingCount() const { return unprocessed.size(); }
    // The game whose forced actions go next: the one of the oldest waiting, `activeGameId` for one made
    // without a game; 0 when none can go (none waits, or only ones made without a game and none is
    // active).
    uint64_t nextGameId(uint64_t activeGameId) const {
        for (const auto& [serial, anomaly] : unprocessed) {
            (void)serial;
            if (anomaly.gameId != 0) return anomaly.gameId;
            if (activeGameId != 0) return activeGameId;
        }
        return 0;
    }
    // The ones in process go back to be sent again: their request got no answer that could be read,
    // so the server may not have them (taking one twice changes nothing there).
    void retryInProcess() {
        unprocessed.merge(inProcess);
        inProcess.clear();
    }
    // The ones in process are given up: the server refused them.
    void dropInProcess() {
        finished.merge(inProcess);
        inProcess.clear();
    }
    void reset() {
        unprocessed.clear();
        inProcess.clear();
        finished.clear();
        dataSent = false;
        sendingGameId = 0;
    }
};

}  // namespace gw
