#pragma once
// Forced actions (a resignation or end of turn forced on a player, the finish with states) on their
// way to the server: unprocessed until sent, in process until the server lists their serial, then
// finished. Each belongs to the game that was active when it was made and is sent for that game,
// whichever game is active by then. One request is out at a time; one that gets no readable answer
// sends its forced actions again.

#include <cstdint>
#include <map>
#include <vector>

namespace gw {

struct GWMPAnomaly {
    uint64_t gameId = 0;  // the game it was made for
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
    // The game whose forced actions go next: the one of the oldest waiting; 0 when none waits.
    uint64_t nextGameId() const { return unprocessed.empty() ? 0 : unprocessed.begin()->second.gameId; }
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
