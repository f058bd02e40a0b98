#pragma once
// The players seeking a game to be paired with, in the order they began: a find that found no game to
// join waits here until another player seeks the same game with a turn time both take. Indexed by
// game definition and by turn time, so that a seeker's partner is found without walking the line,
// however many seek with turn times nobody else takes; and ordered by the time each last asked, so
// that seeks their clients no longer send end without a walk either. Not thread-safe: the protocol
// handler's lock guards it.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gw::server {

struct Seek {
    std::string user;
    int slot = 0;
    std::string definition;
    std::vector<uint32_t> turnTimes;  // the turn times the seeker takes; empty: any
    int64_t lastAsked = 0;
};

class SeekLine {
public:
    // The seek of `user` from `slot`; nothing when he seeks nothing there.
    const Seek* find(const std::string& user, int slot) const;
    // The slots `user` seeks from, in slot order.
    std::vector<int> slotsOf(const std::string& user) const;
    // Puts `seek` at the end of the line, or, asked again from the same place, keeps its place and
    // takes its new filter and time.
    void ask(Seek seek);
    // Ends the seek of `user` from `slot`; nothing when there is none.
    void remove(const std::string& user, int slot);
    // Ends every seek last asked before `time`.
    void expireBefore(int64_t time);
    // The seek that has waited longest of another player for the same game that takes a turn time
    // `seeker` takes (any, when one of the two takes any), among those `usable` accepts; a seek it
    // refuses is ended. Nothing when there is none.
    std::optional<Seek> partnerOf(const Seek& seeker, const std::function<bool(const Seek&)>& usable);
    size_t size() const { return mSeeks.size(); }

private:
    using Place = std::pair<std::string, int>;
    // The first seek of `orders` not of `user`; 0 when there is none.
    uint64_t firstOfAnother(const std::set<uint64_t>& orders, const std::string& user) const;
    void index(uint64_t order, const Seek& seek);
    void unindex(uint64_t order, const Seek& seek);

    uint64_t mNextOrder = 1;
    std::map<uint64_t, Seek> mSeeks;                // by order in the line
    std::map<Place, uint64_t> mPlaces;              // by player and slot
    std::set<std::pair<int64_t, uint64_t>> mByAge;  // by the time last asked
    std::map<std::string, std::set<uint64_t>> mByDefinition;
    std::map<std::string, std::set<uint64_t>> mAnyTurnTime;  // by definition: those that take any
    std::map<std::pair<std::string, uint32_t>, std::set<uint64_t>> mByTurnTime;  // by definition and turn time
};

}  // namespace gw::server
