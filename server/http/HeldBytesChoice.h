#pragma once
// Who gives way when the bytes that all connections hold would pass their bound (GuardedHttpServer),
// and who gets room first when some is let go. First those that stalled, the longest stalled first:
// an unfinished request nothing came for in `requestStall`, a reply whose client has taken none of
// what waits for it for `replyStall`; then the unfinished request arriving the slowest (by its pace:
// RequestPace); then, while nothing stalled, the connection holding the most bytes of the address
// holding the most, as long as the asking address would still hold less. A reply's next piece that
// waits for room gets it in the order its clients read last, the latest first. Each order is kept in
// a set that the loop updates as a connection moves on, so choosing costs a logarithm of the
// connections, never a walk over them.
//
// `Member` is the loop's connection; the loop keeps an Address for each client address and a Standing
// for each connection, and files each connection anew whenever its standing changes. A request or
// reply that seems to have stalled may only have waited for the loop, busy elsewhere: the loop asks
// for the quietest (quietRequest, idleReply), hears them if their bytes wait, and files them anew,
// before it asks who gives way.

#include <chrono>
#include <cstddef>
#include <functional>
#include <set>

namespace gw::server {

template <class Member>
class HeldBytesChoice {
public:
    using Clock = std::chrono::steady_clock;

    // Where a connection stands: an unfinished request (when its client was last heard from, its
    // pace's key, its bytes), a reply with bytes waiting for its client (when its client last took
    // some), the bytes it would let go for others, and whether its reply's next piece waits for room.
    struct Standing {
        bool arriving = false;
        Clock::time_point heard;
        double pace = 0;
        size_t held = 0;
        bool replying = false;
        Clock::time_point drained;
        size_t yieldable = 0;
        bool awaiting = false;
    };

    // The connections of one client address and the bytes they hold.
    class Address {
    public:
        size_t held() const { return mHeld; }

    private:
        friend class HeldBytesChoice;
        struct Yieldable {
            size_t bytes;
            Member* member;
            bool operator<(const Yieldable& other) const {
                return bytes != other.bytes ? bytes > other.bytes : std::less<Member*>()(member, other.member);
            }
        };
        size_t mHeld = 0;
        std::set<Yieldable> mYieldable;  // the most first
        bool mFiled = false;
        size_t mFiledHeld = 0;
    };

    HeldBytesChoice(Clock::duration requestStall, Clock::duration replyStall) : mRequestStall(requestStall), mReplyStall(replyStall) {}

    // Files `member` of `address` as it stands `now`, having been filed as it stood `was`.
    void file(Address& address, Member* member, Standing& was, const Standing& now);
    // The bytes a connection of `address` holds changed from `was` to `now`.
    void hold(Address& address, size_t was, size_t now);

    // The unfinished request whose client was heard from the longest ago, if it was last at `since` or
    // before; the reply whose client took some of it the longest ago, likewise. None otherwise.
    Member* quietRequest(Clock::time_point since) const;
    Member* idleReply(Clock::time_point since) const;
    // The connection that gives way next at `now`: one that stalled, the longest stalled first; then
    // the request arriving the slowest. None when nothing may give way.
    Member* nextToGiveWay(Clock::time_point now) const;
    // The connection that gives way to one of `asking` holding `more` besides, when nothing stalled or
    // slower does: of the address holding the most bytes, the one holding the most of them, if
    // `asking` would still hold less. None when there is no such address.
    Member* richerHolder(const Address& asking, size_t more) const;
    // The reply, other than `asking`'s, whose client has taken none of it since `since` or before, the
    // longest idle first; none when there is none.
    Member* stalledReply(const Member* asking, Clock::time_point since) const;
    // The reply whose next piece waits for room whose client read last; none when none waits.
    Member* firstAwaiting() const { return mAwaiting.empty() ? nullptr : mAwaiting.begin()->member; }

private:
    struct Since {
        Clock::time_point time;
        Member* member;
        bool operator<(const Since& other) const {
            return time != other.time ? time < other.time : std::less<Member*>()(member, other.member);
        }
    };
    struct LaterFirst {
        bool operator()(const Since& a, const Since& b) const { return b < a; }
    };
    // An unfinished request filed under its pace: the slowest first, of two as slow the one holding more.
    struct Pace {
        double pace;
        size_t held;
        Member* member;
        bool operator<(const Pace& other) const {
            if (pace != other.pace) return pace < other.pace;
            if (held != other.held) return held > other.held;
            return std::less<Member*>()(member, other.member);
        }
    };
    // An address filed under the bytes it holds, the most first.
    struct Ranked {
        size_t held;
        Address* address;
        bool operator<(const Ranked& other) const {
            return held != other.held ? held > other.held : std::less<Address*>()(address, other.address);
        }
    };

    void unfile(Address& address);
    void refile(Address& address);

    Clock::duration mRequestStall, mReplyStall;
    std::set<Since> mArrivingByHeard;
    std::set<Pace> mArrivingByPace;
    std::set<Since> mReplying;
    std::set<Since, LaterFirst> mAwaiting;
    std::set<Ranked> mAddresses;  // those with bytes that may give way
};

template <class Member>
void HeldBytesChoice<Member>::file(Address& address, Member* member, Standing& was, const Standing& now) {
    const Pace wasPace{was.pace, was.held, member}, nowPace{now.pace, now.held, member};
    if (was.arriving != now.arriving || (now.arriving && (was.heard != now.heard || wasPace < nowPace || nowPace < wasPace))) {
        if (was.arriving) {
            mArrivingByHeard.erase({was.heard, member});
            mArrivingByPace.erase(wasPace);
        }
        if (now.arriving) {
            mArrivingByHeard.insert({now.heard, member});
            mArrivingByPace.insert(nowPace);
        }
    }
    if (was.replying != now.replying || (now.replying && was.drained != now.drained)) {
        if (was.replying) mReplying.erase({was.drained, member});
        if (now.replying) mReplying.insert({now.drained, member});
    }
    if (was.awaiting != now.awaiting || (now.awaiting && was.drained != now.drained)) {
        if (was.awaiting) mAwaiting.erase({was.drained, member});
        if (now.awaiting) mAwaiting.insert({now.drained, member});
    }
    if (was.yieldable != now.yieldable) {
        unfile(address);
        if (was.yieldable) address.mYieldable.erase({was.yieldable, member});
        if (now.yieldable) address.mYieldable.insert({now.yieldable, member});
        refile(address);
    }
    was = now;
}

template <class Member>
void HeldBytesChoice<Member>::hold(Address& address, size_t was, size_t now) {
    if (was == now) return;
    unfile(address);
    address.mHeld = address.mHeld - was + now;
    refile(address);
}

template <class Member>
Member* HeldBytesChoice<Member>::quietRequest(Clock::time_point since) const {
    return !mArrivingByHeard.empty() && mArrivingByHeard.begin()->time <= since ? mArrivingByHeard.begin()->member : nullptr;
}

template <class Member>
Member* HeldBytesChoice<Member>::idleReply(Clock::time_point since) const {
    return !mReplying.empty() && mReplying.begin()->time <= since ? mReplying.begin()->member : nullptr;
}

template <class Member>
Member* HeldBytesChoice<Member>::nextToGiveWay(Clock::time_point now) const {
    // Of a request and a reply that stalled, the one that stalled first (a request, of two at once).
    Member* stalled = nullptr;
    Clock::time_point since = now;
    if (!mArrivingByHeard.empty() && mArrivingByHeard.begin()->time + mRequestStall <= since) {
        stalled = mArrivingByHeard.begin()->member;
        since = mArrivingByHeard.begin()->time + mRequestStall;
    }
    if (!mReplying.empty() && mReplying.begin()->time + mReplyStall <= since && (!stalled || mReplying.begin()->time + mReplyStall < since))
        stalled = mReplying.begin()->member;
    if (stalled) return stalled;
    return mArrivingByPace.empty() ? nullptr : mArrivingByPace.begin()->member;
}

template <class Member>
Member* HeldBytesChoice<Member>::richerHolder(const Address& asking, size_t more) const {
    if (mAddresses.empty()) return nullptr;
    const Address& richest = *mAddresses.begin()->address;
    if (asking.mHeld + more >= richest.mHeld) return nullptr;
    return richest.mYieldable.begin()->member;
}

template <class Member>
Member* HeldBytesChoice<Member>::stalledReply(const Member* asking, Clock::time_point since) const {
    auto oldest = mReplying.begin();
    if (oldest != mReplying.end() && oldest->member == asking) ++oldest;
    return oldest == mReplying.end() || oldest->time > since ? nullptr : oldest->member;
}

template <class Member>
void HeldBytesChoice<Member>::unfile(Address& address) {
    if (!address.mFiled) return;
    mAddresses.erase({address.mFiledHeld, &address});
    address.mFiled = false;
}

template <class Member>
void HeldBytesChoice<Member>::refile(Address& address) {
    if (address.mFiled || address.mYieldable.empty()) return;
    address.mFiled = true;
    address.mFiledHeld = address.mHeld;
    mAddresses.insert({address.mFiledHeld, &address});
}

}  // namespace gw::server
