#pragma once
// The way the server's routes put a resource into a player's presence queue: the server's end of the
// presence pipe (PresencePipeEnd) opens it while it runs and closes it when it stops; without one a
// push is dropped. A route pushes what a player's running game should hear of at once (a message in a
// conversation he takes part in, a post in a thread he starred).
//
//   state.presence.push(42, "<resources><post>...</post></resources>");
//
// Thread-safe.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace gw::server {

class PresenceOutbox {
public:
    // Puts a resource document into a player's queue; false when it could not.
    using Push = std::function<bool(int64_t userId, const std::string& xml)>;

    // Pushes through `push` from now on (an empty one closes the outbox).
    void open(Push push);
    void close() { open({}); }
    // False when the outbox is closed or the push failed.
    bool push(int64_t userId, const std::string& xml) const;

private:
    mutable std::mutex mMutex;
    Push mPush;
};

}  // namespace gw::server
