#pragma once
// Threads that run tasks queued under a key, taking the keys in turn: one key's tasks wait behind each
// other, never in front of another key's, so a client that sends many requests at once delays only its
// own (the loopback servers queue a request under its client's address; a login under the account it
// names). A task also counts against a group (the key itself unless one is named: the loopback servers
// name the client's address), which may have a bounded number of tasks queued, and all groups a bounded
// number in all; a task past either is refused. A queued task can be taken back before it runs.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace gw::server {

class KeyedWorkerPool {
public:
    using Task = std::function<void()>;

    KeyedWorkerPool(size_t threads, size_t maxQueuedPerGroup, size_t maxQueued);
    // Shuts down.
    ~KeyedWorkerPool();
    KeyedWorkerPool(const KeyedWorkerPool&) = delete;
    KeyedWorkerPool& operator=(const KeyedWorkerPool&) = delete;

    // Queues `task` under `key`, counted against `group` (`key` when empty): answers a ticket to take
    // it back by, or 0 when the group or the pool has all it may queue (the task is then dropped).
    uint64_t enqueue(const std::string& key, Task task, const std::string& group = {});
    // Takes back a task still queued, which never runs (it is destroyed on the calling thread); false
    // when it has begun or is done. It costs a logarithm of the key's tasks, whatever the number of keys.
    bool cancel(const std::string& key, uint64_t ticket);
    // Lets the tasks that run finish, drops the queued ones and joins the threads.
    void shutdown();

private:
    struct Entry {
        Task task;
        std::string group;
    };
    // A key's tasks by ticket (in the order they came), and its place among the turns.
    struct Queue {
        std::map<uint64_t, Entry> entries;
        std::list<std::string>::iterator turn;
    };
    void work();
    // One task of `group` left the queue.
    void dequeued(const std::string& group);

    const size_t mMaxQueuedPerGroup;
    const size_t mMaxQueued;
    std::mutex mMutex;
    std::condition_variable mReady;
    std::unordered_map<std::string, Queue> mQueues;  // by key; a key with none is left out
    std::list<std::string> mTurns;  // the keys that have tasks queued, in the order they are served
    std::unordered_map<std::string, size_t> mGroups;  // tasks queued by group; a group with none is left out
    size_t mQueued = 0;
    uint64_t mNextTicket = 1;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

}  // namespace gw::server
