#pragma once
// Forced actions of the active game (a resignation or end of turn forced on a player, the finish with
// states) on their way to the server: unprocessed until sent, in process until the server lists their
// serial, then finished. A request that gets no readable answer sends its forced actions again.

#include <cstdint>
#include <map>
#include <vector>

namespace gw {

struct GWMPAnomaly {
    uint8_t action = 0;  // 0 forced resignation, 1 forced end of turn, 2 finish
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
    uint16_t serial = 0;  // the next serial; never reset

    void addAnomaly(GWMPAnomaly anomaly) { unprocessed.emplace(serial++, std::move(anomaly)); }
    size_t waitingCount() const { return unprocessed.size(); }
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
    }
};

}  // namespace gw
