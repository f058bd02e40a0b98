#pragma once
// Threads that run tasks queued under a key, taking the keys in turn: one key's tasks wait behind each
// other, never in front of another key's, so a client that sends many requests at once delays only its
// own (the loopback servers queue a request under its client's address; a login under the account it
// names). A task also counts against a group (the key itself unless one is named: the loopback servers
// name the client's address), which may have a bounded number of tasks queued, and all groups a bounded
// number in all; a task past either is refused. A queued task can be taken back before it runs.
//
// The turns are fair over time, not only among the keys waiting now (start-time fair queuing): every
// key stands at a place, the lowest goes first (of two at one place, the one that came first), and
// each task a key begins moves it on by one. The pool's present is where the keys that keep the
// threads busy stand: the furthest place a task has begun at. A key that comes back (its tasks had all
// begun) stands where it left off, but never further back than kHeadStart places before the present.
// So keys that keep the threads busy take them in turn; a key that had nothing for a while (an honest
// login among accounts that log in again and again) goes before them, for a few tasks; and a key that
// had its turn just now waits for the others', whether or not it kept something queued in between.
// While no key has begun a second task (a crowd that came to a pool at rest), a newcomer goes where the
// others stand. Tasks begun at or before the present move it on too, more slowly (one place for every
// kCatchUp of them for each busy key waiting: one that has begun a task before), so that keys that
// keep coming back new never hold the busy ones back for long. Once nothing waits and nothing runs, no key had anything from another: all come back as
// newcomers, and the first task begun sets the present.
//
// A key under which tasks of another group wait (a turn the server names, shared by many addresses'
// requests: a login's account) runs one task at a time, each begun once the one before has ended, so
// that each sees what the one before did (the wrong passwords it counted). A key that is its own group
// (an address) runs as many at once as there are threads free.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace gw::server {

class KeyedWorkerPool {
public:
    using Task = std::function<void()>;

    // How many tasks a key that comes back after a while may begin before the keys that keep the threads
    // busy begin their next: the few requests an honest client sends at once.
    static constexpr int64_t kHeadStart = 4;
    // Tasks begun at or before the present, for each busy key waiting (one that has begun a task
    // before), that move the present on by one place.
    static constexpr size_t kCatchUp = 2;

    KeyedWorkerPool(size_t threads, size_t maxQueuedPerGroup, size_t maxQueued);
    // Shuts down.
    ~KeyedWorkerPool();
    KeyedWorkerPool(const KeyedWorkerPool&) = delete;
    KeyedWorkerPool& operator=(const KeyedWorkerPool&) = delete;

    // Queues `task` under `key`, counted against `group` (`key` when empty): answers a ticket to take
    // it back by, or 0 when the group or the pool has all it may queue (the task is then dropped).
    uint64_t enqueue(const std::string& key, Task task, const std::string& group = {});
    // Takes back a task still queued, which never runs (it is destroyed on the calling thread); false
    // when it has begun or is done. It costs a logarithm of the key's tasks and of the keys waiting:
    // never a walk over them.
    bool cancel(const std::string& key, uint64_t ticket);
    // Lets the tasks that run finish, drops the queued ones and joins the threads.
    void shutdown();

private:
    struct Entry {
        Task task;
        std::string group;
    };
    // A key's tasks by ticket (in the order they came), and where it stands among the turns.
    struct Queue {
        std::map<uint64_t, Entry> entries;
        int64_t place = 0;        // where its next task stands
        uint64_t arrival = 0;     // when it took that place
        bool waiting = false;     // in mTurns
        bool oneAtATime = false;  // tasks of another group wait under it
        bool running = false;     // (oneAtATime) its task runs: it is out of the turns until it ends
        bool begunBefore = false;  // it began a task before this one since the pool was last at rest
        bool busy = false;         // (waiting) it had begun a task before: counted in mBusyWaiting
    };
    using Queues = std::unordered_map<std::string, Queue>;
    // A key that may begin a task: the lower place first, of two at one place the earlier arrival.
    struct Turn {
        int64_t place;
        uint64_t arrival;
        const std::string* key;  // mQueues' own
        bool operator<(const Turn& other) const { return place != other.place ? place < other.place : arrival < other.arrival; }
    };

    void work();
    // One task of `group` left the queue.
    void dequeued(const std::string& group);
    // A task at `place` begins: the present moves on.
    void begin(int64_t place);
    // Puts `queue` among the turns at `place`, or where the present lets it come back.
    void line(Queues::iterator queue, int64_t place);
    // `queue` has no task left and none running: it goes, its place kept while it is ahead.
    void retire(Queues::iterator queue);
    // Nothing is queued or runs: every key comes back as a newcomer.
    void idleIfSo();
    // The place a key comes back at: no further back than kHeadStart before the present.
    int64_t returning(int64_t place) const { return std::max(place, mPresent - kHeadStart); }

    const size_t mMaxQueuedPerGroup;
    const size_t mMaxQueued;
    std::mutex mMutex;
    std::condition_variable mReady;
    Queues mQueues;         // by key; a key with none queued or running is left out
    std::set<Turn> mTurns;  // the keys that may begin a task, the next first
    std::unordered_map<std::string, size_t> mGroups;  // tasks queued by group; a group with none is left out
    // The places of keys that left, while they are ahead of where a key comes back (then forgotten),
    // and the same by place.
    std::unordered_map<std::string, int64_t> mLeftAt;
    std::set<std::pair<int64_t, std::string>> mLeftByPlace;
    int64_t mPresent = 0;
    bool mRested = true;    // nothing has begun since the pool was last at rest
    bool mSettled = false;  // a key has begun a second task since: some keep the threads busy
    size_t mBegunBefore = 0;  // tasks begun at or before the present since it last moved
    size_t mBusyWaiting = 0;  // keys in mTurns that are busy
    uint64_t mArrivals = 0;
    size_t mQueued = 0;
    size_t mRunning = 0;  // tasks begun and not yet ended
    uint64_t mNextTicket = 1;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

}  // namespace gw::server
