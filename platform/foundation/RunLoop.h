#pragma once
// The event loop of a thread: timers, delayed performs, tasks posted from any thread and file
// descriptor sources. The main thread's loop drives the whole application.
//
// Time is seconds on the loop's clock: a monotonic clock in production, or a virtual clock that only
// moves when a test calls advance(), so timers of seconds or minutes are tested without sleeping.
// Everything but post(), stop() and wake-ups must be called on the loop's own thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class RunLoop;

// A one-shot or repeating timer. Scheduled on one loop; the loop keeps it alive while it is valid.
class Timer : public Object {
public:
    using Callback = std::function<void(Timer&)>;

    // Stops the timer for good; it never fires again. Safe to call from its own callback.
    void invalidate();
    bool isValid() const { return valid_; }

    // Absolute time on the loop's clock of the next firing. Moving it reschedules the timer.
    double fireDate() const { return fireDate_; }
    void setFireDate(double date);

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }

    // Runs the callback now, outside the schedule; a one-shot timer is invalidated as if it had fired.
    void fire();

private:
    friend class RunLoop;
    Timer(RunLoop* loop, double fireDate, double interval, bool repeats, Callback cb, const void* owner);

    RunLoop* loop_;  // not retained: the loop outlives its timers' schedule
    double fireDate_;
    double interval_;
    bool repeats_;
    bool valid_ = true;
    uint64_t generation_ = 0;  // bumped when the fire date moves, to retire stale queue entries
    const void* owner_;        // tag for cancelPerforms(); null for plain timers
    Callback callback_;
};

class RunLoop {
public:
    enum class ClockKind { Monotonic, Virtual };
    enum SourceEvents : short { Readable = 1, Writable = 2 };
    using SourceId = int;
    using SourceCallback = std::function<void(short readyEvents)>;

    explicit RunLoop(ClockKind clock = ClockKind::Monotonic);
    // Drops every timer, posted task and source unrun. Their callbacks are destroyed on this thread with
    // no lock of the loop's held, so a destructor may call back into the loop: from then on the loop is
    // closing and takes nothing new (a timer scheduled on it is born invalid, a post is destroyed
    // unrun by its poster, a source is not watched).
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The main thread's loop; created on first use.
    static RunLoop& main();
    // This thread's loop; created on first use (the main thread gets main()).
    static RunLoop& current();
    static bool isMainThread();
    // Replaces the main loop with a fresh one, for tests. The old loop is emptied as by its destructor
    // (see ~RunLoop) while it is still the main one, and without the main-loop lock held, so what the
    // dropped callbacks' destructors schedule on the main loop is dropped with them and never reaches
    // the fresh loop. The old loop is never freed (another thread may have taken it from main()): it
    // stays closed to the process's end, and what is posted to it is destroyed unrun by its poster.
    static RunLoop& resetMain(ClockKind clock);

    // Seconds on this loop's clock.
    double now() const;
    bool isVirtual() const { return clock_ == ClockKind::Virtual; }
    // A number no other loop of the process has had, so that code attached to a loop can tell a
    // replaced main loop from the old one (a new loop may take the old one's address).
    uint64_t serial() const { return serial_; }

    // Timers ------------------------------------------------------------------------------------
    // Schedules a timer that first fires `interval` seconds from now.
    Ref<Timer> scheduleTimer(double interval, bool repeats, Timer::Callback cb);
    // Runs `fn` once after `delay` seconds. `owner` (may be null) lets cancelPerforms() find it.
    Ref<Timer> performAfterDelay(double delay, std::function<void()> fn, const void* owner = nullptr);
    // Cancels every pending perform scheduled with this owner.
    void cancelPerforms(const void* owner);

    // Tasks from any thread ------------------------------------------------------------------------
    // Queues `fn` to run on this loop's thread and wakes the loop. Safe from any thread.
    void post(std::function<void()> fn);

    // File descriptor sources -----------------------------------------------------------------------
    // Calls `cb` whenever `fd` is ready for one of `events`. The fd stays owned by the caller.
    SourceId addSource(int fd, short events, SourceCallback cb);
    void setSourceEvents(SourceId id, short events);
    void removeSource(SourceId id);

    // Running ----------------------------------------------------------------------------------------
    // Runs until stop(). With a virtual clock, time jumps to each next timer when nothing else is due.
    void run();
    // Makes run() return after the current dispatch. Safe from any thread.
    void stop();
    // Runs until `date` on this loop's clock. A virtual clock moves to each timer's date in turn.
    void runUntilDate(double date);
    // Virtual clock: moves time forward by `seconds`, firing every due timer in time order.
    // Monotonic clock: runs for that long.
    void advance(double seconds) { runUntilDate(now() + seconds); }
    // Runs everything that is ready now (posted tasks, ready sources, due timers) without waiting.
    void runUntilIdle();
    // Runs, waiting up to `realTimeout` real seconds for sources and posts, until `done` is true.
    // Virtual timers fire only when due; answers whether `done` became true. For tests that wait on I/O:
    // the default is a bound for a loaded machine, and a wait that succeeds lasts only as long as the
    // event takes.
    bool runUntil(const std::function<bool()>& done, double realTimeout = 60.0);

    // Number of valid scheduled timers; for tests and diagnostics.
    size_t timerCount() const;

private:
    friend class Timer;
    struct Entry {
        double date;
        uint64_t seq;
        uint64_t generation;
        Ref<Timer> timer;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.date != b.date ? a.date > b.date : a.seq > b.seq;
        }
    };
    struct Source {
        int fd;
        short events;
        std::shared_ptr<SourceCallback> callback;
    };

    // Empties the loop for good, as the destructor describes.
    void close();
    // Closes the wake-up descriptor; posts and stops still take the lock and find it gone.
    void releaseWakeFd();
    // Wakes the loop's thread from its wait. Called with postMutex_ held.
    void wake();
    void enqueue(Timer* timer);
    // Drops stale entries off the top; answers the date of the next valid timer, or +inf.
    double nextTimerDate();
    // One pass: wait up to `wait` seconds for I/O or posts, dispatch them, fire timers due by now().
    // Answers whether anything ran.
    bool step(double wait);
    bool runPosted();
    bool pollSources(double wait);
    bool fireDueTimers();

    ClockKind clock_;
    uint64_t serial_;
    double virtualNow_ = 0.0;
    std::chrono::steady_clock::time_point origin_;
    std::thread::id thread_;

    std::priority_queue<Entry, std::vector<Entry>, Later> timers_;
    uint64_t nextSeq_ = 0;

    std::mutex postMutex_;
    std::deque<std::function<void()>> posted_;
    bool closing_ = false;  // set once by close(); guarded by postMutex_ for post() from other threads
    int wakeFd_ = -1;  // guarded by postMutex_ once the loop runs
    std::atomic<bool> stopRequested_{false};

    std::unordered_map<SourceId, Source> sources_;
    SourceId nextSourceId_ = 1;
};

// Runs `fn` on the main thread: at once when already there, else posted to the main loop.
void performOnMain(std::function<void()> fn);

}  // namespace gw
