#pragma once
// Clients that send requests without waiting for their replies (pipelining, or never reading them)
// take turns (GuardedHttpServer): a connection whose next request came before its reply was out has
// `kAheadReplies` such replies in a row answered in its turn; past them, each further request waits
// for the loop to have nothing else to do, such connections taking turns a request each, in the
// order they began to wait. So a client that never reads its replies takes no more of the loop than
// one that waits for each.
//
// `Ref` holds a connection (the loop's shared pointer); a connection keeps its Standing.

#include <cstddef>
#include <deque>
#include <utility>

namespace gw::server {

template <class Ref>
class DeferredTurns {
public:
    // Replies in a row a connection gets in its turn while its client does not wait for them.
    static constexpr size_t kAheadReplies = 1;

    // Replies in a row whose next request came before they were out, and whether the connection's next
    // request waits for its turn.
    struct Standing {
        size_t ahead = 0;
        bool waiting = false;
    };

    // A reply of `connection` is out; `ahead` tells whether the next request came before it was.
    // Answers whether that request waits for its turn (the connection then takes its place in line).
    bool replied(Standing& standing, bool ahead, Ref connection) {
        standing.ahead = ahead ? standing.ahead + 1 : 0;
        if (standing.ahead <= kAheadReplies) return false;
        standing.waiting = true;
        mLine.push_back(std::move(connection));
        return true;
    }
    // The connection whose turn has come, its standing no longer waiting; none when none waits.
    // `standing(ref)` gives a connection's standing, nothing for one that has gone (it is passed over).
    template <class StandingOf>
    Ref next(const StandingOf& standing) {
        while (!mLine.empty()) {
            Ref connection = std::move(mLine.front());
            mLine.pop_front();
            Standing* its = standing(connection);
            if (!its || !its->waiting) continue;
            its->waiting = false;
            return connection;
        }
        return Ref();
    }
    bool empty() const { return mLine.empty(); }
    void clear() { mLine.clear(); }

private:
    std::deque<Ref> mLine;
};

}  // namespace gw::server
