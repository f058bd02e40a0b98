/*
 * Keeps waiting seeks in line, each under an order number that grows with every new place, so the
 * lowest number in a set has waited longest. mSeeks holds the seeks by that number, and the other
 * maps lead to it from place, age, definition and turn time. ask and remove change them together
 * through index and unindex, and partnerOf reads them to choose a match.
 */
#include "server/multiplayer/SeekLine.h"

#include <algorithm>
#include <climits>

namespace gw::server {

const Seek* SeekLine::find(const std::string& user, int slot) const {
    auto it = mPlaces.find({user, slot});
    return it == mPlaces.end() ? nullptr : &mSeeks.at(it->second);
}

std::vector<int> SeekLine::slotsOf(const std::string& user) const {
    std::vector<int> slots;
    for (auto it = mPlaces.lower_bound({user, INT_MIN}); it != mPlaces.end() && it->first.first == user; ++it)
        slots.push_back(it->first.second);
    return slots;
}

void SeekLine::index(uint64_t order, const Seek& seek) {
    mByAge.insert({seek.lastAsked, order});
    mByDefinition[seek.definition].insert(order);
    if (seek.turnTimes.empty()) mAnyTurnTime[seek.definition].insert(order);
    for (uint32_t t : seek.turnTimes) mByTurnTime[{seek.definition, t}].insert(order);
}

void SeekLine::unindex(uint64_t order, const Seek& seek) {
    // Drops `order` from the set at `key` of `map`, and the set once empty.
    auto drop = [order](auto& map, const auto& key) {
        auto it = map.find(key);
        // A filter that names a turn time twice finds the set already dropped the second time.
        if (it == map.end()) return;
        it->second.erase(order);
        if (it->second.empty()) map.erase(it);
    };
    mByAge.erase({seek.lastAsked, order});
    drop(mByDefinition, seek.definition);
    if (seek.turnTimes.empty()) drop(mAnyTurnTime, seek.definition);
    for (uint32_t t : seek.turnTimes) drop(mByTurnTime, std::pair(seek.definition, t));
}

void SeekLine::ask(Seek seek) {
    uint64_t order = mNextOrder;
    if (auto it = mPlaces.find({seek.user, seek.slot}); it != mPlaces.end()) {
        order = it->second;
        // The old filter and time are needed to find the entries to drop, so this comes before the
        // seek is overwritten.
        unindex(order, mSeeks.at(order));
    } else {
        ++mNextOrder;
        mPlaces[{seek.user, seek.slot}] = order;
    }
    index(order, seek);
    mSeeks[order] = std::move(seek);
}

void SeekLine::remove(const std::string& user, int slot) {
    auto place = mPlaces.find({user, slot});
    if (place == mPlaces.end()) return;
    const uint64_t order = place->second;
    unindex(order, mSeeks.at(order));
    // The caller may pass the user name held in this very seek, as expireBefore does, so the name
    // is not read after this line.
    mSeeks.erase(order);
    mPlaces.erase(place);
}

void SeekLine::expireBefore(int64_t time) {
    while (!mByAge.empty() && mByAge.begin()->first < time) {
        const Seek& oldest = mSeeks.at(mByAge.begin()->second);
        remove(oldest.user, oldest.slot);
    }
}

uint64_t SeekLine::firstOfAnother(const std::set<uint64_t>& orders, const std::string& user) const {
    // A player holds few seeks (the protocol handler bounds them): the walk past his own is short.
    for (uint64_t order : orders)
        if (mSeeks.at(order).user != user) return order;
    // Orders start at 1, so 0 is free to mean none.
    return 0;
}

std::optional<Seek> SeekLine::partnerOf(const Seek& seeker, const std::function<bool(const Seek&)>& usable) {
    for (;;) {
        // The earliest of the lists that hold the seekers who take a turn time this one takes.
        uint64_t best = 0;
        auto consider = [&](const auto& map, const auto& key) {
            auto it = map.find(key);
            if (it == map.end()) return;
            const uint64_t first = firstOfAnother(it->second, seeker.user);
            // With 7 first in one list and 4 first in another, 4 is kept.
            if (first && (!best || first < best)) best = first;
        };
        if (seeker.turnTimes.empty()) {
            consider(mByDefinition, seeker.definition);
        } else {
            consider(mAnyTurnTime, seeker.definition);
            for (uint32_t t : seeker.turnTimes) consider(mByTurnTime, std::pair(seeker.definition, t));
        }
        if (!best) return std::nullopt;
        Seek partner = mSeeks.at(best);
        if (usable(partner)) return partner;
        // Each refusal shortens the line, so the loop ends.
        remove(partner.user, partner.slot);
    }
}

}  // namespace gw::server
