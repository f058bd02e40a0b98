#pragma once
// One step of work for an OperationQueue: it may wait for other operations (its dependencies), be
// cancelled, and tells whoever waits for it when it has finished.
//
// A plain operation runs main() on a worker thread and is finished when main() returns. A
// concurrent operation overrides start(): it marks itself executing and finishes later, from any
// thread, by calling setFinished(true), so it can wait for pages, networks or the main thread without
// holding anything but its queue slot. Safe from any thread.

#include <functional>
#include <mutex>
#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class Operation : public Object {
public:
    Operation() = default;
    ~Operation() override;

    // Called by the queue on a worker thread once every dependency has finished. The default marks
    // the operation executing, runs main() unless it was cancelled, and finishes it.
    virtual void start();
    // The work of a plain operation.
    virtual void main() {}

    // Marks the operation cancelled. It still starts when its turn comes (the default start() then
    // skips main()); what cancelling means to a concurrent operation is its own business.
    void cancel();

    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;

    // Makes this operation wait for `dependency` to finish (retained until this one is released).
    // Must be called before the operation is added to a queue.
    void addDependency(Operation* dependency);
    const std::vector<Ref<Operation>>& dependencies() const { return dependencies_; }

    // Runs `fn` once when the operation finishes, on the finishing thread, or at once when it already
    // has. The queue uses it; so can anyone who waits for one operation.
    void whenFinished(std::function<void()> fn);

protected:
    void setExecuting(bool executing);
    // Finishing is for good: later calls do nothing. Observers run outside the operation's lock.
    void setFinished(bool finished);

private:
    mutable std::mutex stateMutex_;  // guards the flags and the observers
    bool executing_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    std::vector<std::function<void()>> finishObservers_;
    std::vector<Ref<Operation>> dependencies_;
};

}  // namespace gw
