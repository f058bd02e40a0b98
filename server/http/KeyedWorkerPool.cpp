#include "server/http/KeyedWorkerPool.h"

#include <algorithm>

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
    if (added) queue->second.turn = mTurns.insert(mTurns.end(), key);
    const uint64_t ticket = mNextTicket++;
    queue->second.entries.emplace_hint(queue->second.entries.end(), ticket, Entry{std::move(task), counted});
    ++mQueued;
    mReady.notify_one();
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
        if (entries.empty()) {
            mTurns.erase(queue->second.turn);
            mQueues.erase(queue);
        }
    }
    return true;
}

void KeyedWorkerPool::work() {
    while (true) {
        Task task;
        {
            std::unique_lock lock(mMutex);
            mReady.wait(lock, [&] { return mStopping || !mTurns.empty(); });
            if (mStopping) return;
            // The key whose turn it is gives its oldest task, and goes to the back while it has more.
            auto queue = mQueues.find(mTurns.front());
            auto& entries = queue->second.entries;
            task = std::move(entries.begin()->second.task);
            dequeued(entries.begin()->second.group);
            entries.erase(entries.begin());
            --mQueued;
            if (entries.empty()) {
                mTurns.erase(queue->second.turn);
                mQueues.erase(queue);
            } else {
                mTurns.splice(mTurns.end(), mTurns, queue->second.turn);
            }
        }
        task();
    }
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
    std::unordered_map<std::string, Queue> dropped;
    {
        std::lock_guard lock(mMutex);
        dropped.swap(mQueues);
        mTurns.clear();
        mGroups.clear();
        mQueued = 0;
    }
}

}  // namespace gw::server
