#include "platform/foundation/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <utility>

namespace gw {
namespace {

// Static initialisation runs on the process's main thread.
const std::thread::id gMainThreadId = std::this_thread::get_id();
// A thread-local's address is its thread's own: the main thread is known without a call into the C
// library (the block pool asks on a thread's first block).
constinit thread_local char tRunLoopThreadMark = 0;
const char* const gRunLoopMainThreadMark = &tRunLoopThreadMark;

std::unique_ptr<RunLoop>& mainLoopSlot() {
    static std::unique_ptr<RunLoop> loop;
    return loop;
}

std::mutex& mainLoopMutex() {
    static std::mutex m;
    return m;
}

// Main loops replaced by resetMain(). Never destroyed: a thread may still hold one at the process's end.
std::vector<std::unique_ptr<RunLoop>>& retiredMainLoops() {
    static auto* loops = new std::vector<std::unique_ptr<RunLoop>>;
    return *loops;
}

constexpr double kForever = std::numeric_limits<double>::infinity();

}  // namespace

// Timer ---------------------------------------------------------------------------------------------

Timer::Timer(RunLoop* loop, double fireDate, double interval, bool repeats, Callback cb, const void* owner)
    : loop_(loop), fireDate_(fireDate), interval_(interval), repeats_(repeats), owner_(owner),
      callback_(std::move(cb)) {}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    // Release the callback now: it may hold references that should not outlive the timer's use.
    Callback dropped = std::move(callback_);
    callback_ = nullptr;
}

void Timer::setFireDate(double date) {
    if (!valid_) return;
    fireDate_ = date;
    ++generation_;
    loop_->enqueue(this);
}

void Timer::fire() {
    if (!valid_) return;
    Ref<Timer> keep(this);
    uint64_t generation = generation_;
    if (callback_) {
        Callback cb = callback_;  // the callback may invalidate the timer and so drop callback_
        cb(*this);
    }
    if (!repeats_ && valid_ && generation == generation_) invalidate();
}

// RunLoop -------------------------------------------------------------------------------------------

namespace {
uint64_t nextLoopSerial() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}
}  // namespace

RunLoop::RunLoop(ClockKind clock)
    : clock_(clock), serial_(nextLoopSerial()), origin_(std::chrono::steady_clock::now()), thread_(std::this_thread::get_id()) {
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

RunLoop::~RunLoop() {
    close();
    releaseWakeFd();
}

void RunLoop::releaseWakeFd() {
    std::lock_guard lock(postMutex_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    wakeFd_ = -1;
}

void RunLoop::wake() {
    if (wakeFd_ < 0) return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void RunLoop::close() {
    std::deque<std::function<void()>> posted;
    {
        std::lock_guard lock(postMutex_);
        closing_ = true;
        posted.swap(posted_);
    }
    // Everything is moved out first and destroyed with no lock held: a destructor that schedules on this
    // loop meets a closing loop, which takes nothing new.
    auto timers = std::exchange(timers_, {});
    auto sources = std::exchange(sources_, {});
    while (!timers.empty()) {
        Ref<Timer> t = timers.top().timer;
        timers.pop();
        t->invalidate();
    }
    posted.clear();
    sources.clear();
}

RunLoop& RunLoop::main() {
    std::lock_guard lock(mainLoopMutex());
    auto& slot = mainLoopSlot();
    if (!slot) {
        slot = std::make_unique<RunLoop>();
        slot->thread_ = gMainThreadId;
    }
    return *slot;
}

RunLoop& RunLoop::current() {
    if (isMainThread()) return main();
    thread_local std::unique_ptr<RunLoop> loop;
    if (!loop) loop = std::make_unique<RunLoop>();
    return *loop;
}

[[gnu::hot]] bool RunLoop::isMainThread() { return &tRunLoopThreadMark == gRunLoopMainThreadMark; }

RunLoop& RunLoop::resetMain(ClockKind clock) {
    RunLoop* old = nullptr;
    {
        std::lock_guard lock(mainLoopMutex());
        old = mainLoopSlot().get();
    }
    // Not under the lock: the dropped callbacks' destructors may ask for main(), and get the closing loop.
    if (old) old->close();
    auto fresh = std::make_unique<RunLoop>(clock);
    fresh->thread_ = gMainThreadId;
    RunLoop& loop = *fresh;
    std::unique_ptr<RunLoop> retired;
    {
        std::lock_guard lock(mainLoopMutex());
        retired = std::exchange(mainLoopSlot(), std::move(fresh));
    }
    if (retired) {
        // Another thread may have taken the old loop from main() and post to it or stop it at any time:
        // it stays, closed (what is posted to it is destroyed unrun by its poster), to the process's end.
        // Its wake-up descriptor goes now, so that tests replacing the loop case after case do not run
        // out of descriptors.
        retired->releaseWakeFd();
        std::lock_guard lock(mainLoopMutex());
        retiredMainLoops().push_back(std::move(retired));
    }
    return loop;
}

double RunLoop::now() const {
    if (clock_ == ClockKind::Virtual) return virtualNow_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

Ref<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Callback cb) {
    if (!(interval >= 0)) interval = 0;  // also catches NaN
    // A repeating timer of interval 0 would fire forever within one pass.
    if (repeats && interval <= 0) interval = 1e-4;
    Ref<Timer> t = Ref<Timer>::adopt(new Timer(this, now() + interval, interval, repeats, std::move(cb), nullptr));
    enqueue(t.get());
    return t;
}

Ref<Timer> RunLoop::performAfterDelay(double delay, std::function<void()> fn, const void* owner) {
    if (!(delay >= 0)) delay = 0;
    auto cb = [fn = std::move(fn)](Timer&) { fn(); };
    Ref<Timer> t = Ref<Timer>::adopt(new Timer(this, now() + delay, 0, false, std::move(cb), owner));
    enqueue(t.get());
    return t;
}

void RunLoop::cancelPerforms(const void* owner) {
    if (!owner) return;
    // Copy out: invalidating does not touch the queue, stale entries are dropped as they surface.
    auto copy = timers_;
    while (!copy.empty()) {
        const Entry& e = copy.top();
        if (e.timer->owner_ == owner) e.timer->invalidate();
        copy.pop();
    }
}

void RunLoop::enqueue(Timer* timer) {
    if (closing_) {
        timer->invalidate();
        return;
    }
    timers_.push(Entry{timer->fireDate_, nextSeq_++, timer->generation_, Ref<Timer>(timer)});
}

double RunLoop::nextTimerDate() {
    while (!timers_.empty()) {
        const Entry& e = timers_.top();
        if (e.timer->valid_ && e.generation == e.timer->generation_) return e.date;
        timers_.pop();
    }
    return kForever;
}

size_t RunLoop::timerCount() const {
    size_t n = 0;
    auto copy = timers_;
    while (!copy.empty()) {
        const Entry& e = copy.top();
        if (e.timer->valid_ && e.generation == e.timer->generation_) ++n;
        copy.pop();
    }
    return n;
}

bool RunLoop::fireDueTimers() {
    bool ran = false;
    // Fire only what was due when the pass began, so a timer rescheduled for "now" by its own callback
    // cannot starve the loop.
    const double limit = now();
    while (nextTimerDate() <= limit) {
        Entry e = timers_.top();
        timers_.pop();
        Timer& t = *e.timer;
        if (t.repeats_) {
            double next = t.fireDate_ + t.interval_;
            // A monotonic loop that fell behind skips the missed firings instead of bursting.
            if (clock_ == ClockKind::Monotonic && next <= limit)
                next = limit + t.interval_ - std::fmod(limit - t.fireDate_, t.interval_);
            t.fireDate_ = next;
            ++t.generation_;
            enqueue(&t);
        }
        t.fire();
        ran = true;
    }
    return ran;
}

void RunLoop::post(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    if (closing_) return;  // `fn` is destroyed unrun by the caller, after the lock is let go
    posted_.push_back(std::move(fn));
    wake();
}

bool RunLoop::runPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(postMutex_);
        batch.swap(posted_);
    }
    for (auto& fn : batch) fn();
    return !batch.empty();
}

RunLoop::SourceId RunLoop::addSource(int fd, short events, SourceCallback cb) {
    SourceId id = nextSourceId_++;
    if (closing_) return id;
    sources_[id] = Source{fd, events, std::make_shared<SourceCallback>(std::move(cb))};
    return id;
}

void RunLoop::setSourceEvents(SourceId id, short events) {
    auto it = sources_.find(id);
    if (it != sources_.end()) it->second.events = events;
}

void RunLoop::removeSource(SourceId id) { sources_.erase(id); }

bool RunLoop::pollSources(double wait) {
    // Posts are found through the queue itself; with nothing to watch and no time to wait, skip the call.
    if (wait <= 0 && sources_.empty()) return false;
    std::vector<pollfd> fds;
    std::vector<SourceId> ids;
    fds.reserve(sources_.size() + 1);
    fds.push_back(pollfd{wakeFd_, POLLIN, 0});
    for (const auto& [id, src] : sources_) {
        short ev = 0;
        if (src.events & Readable) ev |= POLLIN;
        if (src.events & Writable) ev |= POLLOUT;
        if (!ev) continue;
        fds.push_back(pollfd{src.fd, ev, 0});
        ids.push_back(id);
    }
    int timeoutMs = -1;
    if (wait != kForever) timeoutMs = wait <= 0 ? 0 : static_cast<int>(std::ceil(std::min(wait, 3600.0) * 1000));
    int n = ::poll(fds.data(), fds.size(), timeoutMs);
    if (n <= 0) return false;

    if (fds[0].revents & POLLIN) {
        uint64_t count;
        [[maybe_unused]] ssize_t r = ::read(wakeFd_, &count, sizeof count);
    }
    bool ran = false;
    for (size_t i = 1; i < fds.size(); ++i) {
        short rev = fds[i].revents;
        if (!rev) continue;
        auto it = sources_.find(ids[i - 1]);
        if (it == sources_.end()) continue;  // removed by an earlier callback of this pass
        short ready = 0;
        // Errors and hang-ups are reported as readiness so the owner's read or write sees them.
        if (rev & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) ready |= Readable;
        if (rev & (POLLOUT | POLLERR | POLLHUP)) ready |= Writable;
        ready &= it->second.events;
        if (!ready) continue;
        auto cb = it->second.callback;  // keeps the callable alive if the source removes itself
        (*cb)(ready);
        ran = true;
    }
    return ran;
}

bool RunLoop::step(double wait) {
    {
        std::lock_guard lock(postMutex_);
        if (!posted_.empty()) wait = 0;
    }
    if (clock_ == ClockKind::Monotonic) {
        double next = nextTimerDate();
        if (next != kForever) wait = std::min(wait, std::max(0.0, next - now()));
    }
    bool ran = pollSources(wait);
    ran |= runPosted();
    ran |= fireDueTimers();
    return ran;
}

void RunLoop::runUntilIdle() {
    // Bounded so that a task that keeps reposting itself cannot hang a test.
    for (int i = 0; i < 100000 && step(0); ++i) {
    }
}

void RunLoop::runUntilDate(double date) {
    stopRequested_ = false;
    if (clock_ == ClockKind::Virtual) {
        for (;;) {
            runUntilIdle();
            double next = nextTimerDate();
            if (next > date || stopRequested_) break;
            if (next > virtualNow_) virtualNow_ = next;
        }
        if (date > virtualNow_ && !stopRequested_) virtualNow_ = date;
        runUntilIdle();
        return;
    }
    while (!stopRequested_) {
        double left = date - now();
        if (left <= 0) break;
        step(left);
    }
    runUntilIdle();
}

void RunLoop::run() {
    stopRequested_ = false;
    while (!stopRequested_) {
        if (clock_ == ClockKind::Monotonic) {
            step(kForever);
            continue;
        }
        // A virtual clock jumps to the next timer once everything ready has run; with no timer left it
        // blocks for I/O and posts like a real loop.
        runUntilIdle();
        if (stopRequested_) break;
        double next = nextTimerDate();
        if (next == kForever) {
            step(kForever);
        } else if (next > virtualNow_) {
            virtualNow_ = next;
        }
    }
}

void RunLoop::stop() {
    stopRequested_ = true;
    std::lock_guard lock(postMutex_);
    wake();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeout) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeout);
    runUntilIdle();
    while (!done()) {
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        step(std::min(left, 0.05));
    }
    return true;
}

void performOnMain(std::function<void()> fn) {
    if (RunLoop::isMainThread()) {
        fn();
    } else {
        RunLoop::main().post(std::move(fn));
    }
}

}  // namespace gw
