#pragma once
// Serves GLib's default main context from the main RunLoop, so that the web engine's messages and
// timers (which live in GLib sources) run while the application runs its own loop. The context's
// file descriptors become run loop sources and its next timeout a timer descriptor counted in real
// time (a test's virtual clock does not hold the engine back); when one is ready the context is
// checked and dispatched at once.
//
// Main thread only. Dispatching may run any GLib callback, the web view's delegate calls among them.

#include <glib.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace gw {

class GLibLoopBridge {
public:
    static GLibLoopBridge& shared();

    // Dispatches every ready GLib source now, then watches what the context waits for on the current
    // main loop (taking over from a main loop that a test has replaced since the last call).
    void pump();

private:
    GLibLoopBridge() = default;
    // Follows the main loop when it has been replaced; the old one's sources went with it.
    void followMainLoop();
    // Watches `fds` and wakes after `timeoutMs` (-1: never) on the attached loop.
    void watch(const std::vector<GPollFD>& fds, int timeoutMs);

    RunLoop* loop_ = nullptr;   // not owned: the main loop attached to
    uint64_t loopSerial_ = 0;
    std::map<int, std::pair<RunLoop::SourceId, short>> sources_;   // fd -> source and its events
    int timerFd_ = -1;
    RunLoop::SourceId timerSource_ = 0;
    bool pumpPosted_ = false;
};

}  // namespace gw
