#include "server/http/KeyedWorkerPool.h"

#include <algorithm>

namespace gw::server {

KeyedWorkerPool::KeyedWorkerPool(size_t threads, size_t maxQueuedPerKey, size_t maxQueued)
    : mMaxQueuedPerKey(std::max<size_t>(1, maxQueuedPerKey)), mMaxQueued(std::max<size_t>(1, maxQueued)) {
    for (size_t i = 0; i < std::max<size_t>(1, threads); ++i) mThreads.emplace_back([this] { work(); });
}

KeyedWorkerPool::~KeyedWorkerPool() { shutdown(); }

uint64_t KeyedWorkerPool::enqueue(const std::string& key, Task task) {
    std::lock_guard lock(mMutex);
    if (mStopping || mQueued >= mMaxQueued) return 0;
    auto [queue, added] = mQueues.try_emplace(key);
    if (queue->second.size() >= mMaxQueuedPerKey) return 0;
    if (added) mTurns.push_back(key);
    const uint64_t ticket = mNextTicket++;
    queue->second.push_back({ticket, std::move(task)});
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
        auto& entries = queue->second;
        auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.ticket == ticket; });
        if (entry == entries.end()) return false;
        dropped = std::move(entry->task);
        entries.erase(entry);
        --mQueued;
        if (entries.empty()) {
            mQueues.erase(queue);
            mTurns.erase(std::find(mTurns.begin(), mTurns.end(), key));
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
            std::string key = std::move(mTurns.front());
            mTurns.pop_front();
            auto queue = mQueues.find(key);
            task = std::move(queue->second.front().task);
            queue->second.pop_front();
            --mQueued;
            if (queue->second.empty())
                mQueues.erase(queue);
            else
                mTurns.push_back(std::move(key));
        }
        task();
    }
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
    std::unordered_map<std::string, std::deque<Entry>> dropped;
    {
        std::lock_guard lock(mMutex);
        dropped.swap(mQueues);
        mTurns.clear();
        mQueued = 0;
    }
}

}  // namespace gw::server
