/*
 * Turns queued operations into worker pool jobs. Each event that can make a start possible (an
 * operation added, a dependency or an operation finished, a new limit) updates the state under
 * mutex_, collects what may start with takeStartable, and submits it through startAll after
 * unlocking. The finish callbacks registered in addOperation drive the queue from then on, so it
 * needs no thread of its own.
 */
#include "platform/foundation/OperationQueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"

namespace gw {

OperationQueue::OperationQueue(int maxConcurrentOperationCount) : maxConcurrent_(maxConcurrentOperationCount) {}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(mutex_);
    return maxConcurrent_;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    std::vector<Ref<Operation>> starts;
    {
        std::lock_guard lock(mutex_);
        maxConcurrent_ = count;
        starts = takeStartable();
    }
    startAll(std::move(starts));
}

void OperationQueue::addOperation(Operation* operation) {
    if (!operation) return;
    Ref<Operation> op(operation);
    const auto& deps = op->dependencies();
    {
        std::lock_guard lock(mutex_);
        // The entry must be in the list before the callbacks are registered: a dependency that has
        // already finished calls back at once, and dependencyFinished has to find the entry to
        // count it down, say from 2 to 1.
        entries_.push_back(Entry{op, deps.size(), false});
    }
    // Observers hold the queue: it lives while any of its operations waits or runs.
    Ref<OperationQueue> self(this);
    // Done without mutex_, since a callback that runs at once locks it. The raw pointer only
    // identifies the entry and is not dereferenced. A dependency listed twice is counted twice and
    // calls back twice, so the count still reaches 0.
    for (const auto& dep : deps) dep->whenFinished([self, operation] { self->dependencyFinished(operation); });
    op->whenFinished([self, operation] { self->operationFinished(operation); });
    std::vector<Ref<Operation>> starts;
    {
        std::lock_guard lock(mutex_);
        // An operation without dependencies gets no callback before it runs, so this scan is what
        // starts it.
        starts = takeStartable();
    }
    startAll(std::move(starts));
}

size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void OperationQueue::cancelAllOperations() {
    std::vector<Ref<Operation>> ops;
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_) ops.push_back(e.operation);
    }
    for (const auto& op : ops) op->cancel();
}

bool OperationQueue::waitUntilAllOperationsAreFinished(double realTimeout) {
    // A snapshot: operations added during the wait do not prolong it.
    std::vector<Ref<Operation>> ops;
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_) ops.push_back(e.operation);
    }
    auto allFinished = [&ops] {
        return std::all_of(ops.begin(), ops.end(), [](const Ref<Operation>& op) { return op->isFinished(); });
    };
    if (RunLoop::isMainThread()) return RunLoop::main().runUntil(allFinished, realTimeout);

    struct Waiter {
        std::mutex mutex;
        std::condition_variable cv;
        size_t left;
    };
    // Shared with the callbacks, because after a timeout they still run and touch the waiter when
    // this call has long returned.
    auto waiter = std::make_shared<Waiter>();
    // Set before registering, as operations already finished count down inside the loop. With no
    // operations it stays 0 and the wait ends at once.
    waiter->left = ops.size();
    for (const auto& op : ops) {
        op->whenFinished([waiter] {
            std::lock_guard lock(waiter->mutex);
            --waiter->left;
            waiter->cv.notify_all();
        });
    }
    std::unique_lock lock(waiter->mutex);
    return waiter->cv.wait_for(lock, std::chrono::duration<double>(realTimeout), [&] { return waiter->left == 0; });
}

void OperationQueue::dependencyFinished(Operation* operation) {
    std::vector<Ref<Operation>> starts;
    {
        std::lock_guard lock(mutex_);
        for (auto& e : entries_) {
            if (e.operation.get() == operation && e.waitingFor > 0) --e.waitingFor;
        }
        starts = takeStartable();
    }
    startAll(std::move(starts));
}

void OperationQueue::operationFinished(Operation* operation) {
    std::vector<Ref<Operation>> starts;
    Ref<Operation> keep;  // released outside the lock: the last release may run a destructor
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [operation](const Entry& e) { return e.operation.get() == operation; });
        if (it != entries_.end()) {
            // An operation can finish without the queue having started it; it then held no slot to
            // give back.
            if (it->started) --running_;
            keep = std::move(it->operation);
            entries_.erase(it);
        }
        starts = takeStartable();
    }
    startAll(std::move(starts));
}

std::vector<Ref<Operation>> OperationQueue::takeStartable() {
    std::vector<Ref<Operation>> starts;
    for (auto& e : entries_) {
        // With a limit of 2 and one running, a list of waiting, ready, ready starts the second
        // entry and stops at the third.
        if (maxConcurrent_ != kNoLimit && running_ >= maxConcurrent_) break;
        if (e.started || e.waitingFor > 0) continue;
        // Marked and counted under the lock, before the job is submitted, so a scan on another
        // thread cannot hand out the same entry or slot again.
        e.started = true;
        ++running_;
        starts.push_back(e.operation);
    }
    return starts;
}

void OperationQueue::startAll(std::vector<Ref<Operation>> operations) {
    for (auto& op : operations) {
        WorkerPool::shared().submit([op = std::move(op)] {
            // An operation that finished while it waited (aborted before its start) is not started.
            if (!op->isFinished()) op->start();
        });
    }
}

}  // namespace gw
