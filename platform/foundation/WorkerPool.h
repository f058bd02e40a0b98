#pragma once
// The threads that run operation queues' work. A task never waits for a free thread: when every
// worker is busy (a step may block while the main thread serves it), a new worker is started, so
// one waiting step cannot starve another. Idle workers are kept for the next task. The shared pool
// lives as long as the process; a pool of one's own joins its workers when destroyed.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gw {

class WorkerPool {
public:
    // The process's pool.
    static WorkerPool& shared();

    WorkerPool() = default;
    // Waits for every task already handed over to end, then joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `task` on a worker thread, soon. Safe from any thread.
    void submit(std::function<void()> task);

    // Workers started so far; for tests and diagnostics.
    size_t threadCount() const;

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;  // workers waiting for a task
    bool stopping_ = false;
};

}  // namespace gw
