#pragma once
// Runs operations on worker threads (WorkerPool): each when its dependencies have finished, at most
// `maxConcurrentOperationCount` at a time, in the order they were added among those that are ready.
// The queue holds a reference to each operation until it has finished. Safe from any thread.

#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/foundation/Operation.h"

namespace gw {

class OperationQueue : public Object {
public:
    static constexpr int kNoLimit = -1;

    explicit OperationQueue(int maxConcurrentOperationCount = kNoLimit);

    int maxConcurrentOperationCount() const;
    // 1 makes a serial queue. A lower limit lets running operations end before new ones start.
    void setMaxConcurrentOperationCount(int count);

    // Queues `operation` (retained until it finishes). An operation belongs to one queue.
    void addOperation(Operation* operation);
    void addOperation(const Ref<Operation>& operation) { addOperation(operation.get()); }

    // Operations added and not yet finished.
    size_t operationCount() const;
    // Cancels every operation not yet finished.
    void cancelAllOperations();

    // Waits until every operation added so far has finished, at most `realTimeout` real seconds.
    // On the main thread the main run loop goes on serving meanwhile, so operations that wait for
    // the main thread still end. Answers whether they all did.
    bool waitUntilAllOperationsAreFinished(double realTimeout = 10.0);

private:
    struct Entry {
        Ref<Operation> operation;
        size_t waitingFor;  // dependencies not yet finished
        bool started;
    };

    void dependencyFinished(Operation* operation);
    void operationFinished(Operation* operation);
    // Starts ready entries while slots are free; called with mutex_ held, hands the starts back.
    std::vector<Ref<Operation>> takeStartable();
    static void startAll(std::vector<Ref<Operation>> operations);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // in the order added
    int maxConcurrent_;
    int running_ = 0;  // started and not finished
};

}  // namespace gw
