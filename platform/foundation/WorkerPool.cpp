#include "platform/foundation/WorkerPool.h"

namespace gw {

WorkerPool& WorkerPool::shared() {
    // Never destroyed: a worker may still wait for the main thread when the process ends, and
    // joining it then would keep the process from ending.
    static WorkerPool* pool = new WorkerPool;
    return *pool;
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::submit(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (idle_ >= tasks_.size()) {
        wake_.notify_one();
    } else {
        threads_.emplace_back([this] { work(); });
    }
}

size_t WorkerPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        --idle_;
        if (tasks_.empty()) return;  // stopping, and nothing is left to run
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        task = nullptr;  // drop what the task held before taking the lock again
        lock.lock();
    }
}

}  // namespace gw
