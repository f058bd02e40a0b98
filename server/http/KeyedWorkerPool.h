#pragma once
// Threads that run tasks queued under a key (the loopback servers queue each request under its
// client's address), taking the keys in turn: one key's tasks wait behind each other, never in front
// of another key's, so a client that sends many requests at once delays only its own. A key may queue
// a bounded number of tasks and all keys a bounded number in all; a task past either is refused. A
// queued task can be taken back before it runs.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace gw::server {

class KeyedWorkerPool {
public:
    using Task = std::function<void()>;

    KeyedWorkerPool(size_t threads, size_t maxQueuedPerKey, size_t maxQueued);
    // Shuts down.
    ~KeyedWorkerPool();
    KeyedWorkerPool(const KeyedWorkerPool&) = delete;
    KeyedWorkerPool& operator=(const KeyedWorkerPool&) = delete;

    // Queues `task` under `key`: answers a ticket to take it back by, or 0 when the key's queue or the
    // pool's is full (the task is then dropped).
    uint64_t enqueue(const std::string& key, Task task);
    // Takes back a task still queued, which never runs (it is destroyed on the calling thread); false
    // when it has begun or is done.
    bool cancel(const std::string& key, uint64_t ticket);
    // Lets the tasks that run finish, drops the queued ones and joins the threads.
    void shutdown();

private:
    struct Entry {
        uint64_t ticket;
        Task task;
    };
    void work();

    const size_t mMaxQueuedPerKey;
    const size_t mMaxQueued;
    std::mutex mMutex;
    std::condition_variable mReady;
    std::unordered_map<std::string, std::deque<Entry>> mQueues;  // by key; a key with none is left out
    std::deque<std::string> mTurns;  // the keys that have tasks queued, in the order they are served
    size_t mQueued = 0;
    uint64_t mNextTicket = 1;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

}  // namespace gw::server
