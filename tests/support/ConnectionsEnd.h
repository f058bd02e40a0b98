#pragma once
// The end of a test that made requests: a request or picture still on its way holds its page or image
// view until it ends. With its server gone each ends within a few turns of the loop (and of libcurl's
// timers on the virtual clock), later on a loaded machine or for a host whose lookup takes the
// resolver's time. One still running when the loop is replaced never ends, and what it holds outlives
// the process.

#include <chrono>

#include "platform/foundation/RunLoop.h"
#include "platform/http/URLConnection.h"
#include "tests/support/LoadedMachine.h"

namespace gw::test {

// Runs `loop` (the main one), moving its virtual clock on, until no connection of this thread is under
// way, for kRealTimeBound at most. Answers whether none is.
inline bool letConnectionsEnd(RunLoop& loop) {
    loop.runUntil([] { return false; }, 0.05);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRealTimeBound);
    while (URLConnection::runningOnThisThread() > 0 && std::chrono::steady_clock::now() < deadline) {
        loop.runUntil([] { return URLConnection::runningOnThisThread() == 0; }, 0.05);
        loop.advance(0.1);
    }
    return URLConnection::runningOnThisThread() == 0;
}

}  // namespace gw::test
