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

    // Makes sure the current main loop serves the context (a test may have replaced the main loop
    // since the last call), then runs whatever is ready.
    void attach();
    // Dispatches every ready GLib source now, then watches what the context waits for.
    void pump();

private:
    GLibLoopBridge() = default;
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
