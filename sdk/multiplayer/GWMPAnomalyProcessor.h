#pragma once
// Forced actions of the active game (a resignation or end of turn forced on a player, the finish with
// states) on their way to the server: unprocessed until sent, in process until the server lists their
// serial, then finished.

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
    void reset() {
        unprocessed.clear();
        inProcess.clear();
        finished.clear();
        dataSent = false;
    }
};

}  // namespace gw
