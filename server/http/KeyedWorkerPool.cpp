#include "server/http/KeyedWorkerPool.h"

namespace gw::server {

KeyedWorkerPool::KeyedWorkerPool(size_t threads, size_t maxQueuedPerGroup, size_t maxQueued)
    : mMaxQueuedPerGroup(std::max<size_t>(1, maxQueuedPerGroup)), mMaxQueued(std::max<size_t>(1, maxQueued)) {
    for (size_t i = 0; i < std::max<size_t>(1, threads); ++i) mThreads.emplace_back([this] { work(); });
}

KeyedWorkerPool::~KeyedWorkerPool() { shutdown(); }

uint64_t KeyedWorkerPool::enqueue(const std::string& key, Task task, const std::string& group) {
    const std::string& counted = group.empty() ? key : group;
    std::lock_guard lock(mMutex);
    if (mStopping || mQueued >= mMaxQueued) return 0;
    auto known = mGroups.find(counted);
    if (known != mGroups.end() && known->second >= mMaxQueuedPerGroup) return 0;
    ++mGroups[counted];
    auto [queue, added] = mQueues.try_emplace(key);
    if (counted != key) queue->second.oneAtATime = true;
    const uint64_t ticket = mNextTicket++;
    queue->second.entries.emplace_hint(queue->second.entries.end(), ticket, Entry{std::move(task), counted});
    ++mQueued;
    if (added) {
        // Back where it left off, when that is still ahead of where a key comes back. A newcomer goes
        // ahead of the keys that keep the threads busy; while none does (all are newcomers, as when a
        // crowd comes to a pool at rest), it goes where they stand.
        int64_t place = mSettled ? mPresent - kHeadStart : mPresent;
        if (auto left = mLeftAt.find(key); left != mLeftAt.end()) {
            place = left->second;
            queue->second.begunBefore = true;
            mLeftByPlace.erase({left->second, key});
            mLeftAt.erase(left);
        }
        line(queue, place);
        mReady.notify_one();
    }
    return ticket;
}

bool KeyedWorkerPool::cancel(const std::string& key, uint64_t ticket) {
    Task dropped;  // destroyed after the lock is let go
    {
        std::lock_guard lock(mMutex);
        auto queue = mQueues.find(key);
        if (queue == mQueues.end()) return false;
        auto& entries = queue->second.entries;
        auto entry = entries.find(ticket);
        if (entry == entries.end()) return false;
        dropped = std::move(entry->second.task);
        dequeued(entry->second.group);
        entries.erase(entry);
        --mQueued;
        if (entries.empty() && !queue->second.running) {
            if (queue->second.waiting) {
                mTurns.erase(Turn{queue->second.place, queue->second.arrival, nullptr});
                mBusyWaiting -= queue->second.busy;
            }
            retire(queue);
            idleIfSo();
        }
    }
    return true;
}

void KeyedWorkerPool::line(Queues::iterator queue, int64_t place) {
    Queue& q = queue->second;
    q.place = returning(place);
    q.arrival = mArrivals++;
    q.waiting = true;
    q.busy = q.begunBefore;
    mBusyWaiting += q.busy;
    mTurns.insert(Turn{q.place, q.arrival, &queue->first});
}

void KeyedWorkerPool::retire(Queues::iterator queue) {
    const int64_t place = queue->second.place;
    if (place > mPresent - kHeadStart) {
        mLeftAt[queue->first] = place;
        mLeftByPlace.emplace(place, queue->first);
    }
    mQueues.erase(queue);
}

void KeyedWorkerPool::work() {
    while (true) {
        Task task;
        std::string alone;  // the key of a task that runs alone under it
        {
            std::unique_lock lock(mMutex);
            mReady.wait(lock, [&] { return mStopping || !mTurns.empty(); });
            if (mStopping) return;
            // The key first among the turns gives its oldest task; each task moves its place on by one.
            const Turn turn = *mTurns.begin();
            mTurns.erase(mTurns.begin());
            auto queue = mQueues.find(*turn.key);
            Queue& q = queue->second;
            q.waiting = false;
            mBusyWaiting -= q.busy;
            begin(turn.place);
            if (q.begunBefore) mSettled = true;
            q.begunBefore = true;
            ++mRunning;
            auto& entries = q.entries;
            task = std::move(entries.begin()->second.task);
            dequeued(entries.begin()->second.group);
            entries.erase(entries.begin());
            --mQueued;
            if (q.oneAtATime) {
                // Out of the turns until its task has ended.
                q.running = true;
                q.place = turn.place + 1;
                alone = queue->first;
            } else if (entries.empty()) {
                q.place = turn.place + 1;
                retire(queue);
            } else {
                // Its next task may begin on another thread now: the one that queued it may have woken
                // only this one, which is about to be busy with the task it took.
                line(queue, turn.place + 1);
                mReady.notify_one();
            }
            // Keys that left so long ago that they come back where any key does are forgotten.
            while (!mLeftByPlace.empty() && mLeftByPlace.begin()->first <= mPresent - kHeadStart) {
                mLeftAt.erase(mLeftByPlace.begin()->second);
                mLeftByPlace.erase(mLeftByPlace.begin());
            }
        }
        task();
        task = nullptr;
        std::lock_guard lock(mMutex);
        --mRunning;
        if (!alone.empty()) {
            auto queue = mQueues.find(alone);
            queue->second.running = false;
            if (queue->second.entries.empty()) {
                retire(queue);
            } else {
                line(queue, queue->second.place);
                mReady.notify_one();
            }
        }
        idleIfSo();
    }
}

void KeyedWorkerPool::begin(int64_t place) {
    if (mRested || place > mPresent) {
        mPresent = place;
        mRested = false;
        mBegunBefore = 0;
    } else if (++mBegunBefore >= kCatchUp * (mBusyWaiting + 1)) {
        ++mPresent;
        mBegunBefore = 0;
    }
}

void KeyedWorkerPool::idleIfSo() {
    // Nothing waits and nothing runs: what each key had, it had from nobody.
    if (mRunning > 0 || !mTurns.empty()) return;
    mLeftAt.clear();
    mLeftByPlace.clear();
    mRested = true;
    mSettled = false;
}

void KeyedWorkerPool::dequeued(const std::string& group) {
    auto counted = mGroups.find(group);
    if (--counted->second == 0) mGroups.erase(counted);
}

void KeyedWorkerPool::shutdown() {
    {
        std::lock_guard lock(mMutex);
        if (mStopping && mThreads.empty()) return;
        mStopping = true;
    }
    mReady.notify_all();
    for (std::thread& thread : mThreads) thread.join();
    mThreads.clear();
    Queues dropped;
    {
        std::lock_guard lock(mMutex);
        mTurns.clear();
        dropped.swap(mQueues);
        mGroups.clear();
        mLeftAt.clear();
        mLeftByPlace.clear();
        mQueued = 0;
    }
}

}  // namespace gw::server
