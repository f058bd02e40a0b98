#pragma once
// Who gives way to a newcomer when the server holds as many connections as it may (GuardedHttpServer):
// of the address with the most connections, the one that has cost the others the longest gives way
// (sending a head or idle before one, holding a reply its client has yet to take, lingering after
// its last reply: since when each has done so), else, when that address has none such, the one whose
// whole request has waited for its answer the longest. A newcomer of an address holding as many
// connections takes no one's place: else the bound would churn among the richest addresses. The
// choice is kept in ordered sets that the loop updates as a connection moves on, so choosing costs a
// logarithm of the connections, never a walk over them.
//
// `Member` is the loop's connection; the loop keeps an Address for each client address and a Standing
// for each connection, and files each connection anew whenever its standing changes.

#include <chrono>
#include <cstddef>
#include <functional>
#include <set>

namespace gw::server {

template <class Member>
class NewcomerChoice {
public:
    using Clock = std::chrono::steady_clock;

    // Where a connection stands: whether it may give way to a newcomer (since when it has cost the
    // others), whether its whole request waits for its answer (since when).
    struct Standing {
        bool yielding = false;
        Clock::time_point yieldingSince;
        bool answering = false;
        Clock::time_point answeringSince;
    };

    // The connections of one client address.
    class Address {
    public:
        size_t connections() const { return mConnections; }

    private:
        friend class NewcomerChoice;
        struct Since {
            Clock::time_point time;
            Member* member;
            bool operator<(const Since& other) const {
                return time != other.time ? time < other.time : std::less<Member*>()(member, other.member);
            }
        };
        size_t mConnections = 0;
        std::set<Since> mYielding, mAnswering;
        // Whether it is filed among the addresses, under the count of connections it had then.
        bool mFiled = false;
        size_t mFiledConnections = 0;
    };

    // A connection of `address` opened, or closed (its standing filed as none first).
    void opened(Address& address);
    void closed(Address& address);
    // Files `member` of `address` as it stands `now`, having been filed as it stood `was`.
    void file(Address& address, Member* member, Standing& was, const Standing& now);
    // The connection that gives way to a newcomer whose address holds `newcomerHolds` connections;
    // none when none may.
    Member* choose(size_t newcomerHolds) const;

private:
    // An address filed under its count of connections, the most first.
    struct Ranked {
        size_t connections;
        Address* address;
        bool operator<(const Ranked& other) const {
            return connections != other.connections ? connections > other.connections : std::less<Address*>()(address, other.address);
        }
    };

    void unfile(Address& address);
    void refile(Address& address);

    std::set<Ranked> mAddresses;  // those with a connection that may give way
};

template <class Member>
void NewcomerChoice<Member>::opened(Address& address) {
    unfile(address);
    ++address.mConnections;
    refile(address);
}

template <class Member>
void NewcomerChoice<Member>::closed(Address& address) {
    unfile(address);
    --address.mConnections;
    refile(address);
}

template <class Member>
void NewcomerChoice<Member>::file(Address& address, Member* member, Standing& was, const Standing& now) {
    const bool yieldingMoved = was.yielding != now.yielding || (now.yielding && was.yieldingSince != now.yieldingSince);
    const bool answeringMoved = was.answering != now.answering || (now.answering && was.answeringSince != now.answeringSince);
    if (!yieldingMoved && !answeringMoved) return;
    unfile(address);
    if (yieldingMoved) {
        if (was.yielding) address.mYielding.erase({was.yieldingSince, member});
        if (now.yielding) address.mYielding.insert({now.yieldingSince, member});
    }
    if (answeringMoved) {
        if (was.answering) address.mAnswering.erase({was.answeringSince, member});
        if (now.answering) address.mAnswering.insert({now.answeringSince, member});
    }
    was = now;
    refile(address);
}

template <class Member>
Member* NewcomerChoice<Member>::choose(size_t newcomerHolds) const {
    if (mAddresses.empty()) return nullptr;
    const Address& most = *mAddresses.begin()->address;
    if (most.mConnections <= newcomerHolds) return nullptr;
    return (most.mYielding.empty() ? most.mAnswering : most.mYielding).begin()->member;
}

template <class Member>
void NewcomerChoice<Member>::unfile(Address& address) {
    if (!address.mFiled) return;
    mAddresses.erase({address.mFiledConnections, &address});
    address.mFiled = false;
}

template <class Member>
void NewcomerChoice<Member>::refile(Address& address) {
    if (address.mFiled || (address.mYielding.empty() && address.mAnswering.empty())) return;
    address.mFiled = true;
    address.mFiledConnections = address.mConnections;
    mAddresses.insert({address.mFiledConnections, &address});
}

}  // namespace gw::server
