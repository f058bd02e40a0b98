/*
 * Runs GLib's default context in short bursts from the main run loop. Each pump dispatches what is
 * ready, then hands the context's descriptors and next timeout to watch(), which turns them into
 * run loop sources, a timer or a posted pump. Any of these firing calls pump() again, and that
 * keeps the cycle going once a first pump has started it.
 */
#include "platform/web/GLibLoopBridge.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>

namespace gw {

namespace {
// Dispatch rounds of one pump before the rest of the run loop gets a turn.
constexpr int kMaxRounds = 32;
}  // namespace

GLibLoopBridge& GLibLoopBridge::shared() {
    static GLibLoopBridge* bridge = new GLibLoopBridge;   // lives as long as the process's GLib context
    return *bridge;
}

void GLibLoopBridge::followMainLoop() {
    RunLoop& main = RunLoop::main();
    if (loop_ != &main || loopSerial_ != main.serial()) {
        // The previous loop (and its sources) may be gone: forget them without touching it.
        sources_.clear();
        // timerFd_ stays open, as it belongs to no loop; a zero timerSource_ makes watch()
        // register it with the new one.
        timerSource_ = 0;
        pumpPosted_ = false;
        loop_ = &main;
        loopSerial_ = main.serial();
    }
}

void GLibLoopBridge::pump() {
    followMainLoop();
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) return;   // another thread owns it: nothing for us to run
    std::vector<GPollFD> fds(16);
    int timeoutMs = -1;
    bool moreReady = false;
    for (int round = 0; round < kMaxRounds; ++round) {
        gint priority = 0;
        g_main_context_prepare(context, &priority);
        int count = 0;
        fds.resize(fds.capacity());
        // The query returns the number of descriptors it needs: with room for 16 and 20 wanted,
        // the vector grows to 20 and the query is repeated.
        while ((count = g_main_context_query(context, priority, &timeoutMs, fds.data(), int(fds.size()))) >
               int(fds.size()))
            fds.resize(size_t(count));
        fds.resize(size_t(count));
        // A zero timeout only samples the descriptors, so the pump never blocks the run loop.
        if (count > 0) g_poll(fds.data(), guint(count), 0);
        if (!g_main_context_check(context, priority, fds.data(), count)) {
            moreReady = false;
            break;
        }
        g_main_context_dispatch(context);
        moreReady = true;
    }
    g_main_context_release(context);
    // All rounds were used and the last still dispatched, so more may be ready: zero makes watch()
    // post another pump.
    if (moreReady) timeoutMs = 0;
    watch(fds, timeoutMs);
}

void GLibLoopBridge::watch(const std::vector<GPollFD>& fds, int timeoutMs) {
    RunLoop& loop = *loop_;
    std::map<int, short> wanted;
    for (const GPollFD& fd : fds) {
        short events = 0;
        if (fd.events & (G_IO_IN | G_IO_PRI | G_IO_HUP | G_IO_ERR)) events |= RunLoop::Readable;
        if (fd.events & G_IO_OUT) events |= RunLoop::Writable;
        // GLib may list a descriptor more than once; the events are merged because each descriptor
        // gets one source.
        wanted[fd.fd] |= events;
    }
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (wanted.count(it->first) == 0) {
            loop.removeSource(it->second.first);
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [fd, events] : wanted) {
        auto it = sources_.find(fd);
        if (it == sources_.end()) {
            sources_[fd] = {loop.addSource(fd, events, [this](short) { pump(); }), events};
        } else if (it->second.second != events) {
            loop.setSourceEvents(it->second.first, events);
            it->second.second = events;
        }
    }

    if (timeoutMs == 0) {
        // Work is ready now: let the rest of the loop have its turn first.
        if (!pumpPosted_) {
            pumpPosted_ = true;
            uint64_t serial = loopSerial_;
            loop.post([this, serial] {
                // A pump posted before the main loop was replaced must not clear the flag that now
                // belongs to the new loop.
                if (serial != loopSerial_) return;
                pumpPosted_ = false;
                pump();
            });
        }
        timeoutMs = -1;
    }
    if (timerFd_ < 0) timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ < 0) return;
    itimerspec wake{};
    if (timeoutMs > 0) {
        // 1500 ms becomes 1 s and 500000000 ns; for -1 both fields stay zero, which disarms the
        // timer.
        wake.it_value.tv_sec = timeoutMs / 1000;
        wake.it_value.tv_nsec = long(timeoutMs % 1000) * 1000000L;
    }
    ::timerfd_settime(timerFd_, 0, &wake, nullptr);
    if (timerSource_ == 0) {
        timerSource_ = loop.addSource(timerFd_, RunLoop::Readable, [this](short) {
            uint64_t expirations = 0;
            // Reading takes the expiry count, without which the descriptor would stay readable and
            // fire again.
            while (::read(timerFd_, &expirations, sizeof expirations) < 0 && errno == EINTR) {
            }
            pump();
        });
    }
}

}  // namespace gw
